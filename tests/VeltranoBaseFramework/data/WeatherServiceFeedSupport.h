#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/LocationResult.h"
#include "VeltranoBaseFramework/data/WeatherService.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "tests/VeltranoBaseFramework/data/WeatherServiceTestSupport.h"
#include "tests/support/FixtureServer.h"

namespace weatherservicetest {

inline constexpr std::int64_t kBerlin = 18228265;
inline constexpr const char* kFeedPath = "/veltrano/WeatherServiceFeed.php";

inline std::string fixtureFeed(const std::string& name) {
    const pf::Data data =
        pf::FileManager::defaultManager().readFile(testsupport::TestEnvironment::fixture("feeds/" + name)).value();
    return std::string(data.begin(), data.end());
}

// What one update's completion received.
struct UpdateOutcome {
    std::mutex mutex;
    int calls = 0;
    bool success = false;
    pf::Error error;
    bool onMainThread = false;

    vbase::WeatherService::Completion completion() {
        return [this](bool ok, const pf::Error& e) {
            std::lock_guard lock(mutex);
            ++calls;
            success = ok;
            error = e;
            onMainThread = pf::RunLoop::isMainThread();
        };
    }
    int count() {
        std::lock_guard lock(mutex);
        return calls;
    }
};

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
        answerFeed([](const testsupport::FixtureServer::Request& request) {
            const bool observation = request.query.find("mode=observation") != std::string::npos;
            return testsupport::FixtureServer::Answer{
                .body = fixtureFeed(observation ? "observation.xml" : "small.xml"), .contentType = "text/xml"};
        });
        starts_ = pf::NotificationCenter::defaultCenter().addObserver(
            testsupport::TestServiceDelegate::kWeatherServiceDidStartDownloading, nullptr,
            [this](const pf::Notification&) { ++startNotices_; });
    }

    void answerFeed(testsupport::FixtureServer::Handler handler) { server.answer(kFeedPath, std::move(handler)); }
    void answerFeed(testsupport::FixtureServer::Answer answer) { server.answer(kFeedPath, std::move(answer)); }

    std::size_t feedRequests() const { return server.requests().size(); }
    int startNotices() const { return startNotices_.load(); }

    // Waits until no download is pending and the main queue has run what the imports queued.
    bool settle() {
        const bool done = waitFor([this] { return service().pendingDownloadsCount() == 0; });
        pf::RunLoop::main().runUntil([this] { return service().weatherDownloadQueue().operationCount() == 0; }, 5.0);
        pf::RunLoop::main().runUntilIdle();
        return done;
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
