/*
 * Reads the bundled city list through the application's own annotation type and holds each entry
 * against the gazetteer: found by name and coordinates first, then compared by time zone,
 * identifier and rank. The counts taken on the way are judged after the loop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "VeltranoBaseFramework/maps/pictures/OVMapCityAnnotation.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TestEnvironment.h"
#include "tools/feed-server/Gazetteer.h"

namespace {

// The cities the map screen offers: European places of the demo gazetteer, ranked 1 to 4 by
// size; a few carry no identifier, the others the gazetteer's.
TEST(CitiesResourceTest, TheCitiesAreTheGazetteersEuropeanPlaces) {
    testsupport::TestEnvironment env;
    const auto file = pf::Bundle::forDeliverable("Veltrano").pathForResource("Cities", "plist");
    ASSERT_TRUE(file);
    const auto list = pf::PropertyList::readFile(*file);
    ASSERT_TRUE(list && list->array());
    std::size_t withoutIdentifier = 0;
    int levels[6] = {};
    for (const pf::Value& entry : *list->array()) {
        ASSERT_TRUE(entry.dictionary());
        vbase::OVMapCityAnnotation city;
        city.setDictValues(*entry.dictionary());
        ASSERT_TRUE(city.name() && city.longitude() && city.latitude());
        // Both bounds are fatal because the level is used as an index into levels right after
        // them.
        ASSERT_GE(city.level(), 1);
        ASSERT_LE(city.level(), 4);
        ++levels[city.level()];
        const auto& places = tools::Gazetteer::places();
        const auto same = std::find_if(places.begin(), places.end(), [&](const tools::GazetteerPlace& p) {
            // A thousandth of a degree is about 110 metres from north to south: room for rounding,
            // but not for another town of the same name.
            return p.name == *city.name() && std::fabs(p.latitude - city.latitude()->doubleValue()) < 1e-3 &&
                   std::fabs(p.longitude - city.longitude()->doubleValue()) < 1e-3;
        });
        ASSERT_NE(same, places.end()) << *city.name();
        EXPECT_EQ(same->timeZone.rfind("Europe/", 0), 0u) << *city.name();
        // Such a city has already counted for its level, but its rank is not compared with the
        // population.
        if (!city.uid()) {
            ++withoutIdentifier;
            continue;
        }
        EXPECT_EQ(city.uid()->integerValue(), same->uid) << *city.name();
        // The limits belong to the larger class: 400000 people give 2, 399999 give 3.
        const int expected = same->population >= 1000000 ? 1 : same->population >= 400000 ? 2 : same->population >= 150000 ? 3 : 4;
        EXPECT_EQ(city.level(), expected) << *city.name();
    }
    EXPECT_GE(withoutIdentifier, 1u);
    EXPECT_LE(withoutIdentifier, 5u);
    for (int level = 1; level <= 4; ++level) EXPECT_GT(levels[level], 0) << level;
}

}  // namespace
