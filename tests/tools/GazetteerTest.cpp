/*
 * Checks the table of places the feed server draws on: that its entries are sound and that looking
 * up the nearest place works at awkward points of the globe. The table is read through places(),
 * and nearest() returns a pointer into its results that is tested before use.
 */
#include "tools/feed-server/Gazetteer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/foundation/TimeZone.h"

namespace {

using tools::Gazetteer;
using tools::GazetteerPlace;

TEST(GazetteerTest, HoldsAFewHundredPlacesWithDistinctIdentifiersAndKnownZones) {
    const auto& places = Gazetteer::places();
    EXPECT_GE(places.size(), 300u);
    std::set<std::int64_t> uids;
    for (const GazetteerPlace& place : places) {
        // insert reports false in second when the identifier is already in the set.
        EXPECT_TRUE(uids.insert(place.uid).second) << place.name << " shares its identifier";
        EXPECT_GE(place.uid, 1) << place.name;
        EXPECT_FALSE(place.name.empty());
        EXPECT_EQ(place.countryCode.size(), 2u) << place.name;
        // A name equal to the code is taken as a sign that the country's name was not found.
        EXPECT_NE(place.countryName, place.countryCode) << place.name << ": country name missing";
        EXPECT_TRUE(place.latitude >= -90 && place.latitude <= 90) << place.name;
        EXPECT_TRUE(place.longitude >= -180 && place.longitude <= 180) << place.name;
        EXPECT_TRUE(pf::TimeZone::named(place.timeZone)) << place.name << ": " << place.timeZone;
    }
}

TEST(GazetteerTest, BerlinCarriesTheIdentifierOfTheApplicationsDefaultPlace) {
    // The lookup takes the closest place, so the point need not match the stored coordinates.
    const GazetteerPlace* berlin = Gazetteer::nearest(52.53, 13.38);
    ASSERT_TRUE(berlin);
    EXPECT_EQ(berlin->name, "Berlin");
    EXPECT_EQ(berlin->uid, 18228265);
    EXPECT_EQ(berlin->countryName, "Germany");
    EXPECT_EQ(berlin->timeZone, "Europe/Berlin");
}

TEST(GazetteerTest, NearestMeasuresAcrossTheDateLineAndAtThePoles) {
    struct Case {
        double latitude;
        double longitude;
        std::string expected;
    };
    // Longitudes 179.9 and -179.9 are 359.8 apart as numbers but 0.2 degrees on the globe, so
    // plain subtraction would miss Anadyr. Near the poles longitude hardly matters, and latitude
    // decides.
    const Case cases[] = {
        {48.2, 16.4, "Wien"},
        {64.7, -179.9, "Anadyr"},  // west of the date line, Anadyr lies just east of it
        {-89.0, 120.0, "Amundsen-Scott South Pole Station"},
        {89.9, 0.0, "Alert"},
    };
    for (const Case& c : cases) {
        const GazetteerPlace* place = Gazetteer::nearest(c.latitude, c.longitude);
        ASSERT_TRUE(place);
        EXPECT_EQ(place->name, c.expected) << c.latitude << "," << c.longitude;
    }
}

}  // namespace
