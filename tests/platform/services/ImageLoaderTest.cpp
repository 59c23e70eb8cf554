/*
 * Runs the shared image loader against a local fixture server and records which callbacks each
 * load hears, in what order and on which thread. A load's callbacks write into its LoadRecord
 * while the main run loop turns, and the tests wait on the record's done flag before they look at
 * the rest. The number of requests the server saw then tells whether an image came from the
 * network, from memory or from a request shared with another load.
 */
#include "platform/services/ImageLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "tests/platform/services/ClosingAnswer.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Gate.h"
#include "tests/support/TestEnvironment.h"

namespace {

using servicetest::closing;
using testsupport::FixtureServer;
using Source = pf::ImageLoader::Source;

// What one load's callbacks heard, in order.
struct LoadRecord {
    std::vector<std::string> events;
    pf::Error error;
    std::shared_ptr<const pf::Image> image;
    Source source = Source::None;
    // Turns false at the first callback off the main thread and stays false, so one check at the
    // end covers them all.
    bool onMainThread = true;
    bool done = false;

    // The callbacks hold this, so the record must outlive the load and keep its address until the
    // load has completed.
    pf::ImageLoader::Callbacks callbacks() {
        return {
            [this](std::shared_ptr<const pf::Image>, Source) { note("cached"); },
            [this](bool cachedImageExisted) { note(cachedImageExisted ? "sending (had cached)" : "sending"); },
            [this](pf::Error e, std::shared_ptr<const pf::Image> i, Source s) {
                note("completed");
                error = std::move(e);
                image = std::move(i);
                source = s;
                // Set last, so that a wait which sees it finds error, image and source already
                // filled in.
                done = true;
            },
        };
    }

private:
    void note(const char* event) {
        events.emplace_back(event);
        onMainThread = onMainThread && pf::RunLoop::isMainThread();
    }
};

FixtureServer::Answer picture(const std::string& fixture) {
    // The fixture must exist, since the result is dereferenced without a check.
    const auto bytes = pf::FileManager::defaultManager().readFile(testsupport::TestEnvironment::fixture("images/" + fixture));
    return closing({.body = std::string(bytes->begin(), bytes->end()), .contentType = "image/png"});
}

class ImageLoaderTest : public ::testing::Test {
protected:
    ImageLoaderTest() {
        // The loader is shared between tests and one of them turns the memory cache off, so it is
        // turned on again for each test.
        loader.setUsesMemoryCache(true);
        server.answer("/rgb.png", picture("rgb.png"));
        server.answer("/rgb.jpg", picture("rgb.jpg"));
        server.answer("/text.png", closing({.body = "not a picture", .contentType = "image/png"}));
        server.answer("/missing.png", closing({.status = 404, .body = "missing"}));
    }

    LoadRecord& load(const std::string& path) {
        // Held by pointer: the vector may move its elements as it grows, while the callbacks and
        // the returned reference need the record to stay put.
        records.push_back(std::make_unique<LoadRecord>());
        loader.load(server.url(path), records.back()->callbacks());
        return *records.back();
    }
    static bool wait(const std::vector<LoadRecord*>& loads) {
        // Turns the main run loop until each of the given loads has completed. The tests assert
        // the result, so that a load which never ends fails there and not in the checks after it.
        return pf::RunLoop::main().runUntil([&] {
            for (const LoadRecord* record : loads) {
                if (!record->done) return false;
            }
            return true;
        });
    }

    // Members are destroyed in reverse order: the records go first, then the server, and the
    // environment last.
    testsupport::TestEnvironment environment;
    FixtureServer server;
    pf::ImageLoader& loader = pf::ImageLoader::sharedLoader();
    std::vector<std::unique_ptr<LoadRecord>> records;
};

TEST_F(ImageLoaderTest, TwoLoadsOfOneAddressMakeOneRequestTheSecondFromMemory) {
    LoadRecord& first = load("/rgb.png");
    ASSERT_TRUE(wait({&first}));
    EXPECT_EQ(first.events, (std::vector<std::string>{"sending", "completed"}));
    EXPECT_FALSE(first.error);
    ASSERT_TRUE(first.image);
    EXPECT_EQ(first.image->width(), 3);
    EXPECT_EQ(first.source, Source::Network);
    // Pins the number itself, so that reordering the enumerators shows up here.
    EXPECT_EQ(static_cast<int>(first.source), 4);

    LoadRecord& second = load("/rgb.png");
    ASSERT_TRUE(wait({&second}));
    EXPECT_EQ(second.events, (std::vector<std::string>{"cached", "completed"}));
    EXPECT_EQ(second.source, Source::MemoryCache);
    // Compares the pointers: the second load gets the very same image object, not an equal copy.
    EXPECT_EQ(second.image, first.image);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(first.onMainThread && second.onMainThread);
}

TEST_F(ImageLoaderTest, LoadsWhileTheRequestRunsShareIt) {
    // Held until both loads were asked for, so the second finds the first still running.
    testsupport::Gate held;
    server.answerOnceOpen("/slow.png", picture("rgba.png"), held);
    LoadRecord& a = load("/slow.png");
    LoadRecord& b = load("/slow.png");
    held.open();
    ASSERT_TRUE(wait({&a, &b}));
    EXPECT_EQ(server.requests().size(), 1u);
    // The second load hears "sending" as well, although it adds no request of its own.
    EXPECT_EQ(b.events, (std::vector<std::string>{"sending", "completed"}));
    EXPECT_EQ(a.source, Source::Network);
    EXPECT_EQ(b.source, Source::Network);
    EXPECT_EQ(a.image, b.image);
}

TEST_F(ImageLoaderTest, WithoutTheMemoryCacheEveryLoadAsksTheServer) {
    loader.setUsesMemoryCache(false);
    LoadRecord& first = load("/rgb.jpg");
    ASSERT_TRUE(wait({&first}));
    LoadRecord& second = load("/rgb.jpg");
    ASSERT_TRUE(wait({&second}));
    // The second load would be answered from memory if the switch were ignored; with the cache off
    // nothing is put into it either.
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(second.source, Source::Network);
    EXPECT_EQ(loader.memoryCache().count(), 0u);
}

TEST_F(ImageLoaderTest, AnswersThatAreNoPictureFailAndCacheNothing) {
    struct Case {
        const char* path;
        std::int64_t code;
    };
    // A body that does not decode and a failing HTTP status are told apart by their error codes.
    const Case cases[] = {{"/text.png", pf::ImageLoader::kNotAPicture}, {"/missing.png", pf::ImageLoader::kHTTPStatus}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A single attempt could not show whether a failure is remembered; two paths with two
        // attempts each give the four requests counted below.
        for (int attempt = 0; attempt < 2; ++attempt) {
            LoadRecord& failed = load(c.path);
            ASSERT_TRUE(wait({&failed}));
            EXPECT_EQ(failed.error, pf::Error(pf::ImageLoader::kErrorDomain, c.code));
            EXPECT_FALSE(failed.image);
            EXPECT_EQ(failed.source, Source::None);
        }
    }
    EXPECT_EQ(server.requests().size(), 4u);  // nothing was cached, so each attempt asked again
    EXPECT_EQ(loader.memoryCache().count(), 0u);
}

}  // namespace
