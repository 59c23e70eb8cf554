/*
 * Runs the place search service against a local HTTP server that gives prepared answers, and
 * checks both the requests sent and what comes back. A test first registers an answer for a feed
 * path, then calls the service, then waits for the result. Results arrive in two ways: through a
 * completion, which an Outcome records along with its thread, or, for the start operations,
 * through a notification and a delegate message. The delegate also tells the service which server
 * to use unless one was set directly. Failures are covered at each stage: no server, no
 * connection, an error status and an unreadable body.
 */
#include "VeltranoBaseFramework/data/search/GeoService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/foundation/Environment.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/XMLParser.h"
#include "tests/support/CompletionOutcome.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServiceDelegate.h"

namespace {

using testsupport::FixtureServer;
using testsupport::TestEnvironment;
using testsupport::TestServiceDelegate;
using vbase::GeoService;
using vbase::LocationResult;
using vbase::Number;

// Answers are registered under these full paths, so a request that goes elsewhere does not get the
// prepared body.
constexpr const char* kSearchPath = "/veltrano/SearchFeed.php";
constexpr const char* kNextLocationPath = "/veltrano/NextLocationFeed.php";

// Reads in binary mode so that the bytes are served unchanged. A file that cannot be opened gives
// an empty string, which the service then reports as an XML error and not as a missing fixture.
std::string fixtureText(const std::string& name) {
    std::ifstream in(TestEnvironment::fixture("search/" + name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Records one completion call. The type arguments must match the parameters of the completion, and
// they come back in the same order in the values tuple.
template <class... Values>
using Outcome = testsupport::CompletionOutcome<Values...>;
using SearchOutcome = Outcome<std::optional<pf::Dictionary>, pf::Error>;
using LocationOutcome = Outcome<std::shared_ptr<LocationResult>, pf::Error>;

// An absent key and an entry that is not a list both count as 0, so callers expecting a positive
// size need no separate check.
std::size_t listSize(const pf::Dictionary& result, const char* key) {
    const pf::Value* list = pf::find(result, key);
    return list && list->array() ? list->array()->size() : 0;
}

class GeoServiceTest : public ::testing::Test {
protected:
    GeoServiceTest() {
        // The locale set here is the source of the lang=de_DE that the expected search requests
        // end with.
        pf::Environment::current().setLocaleIdentifier("de_DE");
        service->setServiceDelegate(delegate);
    }

    // Calling this again replaces the answer for the path, which the tests that loop over several
    // bodies or statuses depend on.
    void serveSearch(std::string body, int status = 200) {
        server.answer(kSearchPath, FixtureServer::Answer{.status = status, .body = std::move(body), .contentType = "text/xml"});
    }
    void serveNextLocation(std::string body) {
        server.answer(kNextLocationPath, FixtureServer::Answer{.body = std::move(body), .contentType = "application/json"});
    }
    // The path and query of the one request received.
    std::string onlyRequest() const {
        // Any other number of requests is returned as text, so a failed comparison shows how many
        // arrived, and an empty list is not indexed.
        const auto requests = server.requests();
        if (requests.size() != 1) return "requests: " + std::to_string(requests.size());
        return requests[0].path + "?" + requests[0].query;
    }

    TestEnvironment env;
    FixtureServer server;
    // The server must be declared before this member, because its address is needed to initialise
    // the delegate. Members are destroyed in reverse order, so the fixture lets go of the service
    // before the server goes away.
    std::shared_ptr<TestServiceDelegate> delegate = std::make_shared<TestServiceDelegate>(server.baseURL());
    std::shared_ptr<GeoService> service = std::make_shared<GeoService>();
};

TEST_F(GeoServiceTest, BuildsEachRequestFromTheServerPathAndLocale) {
    serveSearch(fixtureText("no-places.xml"));
    serveNextLocation("{\"id\": 1}");
    struct Case {
        const char* what;
        std::function<void(GeoService&, std::function<void()>)> send;
        std::string expected;
    };
    // Turns a callback without arguments into one that accepts the arguments of whichever
    // completion it is passed to. Only the request matters in this test, so the results are
    // ignored.
    auto done = [](std::function<void()> finished) {
        return [finished](auto&&...) { finished(); };
    };
    // Coordinates are sent as floats with six decimals, longitude first where they share one
    // parameter. The float nearest to 52.53 lies slightly below it and is printed as 52.529999,
    // while 13.38 comes out as 13.380000. Names are escaped as UTF-8 bytes, so ö becomes %C3%B6,
    // and an ampersand becomes %26 so that it cannot end the parameter.
    const std::vector<Case> cases = {
        {"name", [&](GeoService& s, auto f) { s.searchForName("Köln", 40, done(f)); },
         "/veltrano/SearchFeed.php?search=K%C3%B6ln&limit=20&lang=de_DE"},
        {"name with ampersand and blank", [&](GeoService& s, auto f) { s.searchForName("Salt & Pepper", 0, done(f)); },
         "/veltrano/SearchFeed.php?search=Salt%20%26%20Pepper&limit=20&lang=de_DE"},
        {"near", [&](GeoService& s, auto f) { s.searchForLongitude(13.38f, 52.53f, done(f)); },
         "/veltrano/SearchFeed.php?next=13.380000,52.529999&lang=de_DE"},
        {"nearest", [&](GeoService& s, auto f) { s.locationLookupForLongitude(13.38f, 52.53f, done(f)); },
         "/veltrano/SearchFeed.php?next=13.380000,52.529999&limit=1&lang=de_DE"},
        {"lookup", [&](GeoService& s, auto f) { s.locationLookupForID(18228265, done(f)); },
         "/veltrano/SearchFeed.php?lid=18228265&lang=de_DE"},
        {"location identifier", [&](GeoService& s, auto f) { s.locationIDForLongitude(-0.5f, 51.25f, done(f)); },
         "/veltrano/NextLocationFeed.php?lon=-0.500000&lat=51.250000&json=1"},
    };
    for (const Case& c : cases) {
        // The server keeps its requests across the loop, so each case is judged by the growth of
        // the list and by its last entry.
        const auto before = server.requests().size();
        Outcome<> finished;
        c.send(*service, finished.receiver());
        ASSERT_TRUE(finished.wait()) << c.what;
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), before + 1) << c.what;
        EXPECT_EQ(requests.back().path + "?" + requests.back().query, c.expected) << c.what;
        EXPECT_EQ(requests.back().method, "GET");
    }
}

TEST_F(GeoServiceTest, ASetServerAndPathAreUsedWithoutAskingTheDelegate) {
    serveSearch(fixtureText("no-places.xml"));
    delegate->setServerFor<GeoService>("http://127.0.0.1:9");  // would fail if it were asked
    service->setSearchServer(server.baseURL());
    // Only the directory is given. The answer is registered for the full feed path, so the service
    // has to append the file name itself.
    service->setSearchPath("/veltrano");
    SearchOutcome outcome;
    service->searchForName("Bonn", 0, outcome.receiver());
    ASSERT_TRUE(outcome.wait());
    EXPECT_TRUE(std::get<0>(outcome.values));
    EXPECT_EQ(delegate->count("serverForService:"), 0u);
    EXPECT_EQ(service->searchServer(), server.baseURL());
}

TEST_F(GeoServiceTest, WithoutAServerNothingIsSentAndNothingReported) {
    serveSearch(fixtureText("places.xml"));
    // Two ways of having no server are tried: a service without a delegate, and one whose delegate
    // has no server to offer.
    const auto noDelegate = std::make_shared<GeoService>();
    delegate->setServerFor<GeoService>(std::nullopt);
    SearchOutcome outcome;
    noDelegate->searchForName("Berlin", 0, outcome.receiver());
    service->searchForName("Berlin", 0, outcome.receiver());
    // A start operation has no completion and would report a failure to the delegate, which is why
    // the count of failure messages is checked at the end.
    service->startLocationLookupForID(18228265);
    EXPECT_FALSE(noDelegate->searchServer());
    // Nothing is expected to arrive, so this wait runs for its full 0.3 seconds. Both searches
    // share the outcome, and a call from either would end the wait early.
    EXPECT_FALSE(outcome.wait(0.3));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(delegate->count("downloadFailedForService:withError:"), 0u);
}

TEST_F(GeoServiceTest, SearchesDeliverTheResultMarkedWithTheirMethodOnTheirQueue) {
    struct Case {
        const char* what;
        std::function<void(GeoService&, GeoService::SearchCompletion)> send;
        const char* method;
        // The completion arrives on the main thread except for searchOnCurrentThreadForName, which
        // calls it on the thread of the transfer.
        bool onMainThread;
        int status;
    };
    const std::vector<Case> cases = {
        {"name", [](GeoService& s, auto c) { s.searchForName("Ber", 0, c); }, vbase::GeoSearchMethodSearch, true, 200},
        {"name on the transfer's thread", [](GeoService& s, auto c) { s.searchOnCurrentThreadForName("Ber", 0, c); },
         vbase::GeoSearchMethodSearch, false, 200},
        // Any status below 400 is an answer.
        {"near", [](GeoService& s, auto c) { s.searchForLongitude(13.38f, 52.53f, c); }, vbase::GeoSearchMethodLBS,
         true, 203},
    };
    for (const Case& c : cases) {
        serveSearch(fixtureText("places.xml"), c.status);
        SearchOutcome outcome;
        c.send(*service, outcome.receiver());
        ASSERT_TRUE(outcome.wait()) << c.what;
        EXPECT_EQ(outcome.onMainThread, c.onMainThread) << c.what;
        const auto& [result, error] = outcome.values;
        ASSERT_TRUE(result) << c.what;
        EXPECT_FALSE(error);
        // The numbers are those of the places that were accepted; the fixture also holds a city
        // without a name, which is dropped.
        EXPECT_EQ(listSize(*result, vbase::GeoCityNode), 2u);
        EXPECT_EQ(listSize(*result, vbase::GeoPOINode), 1u);
        EXPECT_TRUE(pf::find(*result, vbase::GeoSearchInfo));
        // The service adds this entry to the parsed result, so a receiver can tell which kind of
        // search produced it.
        EXPECT_EQ(*pf::find(*result, vbase::GeoSearchMethodKey), pf::Value(c.method)) << c.what;
    }
}

TEST_F(GeoServiceTest, MalformedEmptyAndUnreachableAnswersGiveNoResultAndTheError) {
    struct Case {
        const char* what;
        std::optional<std::string> body;  // none: nobody listens at the server
        // Left empty where the error comes from the connection, in which case any error is
        // accepted and its domain is not compared.
        std::string domain;
    };
    const std::vector<Case> cases = {
        {"malformed", "<search><cities></search>", pf::XMLParser::kErrorDomain},
        {"empty", "", pf::XMLParser::kErrorDomain},
        {"unreachable", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        if (c.body) {
            serveSearch(*c.body);
            // Clearing the server makes the service ask its delegate again, which still points to
            // the fixture server. Each case thus sets its own state and does not depend on the one
            // before.
            service->setSearchServer(std::nullopt);
        } else {
            service->setSearchServer("http://127.0.0.1:1");
        }
        SearchOutcome search;
        service->searchForName("Ber", 0, search.receiver());
        ASSERT_TRUE(search.wait()) << c.what;
        EXPECT_TRUE(search.onMainThread) << c.what;
        EXPECT_FALSE(std::get<0>(search.values)) << c.what;
        const pf::Error& error = std::get<1>(search.values);
        ASSERT_TRUE(error) << c.what;
        if (!c.domain.empty()) {
            EXPECT_EQ(error.domain(), c.domain) << c.what;
        }

        LocationOutcome lookup;
        service->locationLookupForID(18228265, lookup.receiver());
        ASSERT_TRUE(lookup.wait()) << c.what;
        EXPECT_FALSE(std::get<0>(lookup.values)) << c.what;
        // A lookup runs into the same cause as the search before it and has to pass on an equal
        // error, not one of its own.
        EXPECT_EQ(std::get<1>(lookup.values), error) << c.what;
    }
}

// An error page is no answer even when its body would read as one: every request fails with the
// status, and the start operations tell the delegate.
TEST_F(GeoServiceTest, AnErrorStatusFailsWithTheStatusWhateverTheBody) {
    for (const int status : {404, 429, 503}) {
        // The body is a valid answer with places, so the status is the only possible reason for
        // the failure. The JSON body below serves the same purpose for the location identifier.
        serveSearch(fixtureText("places.xml"), status);
        server.answer(kNextLocationPath, FixtureServer::Answer{.status = status, .body = "{\"id\": 1}",
                                                               .contentType = "application/json"});
        // The failed status becomes the error code, and the user info names the requested address.
        // The ASSERT in this lambda only leaves the lambda, so the calling test goes on after a
        // failure there.
        auto expectStatus = [status](const pf::Error& error, const char* what) {
            EXPECT_EQ(error.domain(), vbase::GeoServiceErrorDomain) << what << " " << status;
            EXPECT_EQ(error.code(), status) << what;
            const pf::Value* url = pf::find(error.userInfo(), "url");
            ASSERT_TRUE(url && url->stringValue()) << what;
            EXPECT_NE(url->stringValue()->find("/veltrano/"), std::string::npos) << what;
        };

        SearchOutcome search;
        service->searchForName("Ber", 0, search.receiver());
        ASSERT_TRUE(search.wait());
        EXPECT_FALSE(std::get<0>(search.values));
        expectStatus(std::get<1>(search.values), "name search");

        LocationOutcome lookup;
        service->locationLookupForID(18228265, lookup.receiver());
        ASSERT_TRUE(lookup.wait());
        EXPECT_FALSE(std::get<0>(lookup.values));
        expectStatus(std::get<1>(lookup.values), "lookup");

        Outcome<std::optional<pf::Value>, pf::Error> identifier;
        service->locationIDForLongitude(13.38f, 52.53f, identifier.receiver());
        ASSERT_TRUE(identifier.wait());
        EXPECT_FALSE(std::get<0>(identifier.values));
        expectStatus(std::get<1>(identifier.values), "location identifier");

        // The delegate's record is not cleared between statuses, so the wait is for a count above
        // the earlier one. Waiting for any failure would succeed at once from the second status
        // on.
        const std::size_t failuresBefore = delegate->count("downloadFailedForService:withError:");
        service->startSearchForLongitude(13.38f, 52.53f);
        ASSERT_TRUE(pf::RunLoop::main().runUntil(
            [&] { return delegate->count("downloadFailedForService:withError:") > failuresBefore; }));
        EXPECT_EQ(delegate->count("searchReceivedForService:result:"), 0u);
    }
}

TEST_F(GeoServiceTest, LookupsDeliverTheFirstCityElseTheFirstPointOfInterestElseNothing) {
    struct Case {
        const char* fixture;
        std::optional<std::string> name;
    };
    // places.xml holds cities and a point of interest, and the city wins. Without cities the first
    // point of interest is used, and without either the place is null.
    const std::vector<Case> cases = {
        {"places.xml", "Berlin"},
        {"poi-only.xml", "Brandenburger Tor"},
        {"no-places.xml", std::nullopt},
    };
    for (const Case& c : cases) {
        serveSearch(fixtureText(c.fixture));
        LocationOutcome byID;
        service->locationLookupForID(18228265, byID.receiver());
        ASSERT_TRUE(byID.wait()) << c.fixture;
        LocationOutcome nearest;
        service->locationLookupForLongitude(13.38f, 52.53f, nearest.receiver());
        ASSERT_TRUE(nearest.wait()) << c.fixture;
        // Lookup by identifier and lookup by coordinates must choose the same place from the same
        // answer.
        for (LocationOutcome* outcome : {&byID, &nearest}) {
            EXPECT_TRUE(outcome->onMainThread);
            const auto& [place, error] = outcome->values;
            EXPECT_FALSE(error) << c.fixture;  // an answer without places gives neither
            ASSERT_EQ(place != nullptr, c.name.has_value()) << c.fixture;
            if (place) {
                EXPECT_EQ(place->name(), c.name) << c.fixture;
            }
        }
    }
}

TEST_F(GeoServiceTest, StartOperationsPostTheNotificationThenTellTheDelegateOnTheMainQueue) {
    serveSearch(fixtureText("places.xml"));
    std::vector<std::string> order;
    std::optional<pf::Dictionary> posted;
    const void* sender = nullptr;
    bool postedOnMain = false;
    auto token = pf::NotificationCenter::defaultCenter().addObserver(
        vbase::GeoSearchReceivedNotification, nullptr, [&](const pf::Notification& notification) {
            posted = notification.userInfo;
            sender = notification.sender;
            postedOnMain = pf::RunLoop::isMainThread();
            // Stores how many delegate messages had arrived when the notification came. An order
            // holding just "notification:0" therefore proves two things: the notification came
            // first, and it was posted once.
            order.push_back("notification:" + std::to_string(delegate->count("searchReceivedForService:result:")));
        });
    // Kept only for comparing addresses. The service may already be destroyed when the checks run,
    // so this pointer must not be dereferenced.
    const GeoService* identity = service.get();
    struct Case {
        std::function<void(GeoService&)> start;
        const char* method;
    };
    const std::vector<Case> cases = {
        {[](GeoService& s) { s.startSearchForName("Ber", 0); }, vbase::GeoSearchMethodSearch},
        {[](GeoService& s) { s.startSearchForLongitude(13.38f, 52.53f); }, vbase::GeoSearchMethodLBS},
        {[](GeoService& s) { s.startLocationLookupForID(18228265); }, vbase::GeoSearchMethodLocationLookup},
    };
    for (const Case& c : cases) {
        // Without this the wait below would be satisfied by the message of the previous case,
        // before the new search had reported.
        delegate->clear();
        posted.reset();
        order.clear();
        c.start(*service);
        // The start operations keep their service alive until they have reported.
        auto keptService = std::move(service);
        // The test gives up its last reference while the request is still running. From here on
        // only the operation itself can keep the service alive.
        keptService.reset();
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return delegate->count("searchReceivedForService:result:") > 0; }));
        ASSERT_TRUE(posted) << c.method;
        EXPECT_TRUE(postedOnMain);
        EXPECT_EQ(sender, identity);
        EXPECT_EQ(order, std::vector<std::string>{"notification:0"});
        EXPECT_EQ(*pf::find(*posted, vbase::GeoSearchMethodKey), pf::Value(c.method));
        const auto messages = delegate->messages();
        // The message is looked up by name because the delegate also records other calls, such as
        // being asked for the server.
        const auto received = std::find_if(messages.begin(), messages.end(), [](const auto& m) {
            return m.name == "searchReceivedForService:result:";
        });
        ASSERT_NE(received, messages.end());
        EXPECT_EQ(received->service, identity);
        // The test body runs on the main thread, so its own thread id stands for the main queue
        // here.
        EXPECT_EQ(received->thread, std::this_thread::get_id());
        // The old service was given away, so the next case needs a new one. It must get the
        // delegate again, because the fixture's constructor set it only on the first service, and
        // identity has to follow the new address.
        service = std::make_shared<GeoService>();
        service->setServiceDelegate(delegate);
        identity = service.get();
    }
}

