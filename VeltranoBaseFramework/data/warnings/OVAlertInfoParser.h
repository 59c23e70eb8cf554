#pragma once

#include <memory>
#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/warnings/OVWarnInfoDescriptor.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/XMLParser.h"

namespace vbase {

// Keys of the reader's result and element names of the warn-type feed.
inline constexpr const char* kWarningList = "WarningList";
inline constexpr const char* kWarningLanguage = "WarningLanguage";
inline constexpr const char* kWarningLocaleIdentifier = "WarningLocale";
inline constexpr const char* kWarnDescriptors = "WarnDescriptors";
inline constexpr const char* kWarnDescriptor = "WarnDescriptor";
inline constexpr const char* kWarnDescription = "WarnDescriptor";

// Reads the warn-type feed: every "WarnDescriptor" element, wherever it stands, becomes one
// OVWarnInfoDescriptor (attributes "title", "extendedTitle", "predictand_id" → warnId, "level"
// → severity), its whole character content, nested and blank text included, the description.
// A malformed document keeps the warn types closed before the fault, with a log line.
class OVAlertInfoParser : private pf::XMLParserDelegate {
public:
    // {"WarningList": [OVWarnInfoDescriptor…], "WarningLanguage": language, "WarningLocale":
    // locale}; an absent language or locale is left out.
    static pf::Dictionary parseAlertInfoData(const pf::Data& body, const std::optional<std::string>& language,
                                             const std::optional<std::string>& locale);
    // The same, but none when the document broke off before its first warn type was closed (an
    // empty body, plain text): such a body is no answer at all. A well-formed document without
    // warn types still gives an empty list.
    static std::optional<pf::Dictionary> readAlertInfoData(const pf::Data& body,
                                                           const std::optional<std::string>& language,
                                                           const std::optional<std::string>& locale);

private:
    OVAlertInfoParser() = default;

    static pf::Dictionary resultOf(pf::Array list, const std::optional<std::string>& language,
                                   const std::optional<std::string>& locale);

    void didStartElement(pf::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const Attributes& attributes) override;
    void didEndElement(pf::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                       const std::string& qualifiedName) override;
    void foundCharacters(pf::XMLParser& parser, const std::string& text) override;
    void foundCDATA(pf::XMLParser& parser, const pf::Data& block) override;

    std::shared_ptr<OVWarnInfoDescriptor> current_;
    std::string text_;
    pf::Array list_;
};

}  // namespace vbase
