/*
 * Looks up coordinates in a small table of three places held by the simulator, and checks the
 * nearest match, the errors and the search radius. The fixture fills the table, and each look-up
 * goes through `reverse`, which spins until the geocoder has answered and hands back the recorded
 * outcome. The simulator's setters return an error, so a false result there means the value was
 * accepted.
 */
#include "platform/location/Geocoder.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/location/GeocoderSimulator.h"
#include "platform/location/LocationError.h"
#include "tests/platform/location/LocationTestSupport.h"
#include "tests/support/CompletionOutcome.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Outcome = testsupport::CompletionOutcome<std::vector<pf::Placemark>, pf::Error>;

// The name doubles as the locality; callers adjust the mark afterwards where that does not fit,
// and the postal code stays unset unless they add one.
pf::Placemark place(const char* name, const char* area, const char* country, double latitude, double longitude) {
    pf::Placemark mark;
    mark.name = name;
    mark.locality = name;
    mark.administrativeArea = area;
    mark.country = country;
    mark.location = pf::Location({latitude, longitude});
    return mark;
}

class GeocoderTest : public ::testing::Test {
protected:
    GeocoderTest() {
        pf::Placemark berlin = place("Berlin", "Berlin", "Germany", 52.52, 13.405);
        berlin.postalCode = "10117";
        const pf::Placemark potsdam = place("Potsdam", "Brandenburg", "Germany", 52.3906, 13.0645);
        pf::Placemark station = place("Zugspitze", "Bavaria", "Germany", 47.4211, 10.9853);
        station.locality.reset();  // a summit lies in no town
        // No error means the whole table was taken; the tests below rely on all three places.
        EXPECT_FALSE(service->setPlaces({berlin, potsdam, station}));
    }

    // The reference points into `outcome`, which the next call replaces. Read everything needed
    // from one answer before asking again, since bindings to the earlier values dangle from then
    // on.
    Outcome& reverse(pf::LocationCoordinate2D where) {
        outcome = std::make_unique<Outcome>();
        geocoder.reverseGeocodeLocation(pf::Location(where), outcome->receiver());
        EXPECT_FALSE(outcome->done);  // never answered before the call returns
        EXPECT_TRUE(outcome->wait());
        return *outcome;
    }

    // Declared first, so it is set up before the simulator and the geocoder are obtained and torn
    // down after them.
    testsupport::TestEnvironment environment;
    std::shared_ptr<pf::GeocoderSimulator> service = pf::GeocoderSimulator::current();
    pf::Geocoder geocoder;
    std::unique_ptr<Outcome> outcome;
};

TEST_F(GeocoderTest, AnswersTheNearestKnownPlaceOnTheMainQueue) {
    // Roughly 3 km from the Berlin entry and far nearer to it than to Potsdam.
    Outcome& near = reverse({52.50, 13.38});
    EXPECT_TRUE(near.onMainThread);
    const auto& [marks, error] = near.values;
    EXPECT_FALSE(error);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].locality, "Berlin");
    EXPECT_EQ(marks[0].postalCode, "10117");
    EXPECT_EQ(marks[0].administrativeArea, "Berlin");
    EXPECT_EQ(marks[0].country, "Germany");

    // This look-up replaces the outcome behind `near`, `marks` and `error`, so they must not be
    // used below.
    const auto& [summit, summitError] = reverse({47.42, 10.99}).values;
    ASSERT_EQ(summit.size(), 1u);
    EXPECT_EQ(summit[0].name, "Zugspitze");
    EXPECT_FALSE(summit[0].locality);
    EXPECT_FALSE(summit[0].postalCode);
}

TEST_F(GeocoderTest, FarFromEveryPlaceOrOfflineIsAnError) {
    struct Case {
        const char* what;
        pf::LocationCoordinate2D where;
        bool reachable;
        std::int64_t code;
    };
    // The last case asks for the exact position of Berlin, so only the lost connection can make it
    // fail. The second has a latitude above 90 and ends like an ordinary miss, not with an error
    // of its own.
    const Case cases[] = {
        {"the middle of the Atlantic", {40, -30}, true, pf::LocationError::kGeocodeFoundNoResult},
        {"no position on earth", {100, 13}, true, pf::LocationError::kGeocodeFoundNoResult},
        {"out of reach", {52.52, 13.405}, false, pf::LocationError::kNetwork},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service->setReachable(c.reachable);
        const auto& [marks, error] = reverse(c.where).values;
        EXPECT_TRUE(marks.empty());
        EXPECT_EQ(error, pf::Error(pf::LocationError::kDomain, c.code));
    }
}

TEST_F(GeocoderTest, TheSearchRadiusBoundsTheLookUp) {
    const pf::LocationCoordinate2D south{52.20, 13.405};  // about 35.6 km south of Berlin, 25 km from Potsdam
    EXPECT_EQ(std::get<0>(reverse(south).values).at(0).name, "Potsdam");
    // Both Potsdam and Berlin lie more than 20 km from `south`, so the point that was just
    // answered now finds nothing.
    EXPECT_FALSE(service->setSearchRadius(20000));
    EXPECT_TRUE(std::get<0>(reverse(south).values).empty());
    // A radius must be positive and finite; zero and infinity come back as errors.
    EXPECT_TRUE(service->setSearchRadius(0));
    EXPECT_TRUE(service->setSearchRadius(std::numeric_limits<double>::infinity()));
}

TEST_F(GeocoderTest, ThePlaceTableRefusesPlacesOffTheEarth) {
    // Latitude 95 is past the pole, so the table is refused as a whole and the look-up below still
    // finds Berlin.
    EXPECT_TRUE(service->setPlaces({place("Nowhere", "", "", 95, 0)}));
    const auto& [marks, error] = reverse({52.52, 13.405}).values;
    EXPECT_EQ(marks.size(), 1u);  // the earlier table stays
}

}  // namespace
