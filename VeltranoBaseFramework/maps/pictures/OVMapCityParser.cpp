/*
 * Turns the City elements of an XML city list into labels for the map. A parse runs the XML parser
 * with this object as its delegate; a City start tag whose level is low enough adds a label to
 * cityArray_, and a copy of that array is returned.
 */
#include "VeltranoBaseFramework/maps/pictures/OVMapCityParser.h"

#include "VeltranoBaseFramework/maps/menu/MenuNumber.h"
#include "platform/foundation/Log.h"

namespace vbase {

namespace {

// The attribute read as a number, 0 when it is missing or no number.
MenuNumber attribute(const pf::XMLParserDelegate::Attributes& attributes, const char* key) {
    const auto it = attributes.find(key);
    return MenuNumber(it == attributes.end() ? std::string() : it->second);
}

}  // namespace

OVMapCityParser::CityArray OVMapCityParser::parseCityFile(const pf::Data& data) {
    // Emptied first, so a second file does not add to the cities of the first.
    cityArray_ = {};
    pf::XMLParser parser(data);
    if (!parser.parse(*this)) {
        pf::Log::write("OVMapCityParser: city list ends in an XML error; keeping the cities before it: " +
                       parser.parserError().description());
    }
    return cityArray_;
}

void OVMapCityParser::didStartElement(pf::XMLParser&, const std::string& elementName, const std::string&,
                                      const std::string&, const Attributes& attributes) {
    if (elementName != "City") return;
    auto city = std::make_shared<OVMapCityAnnotation>();
    if (const auto name = attributes.find("Name"); name != attributes.end()) city->setName(name->second);
    city->setLongitude(Number(attribute(attributes, "Longitude").floatValue()));
    city->setLatitude(Number(attribute(attributes, "Latitude").floatValue()));
    const std::int32_t fileLevel = attribute(attributes, "Level").intValue();
    // A rank is the file level plus one: level 3 becomes rank 4 and is kept, level 4 is dropped. A
    // missing Level reads as 0, so its city gets rank 1.
    if (fileLevel >= kMaxRank) return;
    city->setLevel(fileLevel + 1);
    cityArray_.push_back(std::move(city));
}

}  // namespace vbase
