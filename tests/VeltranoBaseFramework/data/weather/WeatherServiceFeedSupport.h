#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "tests/VeltranoBaseFramework/data/weather/WeatherServiceTestSupport.h"
#include "tests/support/FixtureServer.h"

namespace weatherservicetest {

inline constexpr const char* kFeedPath = "/veltrano/WeatherServiceFeed.php";

// The fixture server, made before the service's delegate learns its address.
struct FeedServerHolder {
    testsupport::FixtureServer server;
};

// The shared service of a fresh sandbox with the fixture server as its host. The feed answers
// "small.xml" (a forecast expiring 900 s after the clock's start, its observation after 600 s)
// for mode "premium" and "observation.xml" for mode "observation", unless a test scripts it.
class WeatherServiceFeedTest : protected FeedServerHolder, public WeatherServiceTest {
protected:
    WeatherServiceFeedTest() : WeatherServiceTest(server.baseURL()) {
        answerFeed(fixtureAnswer);
        starts_ = pf::NotificationCenter::defaultCenter().addObserver(
            testsupport::TestServiceDelegate::kWeatherServiceDidStartDownloading, nullptr,
            [this](const pf::Notification&) { ++startNotices_; });
    }

    void answerFeed(testsupport::FixtureServer::Handler handler) { server.answer(kFeedPath, std::move(handler)); }
    void answerFeed(testsupport::FixtureServer::Answer answer) { server.answer(kFeedPath, std::move(answer)); }
    // The feed answers (with the fixtures, or with `answer`) only once `gate` opens, so the
    // downloads a test starts are still pending while it looks, however busy the machine.
    void answerFeedOnceOpen(const testsupport::Gate& gate) {
        answerFeed([wait = gate.waiter()](const testsupport::FixtureServer::Request& request) {
            wait();
            return fixtureAnswer(request);
        });
    }
    void answerFeedOnceOpen(const testsupport::Gate& gate, testsupport::FixtureServer::Answer answer) {
        server.answerOnceOpen(kFeedPath, std::move(answer), gate);
    }
    static testsupport::FixtureServer::Answer fixtureAnswer(const testsupport::FixtureServer::Request& request) {
        const bool observation = request.query.find("mode=observation") != std::string::npos;
        return testsupport::FixtureServer::Answer{.body = fixtureFeed(observation ? "observation.xml" : "small.xml"),
                                                  .contentType = "text/xml"};
    }

    std::size_t feedRequests() const { return server.requests().size(); }
    int startNotices() const { return startNotices_.load(); }

    // Waits until no download is pending and the main queue has run what the imports queued.
    bool settle() {
        const bool done = waitFor([this] { return service().pendingDownloadsCount() == 0; });
        drain();
        return done;
    }

    // Lets the download queue empty and the main queue run what it left there.
    void drain() {
        pf::RunLoop::main().runUntil([this] { return service().weatherDownloadQueue().operationCount() == 0; }, 5.0);
        pf::RunLoop::main().runUntilIdle();
    }

    // A forced forecast download that must succeed.
    void importForecast(std::shared_ptr<vbase::LocationResult> location = makeLocation(kBerlin)) {
        UpdateOutcome outcome;
        ASSERT_TRUE(service().updateWeatherFromServerForLocation(location, outcome.completion()));
        ASSERT_TRUE(waitFor([&] { return outcome.count() > 0; }));
        ASSERT_TRUE(outcome.success) << outcome.error.description();
        ASSERT_TRUE(settle());
    }

private:
    std::atomic<int> startNotices_{0};
    pf::NotificationToken starts_;
};

}  // namespace weatherservicetest
