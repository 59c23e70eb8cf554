/*
 * Checks how a city label of the map moves between its object form, a dictionary, a property list
 * and a keyed archive, and how such labels are parsed from an XML city list. The annotation tests
 * fill the fields through setters or setDictValues and read them back through asDict or an archive
 * round trip. The two forms differ: the dictionary can carry the identifier, the archive drops it.
 * The parser tests pass XML text as bytes and inspect the resulting annotations, whose level is
 * one higher than the level in the text.
 */
#include "VeltranoBaseFramework/maps/pictures/OVMapCityAnnotation.h"

#include <gtest/gtest.h>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/maps/pictures/OVMapCityParser.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace vbase;

std::shared_ptr<OVMapCityAnnotation> label(std::optional<Number> uid, const std::string& name) {
    auto city = std::make_shared<OVMapCityAnnotation>();
    city->setUid(uid);
    city->setName(name);
    city->setLatitude(Number(52.52));
    city->setLongitude(Number(13.405));
    city->setLevel(2);
    return city;
}

// The link between the two identifiers runs one way: setUid also sets the integer, giving 0 when
// there is no identifier, while setIUid(5) leaves uid at 4711.
TEST(OVMapCityAnnotationTest, IdentifierKeepsTheIntegerInStep) {
    OVMapCityAnnotation city;
    city.setUid(Number(4711));
    EXPECT_EQ(city.iUid(), 4711);
    city.setIUid(5);
    EXPECT_EQ(city.uid(), Number(4711));
    city.setUid(std::nullopt);
    EXPECT_EQ(city.iUid(), 0);
}

// The name plays no part, so Berlin and Potsdam with uid 4711 are equal. The class does count: a
// LocationResult with the same uid is still unequal.
TEST(OVMapCityAnnotationTest, EqualByIdentifierOnly) {
    EXPECT_TRUE(label(Number(4711), "Berlin")->isEqual(*label(Number(4711), "Potsdam")));
    EXPECT_FALSE(label(Number(4711), "Berlin")->isEqual(*label(Number(4712), "Berlin")));
    LocationResult place;
    place.setUid(Number(4711));
    EXPECT_FALSE(label(Number(4711), "Berlin")->isEqual(place));
}

TEST(OVMapCityAnnotationTest, DictionaryFormWritesTheIdentifierWhenItIsOneOrMore) {
    // The values straddle the limit: 0 and -3 must leave the key out, and 1 is the smallest one
    // written.
    const std::pair<std::optional<Number>, bool> cases[] = {
        {std::nullopt, false}, {Number(0), false}, {Number(-3), false}, {Number(1), true}, {Number(4711), true}};
    for (const auto& [uid, written] : cases) {
        const pf::Dictionary dict = label(uid, "Berlin")->asDict();
        EXPECT_EQ(pf::find(dict, "uid") != nullptr, written) << (uid ? uid->integerValue() : -1);
        EXPECT_EQ(dict.at("level"), pf::Value(2));
        EXPECT_EQ(dict.at("name"), pf::Value("Berlin"));
        EXPECT_FALSE(pf::find(dict, "timezone"));
        EXPECT_FALSE(pf::find(dict, "locationType"));
    }
}

TEST(OVMapCityAnnotationTest, DictionaryValuesReplaceEveryField) {
    OVMapCityAnnotation city;
    city.setDictValues({{"uid", 4711}, {"name", "Potsdam"}, {"latitude", 52.39}, {"longitude", 13.06},
                        {"level", 3}, {"timezone", "Europe/Berlin"}, {"locationType", 0}});
    EXPECT_EQ(city.iUid(), 4711);
    EXPECT_EQ(city.level(), 3);
    EXPECT_EQ(city.timezone(), "Europe/Berlin");
    EXPECT_EQ(city.locationType(), Number(0));
    EXPECT_EQ(city.asDict(), (pf::Dictionary{{"uid", 4711}, {"name", "Potsdam"}, {"latitude", 52.39},
                                             {"longitude", 13.06}, {"level", 3}, {"timezone", "Europe/Berlin"},
                                             {"locationType", 0}}));

    // A key missing from this second dictionary must reset its field instead of keeping the value
    // of the first call: level falls from 3 to 0, and uid, timezone and locationType become empty.
    city.setDictValues({{"name", "Wien"}, {"latitude", 48.2}, {"longitude", 16.37}});
    EXPECT_EQ(city.level(), 0);
    EXPECT_EQ(city.iUid(), 0);
    EXPECT_FALSE(city.uid());
    EXPECT_FALSE(city.timezone());
    EXPECT_FALSE(city.locationType());
    EXPECT_EQ(city.name(), "Wien");
}