TEST_F(GeoServiceTest, AFailedStartOperationTellsTheDelegateAndPostsNothing) {
    serveSearch("<search><city");
    bool posted = false;
    auto token = pf::NotificationCenter::defaultCenter().addObserver(
        vbase::GeoSearchReceivedNotification, nullptr, [&](const pf::Notification&) { posted = true; });
    service->startSearchForName("Ber", 0);
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return delegate->count("downloadFailedForService:withError:") > 0; }));
    // Handles whatever is still waiting on the main loop, so that a notification posted after the
    // delegate message would be noticed before the check.
    pf::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(posted);
    EXPECT_EQ(delegate->count("searchReceivedForService:result:"), 0u);
    const auto messages = delegate->messages();
    const auto failed = std::find_if(messages.begin(), messages.end(), [](const auto& m) {
        return m.name == "downloadFailedForService:withError:";
    });
    ASSERT_NE(failed, messages.end());
    EXPECT_EQ(failed->error.domain(), pf::XMLParser::kErrorDomain);
    EXPECT_EQ(failed->thread, std::this_thread::get_id());
}

TEST_F(GeoServiceTest, TheLocationIdentifierIsTheIdEntryOfAJSONObject) {
    struct Case {
        const char* body;
        std::optional<pf::Value> identifier;
        bool error;
    };
    // Valid JSON without a usable id, whether an object lacking the key or an array, gives no
    // identifier and no error. Only text that is not JSON, including an empty body, gives one.
    const std::vector<Case> cases = {
        {"{\"id\": 18228265}", pf::Value(std::int64_t{18228265}), false},
        {"{\"id\": \"18228265\"}", pf::Value("18228265"), false},  // taken as the value it is
        {"{\"lid\": 1}", std::nullopt, false},
        {"[18228265]", std::nullopt, false},
        {"not json", std::nullopt, true},
        {"", std::nullopt, true},
    };
    for (const Case& c : cases) {
        serveNextLocation(c.body);
        Outcome<std::optional<pf::Value>, pf::Error> outcome;
        service->locationIDForLongitude(13.38f, 52.53f, outcome.receiver());
        ASSERT_TRUE(outcome.wait()) << c.body;
        EXPECT_TRUE(outcome.onMainThread);
        const auto& [identifier, error] = outcome.values;
        EXPECT_EQ(identifier, c.identifier) << c.body;
        EXPECT_EQ(static_cast<bool>(error), c.error) << c.body;
        if (c.error) {
            EXPECT_EQ(error.domain(), pf::JSON::kErrorDomain) << c.body;
        }
    }
}

