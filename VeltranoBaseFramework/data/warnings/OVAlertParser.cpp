/*
 * Turns the XML body of the warning feed into a dictionary that holds one list of descriptors.
 * parseData() runs the parser with this object as its delegate; the element callbacks fill the
 * list and set the flags, and parseData() then weighs those flags to choose between a result and a
 * refusal. The flags are not reset between runs, so a reader serves one body.
 */
#include "VeltranoBaseFramework/data/warnings/OVAlertParser.h"

#include <memory>
#include <string_view>

#include "VeltranoBaseFramework/data/extensions/FullTimestamp.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "VeltranoBaseFramework/data/extensions/FeedAttributes.h"
#include "platform/foundation/Log.h"

namespace vbase {

namespace {

std::optional<std::string_view> attribute(const pf::XMLParserDelegate::Attributes& attributes, const char* name) {
    const auto it = attributes.find(name);
    if (it == attributes.end()) return std::nullopt;
    return std::string_view(it->second);
}

}  // namespace

bool OVAlertParser::parseData(const pf::Data& body) {
    pf::XMLParser parser(body);
    const bool wellFormed = parser.parse(*this);
    // Tested before the well-formedness, since a bad time discards the warnings already read,
    // while a mere XML fault after the first warning keeps them.
    if (refused_) {
        pf::Log::write("Warning feed refused: a warning's time is no timestamp");
        result_.clear();
        return false;
    }
    if (!wellFormed) {
        error_ = parser.parserError();
        pf::Log::write("Warning feed is malformed: " + error_.description());
    }
    if (!wellFormed && !readAnAlert_) {
        result_.clear();
        return false;
    }
    result_ = pf::Dictionary{{OVAlertListKey, list_}};
    return true;
}

void OVAlertParser::didStartElement(pf::XMLParser& parser, const std::string& elementName,
                                    const std::string& /*namespaceURI*/, const std::string& /*qualifiedName*/,
                                    const Attributes& attributes) {
    if (elementName == "alerts") {
        list_.clear();
        if (auto lid = attribute(attributes, "lid")) lid_ = std::string(*lid);
        return;
    }
    if (elementName == "alert") startAlert(parser, attributes);
}

void OVAlertParser::startAlert(pf::XMLParser& parser, const Attributes& attributes) {
    const auto start = FullTimestamp::safeParseFullTimestamp(attribute(attributes, "start"));
    const auto end = FullTimestamp::safeParseFullTimestamp(attribute(attributes, "end"));
    if (start.refused || end.refused) {
        // The flag tells parseData() that the stop came from a bad time and not from the XML; the
        // warning itself is not added.
        refused_ = true;
        parser.abortParsing();
        return;
    }
    auto alert = std::make_shared<OVAlertDescriptor>();
    alert->setType(Number(intAttribute(attributes, "type")));
    alert->setSeverity(Number(intAttribute(attributes, "severity")));
    alert->setStartDTG(start.date);
    alert->setEndDTG(end.date);
    list_.emplace_back(std::move(alert));
    readAnAlert_ = true;
}

}  // namespace vbase
