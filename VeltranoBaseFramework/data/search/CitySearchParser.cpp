/*
 * Turns a search answer into a dictionary of places and paging in one pass over the XML. parseData
 * runs the reader with this object as delegate, and didStartElement either fills a paging node or
 * builds a record. The lists and nodes are never cleared, so a second parse on the same object
 * would add to the places of the first.
 */
#include "VeltranoBaseFramework/data/search/CitySearchParser.h"

#include "VeltranoBaseFramework/data/search/SearchFeedAttributes.h"
#include "platform/foundation/Log.h"

namespace vbase {

namespace {

constexpr std::size_t kInitialCapacity = 5;
constexpr int kPointOfInterest = 1;
constexpr int kWeatherStation = 2;

}  // namespace

CitySearchParser::CitySearchParser() {
    cities_.reserve(kInitialCapacity);
    pois_.reserve(kInitialCapacity);
}

pf::Dictionary CitySearchParser::parseData(const pf::Data& data) {
    pf::XMLParser reader(data);
    reader.setShouldProcessNamespaces(false);
    // The lists are read right below, so the reader must have delivered its elements by the time
    // this returns.
    if (!reader.parse(*this)) {
        pf::Log::write("City search answer read up to an error: " + reader.parserError().description());
    }
    return {
        {kSearchResultKey, placeList(cities_)},
        {kPOIResultKey, placeList(pois_)},
        {kSearchInfoKey, pf::Value(citiesNode_)},
        {kPOIInfoKey, pf::Value(poiNode_)},
        {kWeatherstationInfoKey, pf::Value(weatherstationNode_)},
    };
}

void CitySearchParser::didStartElement(pf::XMLParser& /*parser*/, const std::string& elementName,
                                       const std::string& /*namespaceURI*/, const std::string& /*qualifiedName*/,
                                       const Attributes& attributes) {
    // What is read sits in attributes, so start tags are enough; other elements fall through
    // unread.
    if (elementName == "cities") return SearchFeedAttributes(attributes).readPaging(*citiesNode_);
    if (elementName == "pois") return SearchFeedAttributes(attributes).readPaging(*poiNode_);
    if (elementName == "city") return startCity(attributes);
    if (elementName == "poi") return startPOI(attributes, kPointOfInterest);
    if (elementName == "weatherstation") return startPOI(attributes, kWeatherStation);
}

void CitySearchParser::startCity(const Attributes& attributes) {
    const SearchFeedAttributes read(attributes);
    auto city = std::make_shared<SearchResult>();
    read.readPlace(*city);
    city->setCity(read.integer("city"));
    city->setCountry(read.integer("country"));
    city->setProvinceName(read.text("province-name"));
    city->setLocationType(0);
    // Checked only after the setters have run; a place that fails is dropped without a log entry.
    if (city->checkValidity()) cities_.push_back(std::move(city));
}

// A weather station reads as a point of interest without a country number.
void CitySearchParser::startPOI(const Attributes& attributes, int locationType) {
    const SearchFeedAttributes read(attributes);
    auto place = std::make_shared<SearchResult>();
    read.readPlace(*place);
    if (locationType == kPointOfInterest) place->setCountry(read.integer("country"));
    // A missing province becomes empty text here, while startCity passes on that there is none.
    place->setProvinceName(read.provinceNameOrEmpty());
    place->setLocationType(locationType);
    if (place->checkValidity()) pois_.push_back(std::move(place));
}

}  // namespace vbase
