/*
 * Runs the application's search service against a live feed server and checks that what it parses
 * matches the gazetteer the server answers from. The fixture sets the server's address and path on
 * the service, and its helpers start a request, wait for the completion and hand back the parsed
 * result. Searches by name, position, identifier and zip code go through the service. Malformed
 * requests are sent directly through a URL session instead, so that the HTTP status can be seen.
 * An empty answer and a failed one are kept apart throughout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/search/CitiesNode.h"
#include "VeltranoBaseFramework/data/search/GeoService.h"
#include "platform/foundation/Environment.h"
#include "platform/net/URLSession.h"
#include "tests/support/CompletionOutcome.h"
#include "tests/support/TestEnvironment.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/feed-server/Gazetteer.h"

namespace {

using vbase::GeoService;
using vbase::LocationResult;
using vbase::Number;

// Collects the arguments of one completion call: receiver() is passed to the service, wait() tells
// whether the call came, and values then holds the arguments in order.
template <class... Values>
using Outcome = testsupport::CompletionOutcome<Values...>;

// The result must contain the city node, even for a search without a match, where its array is
// empty; the lookup is dereferenced without a check.
std::vector<std::shared_ptr<LocationResult>> cities(const pf::Dictionary& result) {
    std::vector<std::shared_ptr<LocationResult>> out;
    for (const pf::Value& entry : *pf::find(result, vbase::GeoCityNode)->array()) {
        out.push_back(entry.objectAs<LocationResult>());
    }
    return out;
}

// Gives 0 for a name the gazetteer lacks.
std::int64_t uidOf(const std::string& name) {
    for (const auto& place : tools::Gazetteer::places()) {
        if (place.name == name) return place.uid;
    }
    return 0;
}

// The search service of the application against the feed server, as its hosts configure it.
class LocationFeedRoutesTest : public ::testing::Test {
protected:
    LocationFeedRoutesTest() {
        service->setSearchServer(server.baseURL());
        service->setSearchPath(tools::FeedServer::kServicePath);
    }

    // ASSERT cannot be used in a function that returns a value, so failures are recorded with
    // EXPECT and a missing result becomes an empty dictionary.
    pf::Dictionary search(const std::string& name) {
        Outcome<std::optional<pf::Dictionary>, pf::Error> outcome;
        service->searchForName(name, 0, outcome.receiver());
        EXPECT_TRUE(outcome.wait());
        EXPECT_FALSE(std::get<1>(outcome.values)) << std::get<1>(outcome.values).description();
        return std::get<0>(outcome.values).value_or(pf::Dictionary{});
    }
    // Returns null when the identifier belongs to no place. That counts as an answer and not as a
    // failure, so the error must be empty either way.
    std::shared_ptr<LocationResult> lookup(std::int64_t uid) {
        Outcome<std::shared_ptr<LocationResult>, pf::Error> outcome;
        service->locationLookupForID(uid, outcome.receiver());
        EXPECT_TRUE(outcome.wait());
        EXPECT_FALSE(std::get<1>(outcome.values));
        return std::get<0>(outcome.values);
    }

    testsupport::TestEnvironment environment;
    tools::FeedServer server;
    std::shared_ptr<GeoService> service = std::make_shared<GeoService>();
};

TEST_F(LocationFeedRoutesTest, ANameSearchFindsPlacesWhateverTheCaseAndAccents) {
    const auto found = cities(search("koln"));
    // Asserted, not expected, because the next line takes the first element.
    ASSERT_EQ(found.size(), 1u);
    const LocationResult& koeln = *found[0];
    EXPECT_EQ(koeln.name(), "Köln");
    EXPECT_EQ(koeln.uid(), Number(uidOf("Köln")));
    // A place that is itself a city names its own identifier as its city.
    EXPECT_EQ(koeln.city(), koeln.uid());
    EXPECT_EQ(koeln.country(), Number(49));
    EXPECT_EQ(koeln.countryName(), "Germany");
    EXPECT_EQ(koeln.provinceName(), "Nordrhein-Westfalen");
    EXPECT_EQ(koeln.timezone(), "Europe/Berlin");
    EXPECT_EQ(koeln.inhabitants(), Number(1086000));
    EXPECT_NEAR(koeln.latitude()->doubleValue(), 50.9375, 1e-4);
    EXPECT_TRUE(koeln.checkValidity());

    const auto frankfurts = cities(search("Frankfurt"));
    ASSERT_EQ(frankfurts.size(), 2u);
    EXPECT_EQ(frankfurts[0]->name(), "Frankfurt am Main");  // the larger first
    EXPECT_EQ(frankfurts[1]->name(), "Frankfurt (Oder)");
    EXPECT_NE(frankfurts[0]->provinceID(), frankfurts[1]->provinceID());

    EXPECT_TRUE(cities(search("Atlantis")).empty());
    // The ampersand has to be escaped in the request. Left as it is, it would end the search
    // parameter early and the server would look for the shorter name before it.
    EXPECT_TRUE(cities(search("New York & Co")).empty());
}

TEST_F(LocationFeedRoutesTest, ANameSearchAnswersTwentyPlacesAndTellsOfMore) {
    // One letter matches more places than an answer holds. The answer stops at 20, the next page
    // starts at offset 20, and -1 says that there is no earlier page.
    const pf::Dictionary result = search("B");
    EXPECT_EQ(cities(result).size(), 20u);
    const auto paging = pf::find(result, vbase::GeoSearchInfo)->objectAs<vbase::CitiesNode>();
    ASSERT_TRUE(paging);
    EXPECT_EQ(paging->nextOffset(), Number(20));
    EXPECT_EQ(paging->previousOffset(), Number(-1));
}

TEST_F(LocationFeedRoutesTest, PlacesNearAPositionComeNearestFirst) {
    Outcome<std::optional<pf::Dictionary>, pf::Error> near;
    // Longitude comes first in this call and in the other position calls below, the reverse of the
    // usual order.
    service->searchForLongitude(13.38f, 52.53f, near.receiver());
    ASSERT_TRUE(near.wait());
    ASSERT_TRUE(std::get<0>(near.values));
    const auto found = cities(*std::get<0>(near.values));
    ASSERT_EQ(found.size(), 10u);
    EXPECT_EQ(found[0]->uid(), Number(18228265));
    EXPECT_EQ(found[1]->name(), "Potsdam");

    Outcome<std::shared_ptr<LocationResult>, pf::Error> nearest;
    // Anadyr lies near 177.5 degrees east, some 2.6 degrees away over the date line, whereas plain
    // subtraction of the longitudes gives about 357 and would favour a wrong place.
    service->locationLookupForLongitude(-179.9f, 64.7f, nearest.receiver());
    ASSERT_TRUE(nearest.wait());
    ASSERT_TRUE(std::get<0>(nearest.values));
    EXPECT_EQ(std::get<0>(nearest.values)->name(), "Anadyr");  // across the date line
}

TEST_F(LocationFeedRoutesTest, ALookupByIdentifierFindsThatPlaceOrNothing) {
    const auto berlin = lookup(18228265);
    ASSERT_TRUE(berlin);
    // The application's built-in default place must describe the same city as the server does. The
    // texts and the country have to be equal, the coordinates merely close.
    const auto fallback = LocationResult::defaultSearchResult();
    EXPECT_EQ(berlin->name(), fallback->name());
    EXPECT_EQ(berlin->country(), fallback->country());
    EXPECT_EQ(berlin->countryName(), fallback->countryName());
    EXPECT_EQ(berlin->timezone(), fallback->timezone());
    EXPECT_LT(berlin->distance(fallback->coordinate()), 5.0);

    EXPECT_FALSE(lookup(12345));
}

TEST_F(LocationFeedRoutesTest, TheNextLocationIsTheNearestPlacesIdentifier) {
    Outcome<std::optional<pf::Value>, pf::Error> outcome;
    service->locationIDForLongitude(16.4f, 48.2f, outcome.receiver());
    ASSERT_TRUE(outcome.wait());
    EXPECT_FALSE(std::get<1>(outcome.values));
    // An empty optional equals no value, so this comparison also fails when no identifier came
    // back.
    EXPECT_EQ(std::get<0>(outcome.values), pf::Value(uidOf("Wien")));
}

// Finding nothing for a zip code is a normal answer: an empty list and no error.
TEST_F(LocationFeedRoutesTest, AZipCodeFindsNoPlaceInTheGazetteer) {
    Outcome<std::vector<std::int64_t>, pf::Error> outcome;
    service->countryIDsForZipCode("10115", outcome.receiver());
    ASSERT_TRUE(outcome.wait());
    EXPECT_TRUE(std::get<0>(outcome.values).empty());
    EXPECT_FALSE(std::get<1>(outcome.values));
}

TEST_F(LocationFeedRoutesTest, RequestsTheFeedsCannotReadAreRefused) {
    const auto session =
        pf::URLSession::sessionWithConfiguration(pf::URLSessionConfiguration::ephemeralSessionConfiguration());
    const std::string base = server.baseURL() + tools::FeedServer::kServicePath;
    // In order: no search criterion, a position without latitude, a latitude beyond 90, an
    // identifier that is no number, a limit that is no number, a next-location request without
    // json=1, and one whose longitude is no number. The next parameter holds longitude, then
    // latitude.
    for (const std::string query : {"/SearchFeed.php?lang=de_DE", "/SearchFeed.php?next=13.4&lang=de_DE",
                                    "/SearchFeed.php?next=13.4,95&lang=de_DE", "/SearchFeed.php?lid=abc",
                                    "/SearchFeed.php?search=Bonn&limit=many", "/NextLocationFeed.php?lon=1&lat=2",
                                    "/NextLocationFeed.php?lon=x&lat=2&json=1"}) {
        const auto result = session->sendSynchronous(pf::URLRequest(base + query));
        ASSERT_TRUE(result.response) << query;
        EXPECT_EQ(result.response->statusCode(), 400) << query;
    }
}

}  // namespace
