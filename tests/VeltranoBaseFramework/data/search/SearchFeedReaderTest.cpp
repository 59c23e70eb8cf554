/*
 * Checks the two readers of the XML search feed and the number parsing for its attributes.
 * SearchParser handles namespaces, hands its result to a callback, and gives either a whole result
 * or an error. CitySearchParser ignores namespaces, returns its dictionary directly, and keeps the
 * places it had read when an error stopped it. Both deliver lists of place objects together with
 * nodes holding the paging offsets, which the helpers here take out of the dictionary by key.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "VeltranoBaseFramework/data/search/CitiesNode.h"
#include "VeltranoBaseFramework/data/search/CitySearchParser.h"
#include "VeltranoBaseFramework/data/search/GeoServiceKeys.h"
#include "VeltranoBaseFramework/data/search/SearchFeedAttributes.h"
#include "VeltranoBaseFramework/data/search/SearchParser.h"
#include "platform/foundation/XMLParser.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::TestEnvironment;
using vbase::CitiesNode;
using vbase::CitySearchParser;
using vbase::LocationResult;
using vbase::Number;
using vbase::SearchParser;
using vbase::SearchResult;

// A file that cannot be opened gives empty data, which the readers treat as an unreadable body.
pf::Data fixture(const std::string& name) {
    std::ifstream in(TestEnvironment::fixture("search/" + name), std::ios::binary);
    return pf::Data(std::istreambuf_iterator<char>(in), {});
}

pf::Data bytes(const std::string& text) { return pf::Data(text.begin(), text.end()); }

struct Read {
    std::optional<pf::Dictionary> result;
    pf::Error error;
};

// The callback writes to a local variable that is returned right afterwards, so this works only
// because readAnswer calls it before returning.
Read readWithSearchParser(const pf::Data& body) {
    Read read;
    std::make_shared<SearchParser>()->readAnswer(body, [&read](std::optional<pf::Dictionary> result, pf::Error error) {
        read.result = std::move(result);
        read.error = std::move(error);
    });
    return read;
}

// Takes the place objects out of the list under a key, in their order. A missing key gives the
// same empty result as an empty list, so a check for emptiness does not prove that the key exists.
template <class Place = LocationResult>
std::vector<std::shared_ptr<Place>> places(const pf::Dictionary& result, const char* key) {
    std::vector<std::shared_ptr<Place>> out;
    const pf::Value* list = pf::find(result, key);
    if (!list || !list->array()) return out;
    for (const pf::Value& entry : *list->array()) out.push_back(entry.objectAs<Place>());
    return out;
}

// Gives null when the key is missing, which is why the tests assert the node before reading its
// offsets.
std::shared_ptr<CitiesNode> node(const pf::Dictionary& result, const char* key) {
    const pf::Value* entry = pf::find(result, key);
    return entry ? entry->objectAs<CitiesNode>() : nullptr;
}

TEST(SearchParserTest, ReadsValidCitiesAndPointsOfInterestInDocumentOrderWithNamespacesOn) {
    const Read read = readWithSearchParser(fixture("places.xml"));
    ASSERT_TRUE(read.result);
    EXPECT_FALSE(read.error);
    // The three entries are the cities, the points of interest and the paging node. The search
    // method is not among them; the service adds it later.
    EXPECT_EQ(read.result->size(), 3u);

    const auto cities = places(*read.result, vbase::GeoCityNode);
    ASSERT_EQ(cities.size(), 2u);  // the city without a name is dropped
    const LocationResult& berlin = *cities[0];
    EXPECT_EQ(berlin.uid(), Number(18228265));
    // For a city, the city number repeats its own identifier; the same holds for the point of
    // interest below.
    EXPECT_EQ(berlin.city(), Number(18228265));
    EXPECT_EQ(berlin.country(), Number(49));
    EXPECT_EQ(berlin.latitude(), Number(52.52f));
    EXPECT_EQ(berlin.longitude(), Number(13.405f));
    EXPECT_EQ(berlin.name(), "Berlin");
    EXPECT_EQ(berlin.provinceName(), "Berlin");
    EXPECT_EQ(berlin.provinceID(), Number(16));
    EXPECT_EQ(berlin.inhabitants(), Number(3645000));
    EXPECT_EQ(berlin.countryName(), "Germany");
    EXPECT_EQ(berlin.timezone(), "Europe/Berlin");
    // Type 0 marks a city and type 1 a point of interest.
    EXPECT_EQ(berlin.locationType(), Number(0));

    const LocationResult& hamburg = *cities[1];
    EXPECT_EQ(hamburg.name(), "Hamburg");
    EXPECT_FALSE(hamburg.provinceName());              // a city without the attribute has none
    EXPECT_EQ(hamburg.provinceID(), Number(0));        // not numeric
    EXPECT_EQ(hamburg.inhabitants(), Number(1841000));  // the leading integer

    const auto pois = places(*read.result, vbase::GeoPOINode);
    ASSERT_EQ(pois.size(), 1u);
    EXPECT_EQ(pois[0]->uid(), Number(7000123));
    EXPECT_EQ(pois[0]->city(), pois[0]->uid());
    EXPECT_EQ(pois[0]->provinceName(), "");  // a point of interest without it has the empty text
    EXPECT_EQ(pois[0]->provinceID(), Number(16));
    EXPECT_FALSE(pois[0]->inhabitants());
    EXPECT_EQ(pois[0]->locationType(), Number(1));

    const auto paging = node(*read.result, vbase::GeoSearchInfo);
    ASSERT_TRUE(paging);
    EXPECT_EQ(paging->nextOffset(), Number(20));
    EXPECT_EQ(paging->previousOffset(), Number(-1));  // not in the document
    // The description lists the next offset, then the previous one, and ends with a separator
    // because nothing follows here.
    EXPECT_EQ(paging->description(), "20, -1, ");
}

TEST(SearchFeedAttributesTest, ReadsTheLeadingNumberOfTheText) {
    struct Case {
        std::string text;
        std::int32_t integer;
        float single;
    };
    // Both readings skip leading blanks and stop at the first character that does not fit. For
    // "1e1" the integer ends before the e and gives 1, while the float takes the exponent and
    // gives 10. Integers out of range stop at the 32-bit limits; the lower one is written as a
    // subtraction because 2147483648 does not fit an int. The words nan and inf count as no number
    // and give 0.
    const std::vector<Case> cases = {
        {"42", 42, 42.0f},
        {" 52.5north", 52, 52.5f},
        {"-33.9", -33, -33.9f},
        {"+7", 7, 7.0f},
        {".5", 0, 0.5f},
        {"1e1", 1, 10.0f},
        {"99999999999", 2147483647, 1e11f},
        {"-99999999999", -2147483647 - 1, -1e11f},
        {"--1", 0, 0.0f},
        {"nan", 0, 0.0f},
        {"inf", 0, 0.0f},
        {"", 0, 0.0f},
    };
    for (const Case& c : cases) {
        const pf::XMLParserDelegate::Attributes attributes{{"value", c.text}};
        const vbase::SearchFeedAttributes read(attributes);
        EXPECT_EQ(read.integer("value"), c.integer) << c.text;
        EXPECT_EQ(read.single("value"), c.single) << c.text;
    }
    // An absent attribute reads as 0, just like an unreadable one. Only text() shows that it was
    // missing.
    const pf::XMLParserDelegate::Attributes empty;
    const vbase::SearchFeedAttributes none(empty);
    EXPECT_EQ(none.integer("value"), 0);
    EXPECT_EQ(none.single("value"), 0.0f);
    EXPECT_FALSE(none.text("value"));
}

TEST(SearchParserTest, AMalformedOrEmptyBodyGivesTheParsersErrorAndNoPlaces) {
    // The second body holds a complete city, but the search element is never closed. That city
    // must not be delivered, because this reader gives no partial results.
    for (const std::string body : {"", "<search><city id=\"1\" name=\"A\" latitude=\"1\" longitude=\"1\"/>",
                                   "not xml at all", "<search><city></search>"}) {
        const Read read = readWithSearchParser(bytes(body));
        EXPECT_FALSE(read.result) << body;
        EXPECT_EQ(read.error.domain(), pf::XMLParser::kErrorDomain) << body;
    }
}

TEST(SearchParserTest, AWellFormedBodyWithoutSearchElementsIsAnAnswerWithoutPlaces) {
    const Read read = readWithSearchParser(bytes("<html><body>maintenance</body></html>"));
    ASSERT_TRUE(read.result);
    EXPECT_FALSE(read.error);
    EXPECT_TRUE(places(*read.result, vbase::GeoCityNode).empty());
    EXPECT_TRUE(places(*read.result, vbase::GeoPOINode).empty());
    const auto paging = node(*read.result, vbase::GeoSearchInfo);
    ASSERT_TRUE(paging);
    // Next 0 and previous -1 are the starting values of a paging node, kept when the document
    // contains no paging element.
    EXPECT_EQ(paging->nextOffset(), Number(0));
    EXPECT_EQ(paging->previousOffset(), Number(-1));
}

TEST(CitySearchParserTest, ReadsSearchResultsWithoutNamespacesAndKeepsWhatCameBeforeAnError) {
    CitySearchParser parser;
    const pf::Dictionary result = parser.parseData(fixture("city-search.xml"));
    // Two lists and three paging nodes, one each for cities, points of interest and weather
    // stations. The stations have no list of their own and share the one for points of interest.
    EXPECT_EQ(result.size(), 5u);

    const auto cities = places<SearchResult>(result, CitySearchParser::kSearchResultKey);
    ASSERT_EQ(cities.size(), 1u);  // the prefixed city is not a "city" without namespaces
    ASSERT_TRUE(cities[0]);
    EXPECT_EQ(cities[0]->uid(), Number(18228265));
    // This reader takes the city number from the document, so it can differ from the identifier:
    // 18228266 against 18228265.
    EXPECT_EQ(cities[0]->city(), Number(18228266));
    EXPECT_EQ(cities[0]->country(), Number(49));
    EXPECT_EQ(cities[0]->provinceName(), "Berlin");
    EXPECT_FALSE(cities[0]->provinceID());
    EXPECT_FALSE(cities[0]->inhabitants());
    EXPECT_EQ(cities[0]->timezone(), "Europe/Berlin");
    EXPECT_EQ(cities[0]->locationType(), Number(0));

    const auto others = places<SearchResult>(result, CitySearchParser::kPOIResultKey);
    ASSERT_EQ(others.size(), 2u);  // the station at 0/0 is not valid
    EXPECT_EQ(others[0]->name(), "Brandenburger Tor");
    EXPECT_EQ(others[0]->locationType(), Number(1));
    // Unlike SearchParser, this reader leaves the city number of a point of interest unset and
    // does not repeat the identifier.
    EXPECT_FALSE(others[0]->city());
    EXPECT_FALSE(others[0]->provinceID());
    EXPECT_EQ(others[0]->country(), Number(49));
    EXPECT_EQ(others[0]->provinceName(), "");
    EXPECT_EQ(others[1]->name(), "Berlin-Tempelhof");
    EXPECT_EQ(others[1]->uid(), Number(10384));
    // Type 2 marks a weather station, which is how stations are told apart from points of interest
    // in the shared list.
    EXPECT_EQ(others[1]->locationType(), Number(2));
    EXPECT_FALSE(others[1]->country());
    EXPECT_EQ(others[1]->provinceName(), "");

    const auto cityPaging = node(result, CitySearchParser::kSearchInfoKey);
    ASSERT_TRUE(cityPaging);
    EXPECT_EQ(cityPaging->nextOffset(), Number(20));  // the cut-off element never started
    EXPECT_EQ(cityPaging->previousOffset(), Number(0));
    const auto poiPaging = node(result, CitySearchParser::kPOIInfoKey);
    ASSERT_TRUE(poiPaging);
    EXPECT_EQ(poiPaging->nextOffset(), Number(0));
    EXPECT_EQ(poiPaging->previousOffset(), Number(3));
    const auto stationPaging = node(result, CitySearchParser::kWeatherstationInfoKey);
    ASSERT_TRUE(stationPaging);
    // No station paging was read before the document broke off, so the node still has its starting
    // values.
    EXPECT_EQ(stationPaging->description(), "0, -1, ");
}

TEST(CitySearchParserTest, NamespacedElementsAreReadOnlyByTheFirstReader) {
    const pf::Data body = fixture("places.xml");
    CitySearchParser second;
    // With namespaces off, the element names keep their prefixes and match none of the names this
    // reader looks for. Reading the same bytes with the other reader shows that the places are
    // there.
    const pf::Dictionary result = second.parseData(body);
    EXPECT_TRUE(places(result, CitySearchParser::kSearchResultKey).empty());
    EXPECT_TRUE(places(result, CitySearchParser::kPOIResultKey).empty());
    const Read first = readWithSearchParser(body);
    ASSERT_TRUE(first.result);
    EXPECT_EQ(places(*first.result, vbase::GeoCityNode).size(), 2u);
}

TEST(CitySearchParserTest, AnUnreadableBodyGivesEmptyListsAndInitialPaging) {
    CitySearchParser parser;
    // The caller gets no error from this reader. An unreadable body looks the same as an answer
    // without places, with the paging left at its starting values.
    const pf::Dictionary result = parser.parseData(bytes("\x01\x02 not xml"));
    EXPECT_TRUE(places(result, CitySearchParser::kSearchResultKey).empty());
    EXPECT_TRUE(places(result, CitySearchParser::kPOIResultKey).empty());
    const auto paging = node(result, CitySearchParser::kSearchInfoKey);
    ASSERT_TRUE(paging);
    EXPECT_EQ(paging->previousOffset(), Number(-1));
}

}  // namespace
