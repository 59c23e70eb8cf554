#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/foundation/XMLParser.h"

namespace vbase {

// Reads the push server's answer to a token registration:
//   "status" and, when it is 0, "errorCode" (numbers) from `response`; "message" and "token"
//   (texts) from those elements' character data; "type" from `notification`; "lid" from `params`;
//   "locations": one dictionary per `location` ("uid", "category", "status", "alerts", numbers).
// Absent attributes are left out. A document that is no XML gives what was read before the
// fault, so at worst an empty dictionary.
class NotificationServiceResponseParser : private pf::XMLParserDelegate {
public:
    static pf::Dictionary parserWithData(const pf::Data& body);

private:
    enum class Collecting { Nothing, Message, Token };

    NotificationServiceResponseParser() = default;

    void didStartElement(pf::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const Attributes& attributes) override;
    void didEndElement(pf::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                       const std::string& qualifiedName) override;
    void foundCharacters(pf::XMLParser& parser, const std::string& text) override;

    void startResponse(const Attributes& attributes);
    void startLocation(const Attributes& attributes);
    // A token takes all text up to the next element, the blanks after its end tag included.
    void takeToken();

    pf::Dictionary result_;
    pf::Array locations_;
    Collecting collecting_ = Collecting::Nothing;
    std::string text_;
};

}  // namespace vbase