TEST(OVMapCityAnnotationTest, ShippedCityListReadsAndWritesBack) {
    testsupport::TestEnvironment env;
    const auto list = pf::PropertyList::readFile(testsupport::TestEnvironment::fixture("maps/Cities.plist"));
    ASSERT_TRUE(list && list->array());
    pf::Array written;
    pf::Array expected;
    for (const auto& entry : *list->array()) {
        ASSERT_TRUE(entry.dictionary());
        OVMapCityAnnotation city;
        city.setDictValues(*entry.dictionary());
        written.emplace_back(city.asDict());
        // The form always writes a rank; every other key of the list comes back as it was.
        pf::Dictionary withRank = *entry.dictionary();
        // emplace leaves an existing level alone, so 0 is added just to entries that have none.
        withRank.emplace("level", 0);
        expected.emplace_back(std::move(withRank));
    }
    EXPECT_EQ(pf::Value(written), pf::Value(expected)) << pf::Value(written).description();
    const auto file = env.sandbox() / "weathercities.plist";
    ASSERT_TRUE(pf::PropertyList::writeFile(file, pf::Value(written), pf::PropertyList::Format::XML));
    EXPECT_EQ(pf::PropertyList::readFile(file), pf::Value(expected));
}

TEST(OVMapCityAnnotationTest, ArchiveKeepsPositionRankAndName) {
    auto city = label(Number(4711), "Berlin");
    city->setTimezone("Europe/Berlin");
    city->setLocationType(Number(0));
    city->setOffsetX(3.5f);
    // The label is archived inside an array, which is why the unarchived root is indexed with [0]
    // below.
    const auto data = pf::KeyedArchiver::archivedDataWithRootObject(pf::Value(pf::Array{pf::Value(city)}));
    ASSERT_TRUE(data);
    const auto root = pf::KeyedUnarchiver::unarchivedObjectOfClasses(
        {pf::KeyedUnarchiver::allowedClass<OVMapCityAnnotation>()}, *data);
    ASSERT_TRUE(root);
    const auto back = (*root)[0].objectAs<OVMapCityAnnotation>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name(), "Berlin");
    EXPECT_EQ(back->latitude(), Number(52.52));
    EXPECT_EQ(back->longitude(), Number(13.405));
    EXPECT_EQ(back->level(), 2);
    // The uid, timezone, locationType and offsetX were set before archiving yet come back at their
    // defaults, so an unarchived label cannot be matched to its city by identifier.
    EXPECT_FALSE(back->uid());
    EXPECT_EQ(back->iUid(), 0);
    EXPECT_FALSE(back->timezone());
    EXPECT_FALSE(back->locationType());
    EXPECT_EQ(back->offsetX(), 0.0f);
}

pf::Data bytes(std::string_view text) { return pf::Data(text.begin(), text.end()); }

// The level in the text is raised by one: 0 becomes 1 and 3 becomes 4, while a city of level 4 is
// dropped. Unranked has no Level, counts as 0 and ends at 1; its unreadable longitude and absent
// latitude become 0.0, and the city is still kept. The Town element is skipped in spite of its
// valid level.
TEST(OVMapCityParserTest, KeepsCitiesUpToFileLevelThree) {
    OVMapCityParser parser;
    const auto cities = parser.parseCityFile(bytes(R"(<Cities>
        <City Name="Berlin" Longitude="13.4" Latitude="52.5" Level="0"/>
        <Town Name="Nowhere" Level="0"/>
        <City Name="Potsdam" Longitude="13.06" Latitude="52.39" Level="3"/>
        <City Name="Werder" Longitude="12.93" Latitude="52.38" Level="4"/>
        <City Name="Unranked" Longitude="east"/>
    </Cities>)"));
    ASSERT_EQ(cities.size(), 3u);
    EXPECT_EQ(cities[0]->name(), "Berlin");
    EXPECT_EQ(cities[0]->level(), 1);
    EXPECT_EQ(cities[0]->longitude(), Number(13.4f));  // read at single precision
    EXPECT_EQ(cities[1]->name(), "Potsdam");
    EXPECT_EQ(cities[1]->level(), 4);
    EXPECT_EQ(cities[2]->level(), 1);
    EXPECT_EQ(cities[2]->longitude(), Number(0.0));
    EXPECT_EQ(cities[2]->latitude(), Number(0.0));
    EXPECT_EQ(parser.cityArray().size(), 3u);
}

TEST(OVMapCityParserTest, BrokenListKeepsTheCitiesBeforeTheBreak) {
    OVMapCityParser parser;
    const auto cities = parser.parseCityFile(bytes(R"(<Cities><City Name="Berlin" Level="1"/><City Name=)"));
    ASSERT_EQ(cities.size(), 1u);
    EXPECT_EQ(cities[0]->level(), 2);
    // Parsing again with the same parser starts afresh: empty input gives no cities, not the
    // Berlin of the previous call.
    EXPECT_TRUE(parser.parseCityFile(bytes("")).empty());
}

}  // namespace
