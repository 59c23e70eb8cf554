#include "tests/support/TestEnvironment.h"

#include <atomic>
#include <unistd.h>

#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WorkerPool.h"

#include <chrono>
#include <iostream>

namespace testsupport {

struct TestEnvironment::Saved {
    std::shared_ptr<pf::Clock> clock;
    std::string locale, localization, zone, bundle;
    std::filesystem::path sandbox, resources;
};

namespace {

std::filesystem::path makeSandbox() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("veltrano-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Work a test started must end before its sandbox and settings go, and before the process exits
// under it: the background jobs, and what the main queue still holds (a failure the device
// reports a turn later, a notice posted once a job is done), which would otherwise run in the
// next test, on that test's clock and sandbox. Work on the queue may start more of either.
void finishWork() {
    constexpr auto kGiveUp = std::chrono::seconds(60);
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        if (!pf::WorkerPool::shared().waitUntilIdle(kGiveUp)) {
            std::cerr << "test environment: background work still running after 60 s\n";
            return;
        }
        if (!pf::RunLoop::isMainThread() || pf::RunLoop::main().runUntilIdle() == 0) return;
    }
    std::cerr << "test environment: the main queue was still busy after " << kRounds << " rounds\n";
}

}  // namespace

TestEnvironment::TestEnvironment()
    : saved_(std::make_unique<Saved>()), clock_(std::make_shared<pf::VirtualClock>()), sandbox_(makeSandbox()) {
    pf::Environment& env = pf::Environment::current();
    *saved_ = Saved{env.clockPtr(),           env.localeIdentifier(), env.preferredLocalization(),
                    env.defaultTimeZoneName(), env.mainBundleIdentifier(), env.sandboxRoot(),
                    env.resourceRoot()};
    env.setClock(clock_);
    env.setLocaleIdentifier("en_US");
    env.setPreferredLocalization("en");
    env.setDefaultTimeZoneName("Europe/Berlin");
    env.setMainBundleIdentifier("de.orvenna.veltrano");
    env.setSandboxRoot(sandbox_);
    env.setResourceRoot(VELTRANO_RESOURCE_ROOT);
}

TestEnvironment::~TestEnvironment() {
    finishWork();
    // Saves the user defaults waiting for the main loop, whose saves would otherwise run in a later
    // test's loop, or at exit into a sandbox gone by then.
    pf::UserDefaults::synchronizeAll();
    pf::Environment& env = pf::Environment::current();
    env.setClock(saved_->clock);
    env.setLocaleIdentifier(saved_->locale);
    env.setPreferredLocalization(saved_->localization);
    env.setDefaultTimeZoneName(saved_->zone);
    env.setMainBundleIdentifier(saved_->bundle);
    env.setSandboxRoot(saved_->sandbox);
    env.setResourceRoot(saved_->resources);
    std::error_code ignored;
    std::filesystem::remove_all(sandbox_, ignored);
}

std::filesystem::path TestEnvironment::fixture(const std::string& relative) {
    return std::filesystem::path(VELTRANO_FIXTURES) / relative;
}

}  // namespace testsupport
