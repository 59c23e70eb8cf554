/*
 * Feeds the place information parser with XML from fixtures and from strings and checks the place,
 * its two stations and the distances to them. A parser is used for one document: parseData() tells
 * whether the XML was sound, and cityInfo() gives what was read, even after a false return. The
 * position asked for can be passed to the constructor, where it serves as the starting point for
 * distances if the feed names no place.
 */
#include "Veltrano/favourites/detail/OVCityInfoParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "tests/support/TestEnvironment.h"

namespace {

using app::OVCityInfoParser;

pf::Data bytesOf(const std::string& text) { return pf::Data(text.begin(), text.end()); }

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened yields empty data,
// which shows up as a failed parse and not as an error here.
pf::Data fixture(const std::string& name) {
    std::ifstream in(testsupport::TestEnvironment::fixture("locationinfo/" + name), std::ios::binary);
    return pf::Data(std::istreambuf_iterator<char>(in), {});
}

// Expected distances come from the shared distance function, so the tests settle which two points
// are measured and not whether the formula is right.
double km(double lat1, double lon1, double lat2, double lon2) {
    return vbase::MeteoMapping::distanceFromPoint(vbase::LocationCoordinate2D{lat1, lon1},
                                                 vbase::LocationCoordinate2D{lat2, lon2});
}

TEST(OVCityInfoParserTest, ReadsThePlaceAndBothStations) {
    OVCityInfoParser parser;
    EXPECT_TRUE(parser.parseData(fixture("berlin.xml")));
    const auto& info = *parser.cityInfo();
    EXPECT_EQ(info.title(), "Berlin");
    EXPECT_FLOAT_EQ(*info.latitude(), 52.52f);
    EXPECT_FLOAT_EQ(*info.longitude(), 13.405f);
    EXPECT_FLOAT_EQ(*info.elevation(), 34);
    ASSERT_TRUE(info.obsStation() && info.mosStation());
    EXPECT_EQ(info.obsStation()->title(), "Berlin-Tempelhof");
    EXPECT_FLOAT_EQ(*info.obsStation()->elevation(), 48);
    EXPECT_EQ(info.mosStation()->title(), "Berlin-Dahlem");
    // The float literals are needed because the parser keeps coordinates in single precision.
    // 52.52 becomes about 52.52000046, a shift of roughly 5 cm on the ground, far more than the
    // tolerance of 1e-6 km allows.
    EXPECT_NEAR(*info.obsDistance(), km(52.52f, 13.405f, 52.4675f, 13.4021f), 1e-6);
    EXPECT_NEAR(*info.mosDistance(), km(52.52f, 13.405f, 52.4537f, 13.3017f), 1e-6);
    EXPECT_EQ(info.coordinate().latitude, static_cast<double>(52.52f));
}

TEST(OVCityInfoParserTest, OrderRepeatsAbsenceAndBadNumbers) {
    // A station before the place is measured from the place all the same; a prefixed name is
    // another element; a later element replaces the earlier one.
    {
        OVCityInfoParser parser;
        EXPECT_TRUE(parser.parseData(fixture("obs-first.xml")));
        const auto& info = *parser.cityInfo();
        EXPECT_EQ(info.title(), "Late");
        EXPECT_NEAR(*info.obsDistance(), km(2, 2, 1, 1), 1e-6);
        EXPECT_FLOAT_EQ(*info.obsStation()->elevation(), 112.5f);
        EXPECT_FALSE(info.elevation());
    }
    // "nan" and "inf" count as absent; the second "city" without coordinates leaves none.
    {
        OVCityInfoParser parser(pf::LocationCoordinate2D{10, 10});
        EXPECT_TRUE(parser.parseData(fixture("repeated.xml")));
        const auto& info = *parser.cityInfo();
        EXPECT_EQ(info.title(), "Two");
        EXPECT_FALSE(info.hasCoordinate());
        EXPECT_EQ(info.obsStation()->title(), "B");
        EXPECT_FALSE(info.obsStation()->latitude());
        EXPECT_FALSE(info.obsStation()->longitude());
        EXPECT_FALSE(info.obsStation()->elevation());
        // The position 10/10 was passed to the parser, but the station itself has no coordinates,
        // so there is still nothing to measure.
        EXPECT_FALSE(info.obsDistance());
        EXPECT_FALSE(info.mosStation());
    }
    // Without the place in the feed the distance is measured from the place asked for, never
    // from 0/0; without either there is none.
    struct Case {
        std::optional<pf::LocationCoordinate2D> asked;
        std::optional<double> distance;
    };
    const Case cases[] = {{pf::LocationCoordinate2D{52, 13}, km(52, 13, 52.5f, 13)}, {std::nullopt, std::nullopt}};
    for (const Case& c : cases) {
        OVCityInfoParser parser(c.asked);
        EXPECT_TRUE(parser.parseData(bytesOf("<a><obs name=\"S\" lat=\"52.5\" lon=\"13\"/></a>")));
        EXPECT_EQ(parser.cityInfo()->obsDistance().has_value(), c.distance.has_value());
        if (c.distance) {
            EXPECT_NEAR(*parser.cityInfo()->obsDistance(), *c.distance, 1e-6);
        }
    }
}

TEST(OVCityInfoParserTest, BrokenAnswersKeepWhatWasRead) {
    {
        OVCityInfoParser parser;
        EXPECT_FALSE(parser.parseData(fixture("truncated.xml")));
        EXPECT_EQ(parser.cityInfo()->title(), "Cut");
        EXPECT_FLOAT_EQ(*parser.cityInfo()->elevation(), 40);
    }
    for (const std::string& junk : {std::string("HTTP error page, not XML"), std::string(), std::string(100000, '<'),
                                    std::string(20000, '<') + "city"}) {
        OVCityInfoParser parser;
        EXPECT_FALSE(parser.parseData(bytesOf(junk)));
        // cityInfo() can be dereferenced even when nothing was read; its fields are simply empty.
        EXPECT_FALSE(parser.cityInfo()->title());
        EXPECT_FALSE(parser.cityInfo()->obsStation());
    }
    // Deep nesting: the place is found wherever it stands.
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<n>";
    deep += "<city name=\"Deep\" lat=\"1e39\" lon=\"-0.5\"/>";
    OVCityInfoParser parser;
    // The 5000 elements are never closed, so the document is incomplete and the return value is
    // left unchecked. What counts is that the place was read before the end.
    parser.parseData(bytesOf(deep));
    EXPECT_EQ(parser.cityInfo()->title(), "Deep");
    EXPECT_FALSE(parser.cityInfo()->latitude());  // beyond single precision
    // Latitude and longitude are judged separately: 1e39 exceeds the largest float, about 3.4e38,
    // and is dropped, while the longitude beside it is kept.
    EXPECT_FLOAT_EQ(*parser.cityInfo()->longitude(), -0.5f);
}

}  // namespace
