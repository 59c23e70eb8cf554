/*
 * Turns the XML feed of warning types into a dictionary with a list of descriptors. The parser
 * calls back into a reader that holds one open descriptor in current_ and its text in text_: the
 * start tag fills in the attributes, character data is gathered, and the end of the description
 * completes the entry and moves it to list_.
 */
#include "VeltranoBaseFramework/data/OVAlertInfoParser.h"

#include "VeltranoBaseFramework/data/TextIntValue.h"
#include "platform/foundation/Log.h"

namespace vbase {

namespace {

// Keeps a missing attribute (nullopt) apart from one that is present but empty.
std::optional<std::string> attribute(const pf::XMLParserDelegate::Attributes& attributes, const char* name) {
    const auto it = attributes.find(name);
    if (it == attributes.end()) return std::nullopt;
    return it->second;
}

// A missing attribute counts as 0, so the id and the severity are set in either case.
Number integerAttribute(const pf::XMLParserDelegate::Attributes& attributes, const char* name) {
    const auto it = attributes.find(name);
    return Number(it == attributes.end() ? 0 : textIntValue(it->second));
}

}  // namespace

pf::Dictionary OVAlertInfoParser::parseAlertInfoData(const pf::Data& body, const std::optional<std::string>& language,
                                                     const std::optional<std::string>& locale) {
    OVAlertInfoParser reader;
    pf::XMLParser parser(body);
    // A malformed feed is logged and not treated as fatal: the entries completed before the error
    // are still returned, and the list entry exists even when it is empty.
    if (!parser.parse(reader)) {
        pf::Log::write("Warn-type feed is malformed: " + parser.parserError().description());
    }
    pf::Dictionary result{{kWarningList, std::move(reader.list_)}};
    if (language) result.emplace(kWarningLanguage, *language);
    if (locale) result.emplace(kWarningLocaleIdentifier, *locale);
    return result;
}

void OVAlertInfoParser::didStartElement(pf::XMLParser& /*parser*/, const std::string& elementName,
                                        const std::string& /*namespaceURI*/, const std::string& /*qualifiedName*/,
                                        const Attributes& attributes) {
    if (elementName != kWarnDescriptor) return;
    // Replaces a descriptor still open from before; one whose description did not end is therefore
    // left out of the list.
    current_ = std::make_shared<OVWarnInfoDescriptor>();
    current_->setTitle(attribute(attributes, "title"));
    current_->setExtendedTitle(attribute(attributes, "extendedTitle"));
    current_->setWarnId(integerAttribute(attributes, "predictand_id"));
    current_->setSeverity(integerAttribute(attributes, "level"));
    text_.clear();
}

void OVAlertInfoParser::didEndElement(pf::XMLParser& /*parser*/, const std::string& elementName,
                                      const std::string& /*namespaceURI*/, const std::string& /*qualifiedName*/) {
    // The check on current_ skips a description outside a descriptor, and also a second one in the
    // same descriptor, because the first has closed it.
    if (elementName != kWarnDescription || !current_) return;
    current_->setLongDescription(text_);
    list_.emplace_back(std::move(current_));
    current_.reset();
    text_.clear();
}

void OVAlertInfoParser::foundCharacters(pf::XMLParser& /*parser*/, const std::string& text) {
    // A parser may deliver one run of text in several pieces, so they are appended.
    if (current_) text_ += text;
}

void OVAlertInfoParser::foundCDATA(pf::XMLParser& /*parser*/, const pf::Data& block) {
    if (current_) text_.append(block.begin(), block.end());
}

}  // namespace vbase