TEST_F(GeoServiceTest, AZipCodeGivesTheDistinctCountriesOfItsPlaces) {
    serveSearch(fixtureText("zip-matches.xml"));
    Outcome<std::vector<std::int64_t>, pf::Error> outcome;
    service->countryIDsForZipCode("88131", outcome.receiver());
    ASSERT_TRUE(outcome.wait());
    // No hop to the main thread takes place here, unlike the other completions with a location
    // identifier or a place, so a caller must not assume one.
    EXPECT_FALSE(outcome.onMainThread);  // on the transfer's thread
    auto [countries, error] = outcome.values;
    EXPECT_FALSE(error);
    // The order of the countries is not part of the contract, so they are sorted before comparing.
    // The binding above is a copy, which leaves the recorded outcome unchanged.
    std::sort(countries.begin(), countries.end());
    EXPECT_EQ(countries, (std::vector<std::int64_t>{41, 43, 49}));
    // The zip code goes out as an ordinary name search, with the same limit and language
    // parameters.
    EXPECT_EQ(onlyRequest(), "/veltrano/SearchFeed.php?search=88131&limit=20&lang=de_DE");
}

TEST_F(GeoServiceTest, AShortZipCodeFailsAtOnceOnTheCallersThread) {
    // "Köl" has three characters but takes four bytes in UTF-8, and it is refused just like "123".
    for (const std::string code : {"", "123", "Köl"}) {
        bool called = false;
        // The lambda may capture the local flag by reference because it runs before
        // countryIDsForZipCode returns. The flag is checked right after the call without running
        // the main loop, so a delayed completion would fail the test.
        service->countryIDsForZipCode(code, [&](std::vector<std::int64_t> countries, pf::Error error) {
            called = true;
            EXPECT_TRUE(countries.empty());
            EXPECT_EQ(error.domain(), GeoService::kInvalidArgumentDomain);
            EXPECT_EQ(error.code(), 1313);
            EXPECT_EQ(*pf::find(error.userInfo(), "description"), pf::Value("provided String was to short"));
        });
        EXPECT_TRUE(called) << code;
    }
    // The argument is rejected before a request is built, so the server has seen nothing.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(GeoServiceTest, AZipCodeSearchThatFailsGivesNoCountriesAndTheError) {
    serveSearch("<broken");
    Outcome<std::vector<std::int64_t>, pf::Error> outcome;
    service->countryIDsForZipCode("88131", outcome.receiver());
    ASSERT_TRUE(outcome.wait());
    // The list is not optional, so an empty one stands for both failure and no match; the error
    // tells them apart.
    EXPECT_TRUE(std::get<0>(outcome.values).empty());
    EXPECT_EQ(std::get<1>(outcome.values).domain(), pf::XMLParser::kErrorDomain);
}

}  // namespace
