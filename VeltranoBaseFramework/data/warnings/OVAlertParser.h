#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/XMLParser.h"

namespace vbase {

// The key of the warning list in the reader's result.
inline constexpr const char* OVAlertListKey = "AlertList";

// Reads the warning feed: each "alert" element, wherever it stands, becomes an OVAlertDescriptor
// with "type" and "severity" (integers, 0 when absent) and "start" and "end" (the timestamp
// rule), in document order; the start of an "alerts" element begins the list anew. Make one
// reader per body.
class OVAlertParser : private pf::XMLParserDelegate {
public:
    OVAlertParser() = default;

    // False when the body cannot be read: the timestamp rule refused a time, or the document
    // broke off before its first warning (an empty body, plain text); the result then holds no
    // list. A malformed document is otherwise read up to its fault: the warnings before it are
    // kept, the fault is in `error`.
    bool parseData(const pf::Data& body);

    // {"AlertList": [OVAlertDescriptor…]}; empty before a body was read or when it was refused.
    const pf::Dictionary& result() const { return result_; }
    const pf::Error& error() const { return error_; }
    // The document's location identifier; nothing depends on it.
    const std::optional<std::string>& lid() const { return lid_; }

private:
    void didStartElement(pf::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const Attributes& attributes) override;
    void startAlert(pf::XMLParser& parser, const Attributes& attributes);

    pf::Dictionary result_;
    pf::Array list_;
    pf::Error error_;
    std::optional<std::string> lid_;
    bool refused_ = false;
    bool readAnAlert_ = false;
};

}  // namespace vbase
