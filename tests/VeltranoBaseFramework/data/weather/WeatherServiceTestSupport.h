#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/records/Number.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/store/ManagedObjectContext.h"
#include "tests/VeltranoBaseFramework/data/weather/WeatherTestFixtures.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServiceDelegate.h"

namespace weatherservicetest {

// What one update's (or import's, or clean-up's) completion received.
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

// Every merge notice the service posts, as it arrived.
class MergeRecorder {
public:
    struct Notice {
        std::string type;
        std::int64_t uid = 0;
        const void* sender = nullptr;
        bool onMainThread = false;
    };

    MergeRecorder()
        : token_(pf::NotificationCenter::defaultCenter().addObserver(
              vbase::OVMeteoContextDidMergeNotification, nullptr, [this](const pf::Notification& notice) {
                  std::lock_guard lock(mutex_);
                  notices_.push_back({notice.userInfo.at(vbase::OVMeteoUpdatedTypeKey).stringValue().value_or(""),
                                      notice.userInfo.at(vbase::WeatherService::kUIDKey).integerValue().value_or(-1),
                                      notice.sender, pf::RunLoop::isMainThread()});
              })) {}

    std::vector<Notice> notices() const {
        std::lock_guard lock(mutex_);
        return notices_;
    }
    // "<type>:<uid>" per notice, in order, for compact comparisons.
    std::vector<std::string> summary() const {
        std::vector<std::string> lines;
        for (const Notice& notice : notices()) lines.push_back(notice.type + ":" + std::to_string(notice.uid));
        return lines;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        notices_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Notice> notices_;
    pf::NotificationToken token_;
};

// A record of location `uid` on `date`, inserted at `inserted`.
template <class Record>
std::shared_ptr<Record> insertRecord(pf::ManagedObjectContext& context, const char* entity, pf::Date date,
                                     pf::Date inserted, std::int64_t uid = kBerlin) {
    auto record = context.insertNewObject<Record>(entity);
    record->setUid(vbase::Number(uid));
    record->setDate(date);
    record->setInsertDtg(inserted);
    return record;
}

// A fresh sandbox whose shared weather service keeps its store in "<sandbox>/store", as the
// delegate answers; the test's thread is the main thread.
class WeatherServiceTest : public ::testing::Test {
protected:
    explicit WeatherServiceTest(std::string server = "http://127.0.0.1:9")
        : delegate(std::make_shared<testsupport::TestServiceDelegate>(std::move(server))) {
        pf::RunLoop::main();
        auto answers = delegate->answers();
        answers.persistentStorePath = storeFolder();
        delegate->setAnswers(answers);
        service().setServiceDelegate(delegate);
    }

    vbase::WeatherService& service() { return vbase::WeatherService::sharedManager(); }
    std::filesystem::path storeFolder() const { return env.sandbox() / "store"; }

    // Runs `change` in a private child of the service's parent context and saves it up to the
    // file, then lets the main queue merge and announce.
    void saveThroughParent(const std::function<void(pf::ManagedObjectContext&)>& change) {
        auto child = pf::ManagedObjectContext::create(pf::ManagedObjectContext::ConcurrencyType::PrivateQueue);
        child->setParentContext(service().parentMoc());
        child->performAndWait([&] {
            change(*child);
            ASSERT_FALSE(child->save());
        });
        auto parent = service().parentMoc();
        parent->performAndWait([&] { ASSERT_FALSE(parent->save()); });
        pf::RunLoop::main().runUntilIdle();
    }

    // Waits on the main loop for `done`, turning it meanwhile.
    static bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 15.0); }

    testsupport::TestEnvironment env;
    std::shared_ptr<testsupport::TestServiceDelegate> delegate;
    MergeRecorder merges;
};

}  // namespace weatherservicetest
