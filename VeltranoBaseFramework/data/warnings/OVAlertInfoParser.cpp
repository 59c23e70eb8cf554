/*
 * Collects warn types from an XML feed through parser callbacks and packs them into a dictionary
 * with the language and locale. Each start tag of a warn type opens a record from its attributes,
 * the character callbacks gather its text, and the end tag completes it and appends it to the
 * list. The state lives in a reader local to one call, so calls share nothing.
 */
#include "VeltranoBaseFramework/data/warnings/OVAlertInfoParser.h"

#include "VeltranoBaseFramework/data/extensions/FeedAttributes.h"
#include "platform/foundation/Log.h"

namespace vbase {

pf::Dictionary OVAlertInfoParser::parseAlertInfoData(const pf::Data& body, const std::optional<std::string>& language,
                                                     const std::optional<std::string>& locale) {
    // Here a body that gave no answer looks the same as a feed without warn types; callers who
    // must tell them apart use readAlertInfoData.
    if (auto result = readAlertInfoData(body, language, locale)) return *result;
    return resultOf({}, language, locale);
}

std::optional<pf::Dictionary> OVAlertInfoParser::readAlertInfoData(const pf::Data& body,
                                                                   const std::optional<std::string>& language,
                                                                   const std::optional<std::string>& locale) {
    OVAlertInfoParser reader;
    pf::XMLParser parser(body);
    if (!parser.parse(reader)) {
        pf::Log::write("Warn-type feed is malformed: " + parser.parserError().description());
        // A fault inside the third warn type still returns the first two; the third, not yet
        // closed, is left behind in `current_`.
        if (reader.list_.empty()) return std::nullopt;
    }
    return resultOf(std::move(reader.list_), language, locale);
}

pf::Dictionary OVAlertInfoParser::resultOf(pf::Array list, const std::optional<std::string>& language,
                                           const std::optional<std::string>& locale) {
    pf::Dictionary result{{kWarningList, std::move(list)}};
    if (language) result.emplace(kWarningLanguage, *language);
    if (locale) result.emplace(kWarningLocaleIdentifier, *locale);
    return result;
}

void OVAlertInfoParser::didStartElement(pf::XMLParser& /*parser*/, const std::string& elementName,
                                        const std::string& /*namespaceURI*/, const std::string& /*qualifiedName*/,
                                        const Attributes& attributes) {
    if (elementName != kWarnDescriptor) return;
    current_ = std::make_shared<OVWarnInfoDescriptor>();
    current_->setTitle(textAttribute(attributes, "title"));
    current_->setExtendedTitle(textAttribute(attributes, "extendedTitle"));
    current_->setWarnId(Number(intAttribute(attributes, "predictand_id")));
    current_->setSeverity(Number(intAttribute(attributes, "level")));
    text_.clear();
}

void OVAlertInfoParser::didEndElement(pf::XMLParser& /*parser*/, const std::string& elementName,
                                      const std::string& /*namespaceURI*/, const std::string& /*qualifiedName*/) {
    // Both element constants hold "WarnDescriptor", so the tag that opened the record also closes
    // it.
    if (elementName != kWarnDescription || !current_) return;
    current_->setLongDescription(text_);
    list_.emplace_back(std::move(current_));
    // A null `current_` marks the space between warn types, where the character callbacks drop
    // what they get.
    current_.reset();
    text_.clear();
}

void OVAlertInfoParser::foundCharacters(pf::XMLParser& /*parser*/, const std::string& text) {
    // The parser may deliver one run of text in several pieces, so they are appended, not
    // assigned.
    if (current_) text_ += text;
}

void OVAlertInfoParser::foundCDATA(pf::XMLParser& /*parser*/, const pf::Data& block) {
    // Goes into the same buffer to keep document order: text "a", a CDATA block "b" and text "c"
    // give "abc".
    if (current_) text_.append(block.begin(), block.end());
}

}  // namespace vbase
