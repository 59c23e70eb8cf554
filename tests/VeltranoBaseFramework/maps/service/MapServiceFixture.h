#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServiceDelegate.h"

namespace testsupport {

// A map service whose delegate answers as the application's map screen does (an empty path, the
// language, locale, product id and version "3.0"), against a fixture server that answers
// MapService.php by method with the bodies the test sets.
class MapServiceFixture : public ::testing::Test {
protected:
    using Message = TestServiceDelegate::Message;
    using FramesBody = std::function<std::string(const std::string& parameter, const std::string& pressureLevel)>;

    // Delegate messages, as the delegate records their names.
    static constexpr const char* kMenuDone = "service:didFinishDownloadWithResult:";
    static constexpr const char* kGribDone = "service:didFinishGribMenuDownloadWithResult:";
    static constexpr const char* kWindow = "service:didFinishProductionDownloadWithResult:parameter:";
    static constexpr const char* kDicts = "service:didFinishProductionDownloadWithDicts:parameter:";
    static constexpr const char* kNotNeeded = "downloadNotNeededForService:";
    static constexpr const char* kComplete = "downloadCompleteForService:";
    static constexpr const char* kFailed = "downloadFailedForService:withError:";

    MapServiceFixture();
    ~MapServiceFixture() override;

    void setMenuBody(std::string body);
    void setGribMenuBody(std::string body);
    void setFramesBody(FramesBody body);
    // Answers every request of `method` with `answer` (status, body) instead of the body set for it.
    void setMethodAnswer(const std::string& method, FixtureServer::Answer answer);

    // The requests of one method, in arrival order.
    std::vector<FixtureServer::Request> requestsFor(const std::string& method) const;
    // Turns the main loop until the delegate has `count` messages of that name.
    bool waitFor(const std::string& name, std::size_t count = 1);
    // Turns the main loop until the server has answered `count` requests of `method` and the
    // delegate has heard of them; then until idle.
    bool waitForRequests(const std::string& method, std::size_t count);
    std::vector<Message> messagesNamed(const std::string& name) const;

    // A frame list of `count` frames, five minutes apart from `first`, in shuffled document order.
    static std::string frameList(const std::string& parameter, std::size_t count, pf::Date first,
                                 const std::string& height = "");
    static std::string fixtureText(const std::string& name);

private:
    FixtureServer::Answer answer(const FixtureServer::Request& request);

    // Declared before the server: its threads read them until it has stopped.
    mutable std::mutex mutex_;
    std::string menuBody_;
    std::string gribMenuBody_;
    FramesBody framesBody_;
    std::map<std::string, FixtureServer::Answer> methodAnswers_;

protected:
    TestEnvironment env;
    FixtureServer server;
    std::shared_ptr<TestServiceDelegate> delegate;
    std::shared_ptr<vbase::MapService> service;
};

}  // namespace testsupport
