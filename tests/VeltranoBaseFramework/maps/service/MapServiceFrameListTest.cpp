/*
 * Exercises the frame lists of map layers: downloading them, keeping them in the shared cache, and
 * handing them out through delegate messages or a completion block. A request first looks in the
 * cache, then checks the set of layers already being downloaded, and only then asks the fixture
 * server. Tests reach into sharedState() to plant marks and cached lists that would otherwise need
 * a second caller. Ages are produced by advancing the environment's clock, and delegate messages
 * are awaited by turning the main loop, so a test that expects one has to run that loop.
 */
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>

#include "VeltranoBaseFramework/maps/service/MapCacheEntry.h"
#include "VeltranoBaseFramework/maps/frames/MapFrameListKeys.h"
#include "VeltranoBaseFramework/maps/frames/OVMapDownloadAlreadyInProgressException.h"
#include "VeltranoBaseFramework/maps/frames/ProductionFeedParser.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "tests/VeltranoBaseFramework/maps/service/MapServiceFixture.h"

namespace {

using testsupport::MapServiceFixture;

constexpr const char* kFrames = "getDtgsForParameter";

// Base time of the generated lists, in seconds since 1970. Frames follow every 300 s, so
// frameTime(4) is this date plus 1200 s.
const pf::Date kFirst(1767225600);

// Records one answer of the block form. The block may run on a download thread while the test
// thread polls, so the fields are written under the mutex. It captures this object's address,
// which means the object has to outlive the request.
struct FramesCall {
    std::mutex mutex;
    bool done = false;
    std::optional<pf::Array> frames;
    pf::Error error;
    std::thread::id thread;

    vbase::MapService::FramesCompletion block() {
        return [this](std::optional<pf::Array> f, pf::Error e) {
            std::lock_guard lock(mutex);
            frames = std::move(f);
            error = std::move(e);
            thread = std::this_thread::get_id();
            done = true;
        };
    }
    // Turns the main loop for up to 15 s instead of blocking, so work posted to that loop can
    // still run. Once done has been seen under the lock, the other fields may be read without it,
    // because the block wrote them in the same locked section.
    bool wait() {
        return pf::RunLoop::main().runUntil(
            [this] {
                std::lock_guard lock(mutex);
                return done;
            },
            15.0);
    }
};

class MapServiceFrameListTest : public MapServiceFixture {
protected:
    // The count is captured by value, since the body function is kept and called later for each
    // request.
    void serveFrames(std::size_t count) {
        setFramesBody([count](const std::string& parameter, const std::string& level) {
            return frameList(parameter, count, kFirst, level);
        });
    }
    // One download by delegate, to its end.
    void download(const std::string& layer, bool force = false) {
        // Counted before the request, so that messages from earlier downloads cannot satisfy the
        // wait.
        const std::size_t before = delegate->count(kDicts);
        service->startMapParameterProductionFeedDownload(layer, force);
        ASSERT_TRUE(waitFor(kDicts, before + 1));
        pf::RunLoop::main().runUntilIdle();
    }
    static pf::Date frameTime(std::size_t index) {
        return pf::Date(kFirst.timeIntervalSince1970() + 300.0 * static_cast<double>(index));
    }
};

TEST_F(MapServiceFrameListTest, WindowLacksTheNewestAndHoldsAtMostForty) {
    struct Case {
        std::size_t count;
        std::size_t firstInWindow;
        std::size_t windowLength;
    };
    // With more than forty frames the newest is left out and the forty before it are sent: of 45
    // frames (0 to 44) the window starts at 4 and ends at 43, of 41 it runs from 0 to 39. A list
    // of forty or fewer is sent whole, its newest frame included.
    const Case cases[] = {{45, 4, 40}, {41, 0, 40}, {40, 0, 40}, {3, 0, 3}};
    for (const Case& c : cases) {
        serveFrames(c.count);
        // Each case uses its own layer, as a second request for the same one would be answered
        // from the cache with the previous case's list.
        const std::string layer = "rad_" + std::to_string(c.count);
        download(layer);
        const auto window = messagesNamed(kWindow).back();
        const auto dicts = messagesNamed(kDicts).back();
        EXPECT_EQ(window.arguments[1].stringValue(), layer);
        EXPECT_EQ(dicts.arguments[1].stringValue(), layer);
        const pf::Array& times = *window.arguments[0].array();
        ASSERT_EQ(times.size(), c.windowLength) << c.count;
        EXPECT_EQ(times.front().dateValue(), frameTime(c.firstInWindow)) << c.count;
        const pf::Array& frames = *dicts.arguments[0].array();
        ASSERT_EQ(frames.size(), c.count) << c.count;
        // The dictionaries carry the whole list, not just the window, and in rising time order
        // although the server sent them shuffled.
        for (std::size_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(frames[i][vbase::MapDTGKey].dateValue(), frameTime(i)) << c.count << " frame " << i;
        }
    }
}

TEST_F(MapServiceFrameListTest, AListIsAnsweredFromTheCacheFor360Seconds) {
    download("rad_eu");
    EXPECT_EQ(delegate->count("downloadCompleteForService:"), 1u);
    struct Case {
        double advance;
        bool force;
        bool downloads;
    };
    // At 359 s the stored list still serves. Forcing at that same age skips the cache and
    // downloads. The last 361 s count from that forced download and pass the limit by one second.
    const Case cases[] = {{359, false, false}, {0, true, true}, {361, false, true}};
    for (const Case& c : cases) {
        env.clock().advance(c.advance);
        const std::size_t requests = requestsFor(kFrames).size();
        delegate->clear();
        service->startMapParameterProductionFeedDownload("rad_eu", c.force);
        if (!c.downloads) {
            // At once, on the caller's thread.
            EXPECT_EQ(delegate->names(), (std::vector<std::string>{kWindow, kDicts})) << c.advance;
            EXPECT_TRUE(service->fetchMapParameterProductionFromCacheForParameter("rad_eu"));
        } else {
            ASSERT_TRUE(waitFor(kDicts)) << c.advance;
        }
        // Delivers what is still pending, so that no late message lands in the log after the next
        // case has cleared it.
        pf::RunLoop::main().runUntilIdle();
        EXPECT_EQ(requestsFor(kFrames).size(), requests + (c.downloads ? 1 : 0)) << c.advance;
        // Each download stores anew, so the next case counts from it.
    }
    // The fetch method only reads the cache: an entry past its age counts as absent, and the
    // caller gets nothing.
    env.clock().advance(361);
    EXPECT_FALSE(service->fetchMapParameterProductionFromCacheForParameter("rad_eu"));
}

TEST_F(MapServiceFrameListTest, BlockFormAnswersFromTheCacheOrAfterTheDownload) {
    auto answers = delegate->answers();
    answers.productionCache = env.sandbox() / "Documents/frames/cache.plist";
    delegate->setAnswers(answers);
    serveFrames(5);
    FramesCall downloaded;
    service->startMapParameterProductionFeedDownload("sat_ir", downloaded.block());
    ASSERT_TRUE(downloaded.wait());
    EXPECT_NE(downloaded.thread, std::this_thread::get_id());
    ASSERT_TRUE(downloaded.frames);
    EXPECT_EQ(downloaded.frames->size(), 5u);
    EXPECT_FALSE(downloaded.error);
    // No delegate message goes with the block form.
    EXPECT_EQ(delegate->count(kDicts), 0u);
    // Read straight after the block's answer with no further wait, so the test relies on the file
    // being written before the block is called. The file is keyed by layer id.
    const auto written = pf::PropertyList::readFile(*answers.productionCache);
    ASSERT_TRUE(written);
    EXPECT_TRUE((*written)["sat_ir"].dictionary());

    FramesCall cached;
    service->startMapParameterProductionFeedDownload("sat_ir", cached.block());
    // Checked without waiting: a cached list has to reach the block inside the call itself.
    EXPECT_TRUE(cached.done);
    EXPECT_EQ(cached.thread, std::this_thread::get_id());
    EXPECT_EQ(cached.frames, downloaded.frames);
    EXPECT_EQ(requestsFor(kFrames).size(), 1u);
}

TEST_F(MapServiceFrameListTest, BrokenListReachesTheBlockWithItsErrorButIsNotStored) {
    setFramesBody([](const std::string& parameter, const std::string&) {
        // The text stops inside an attribute value, after the layer id has been read. The XML
        // parser therefore reports the error, and not the check for a missing layer.
        return "<m><MapParameterProductionFeed parameter=\"" + parameter + "\"><Time dtg=\"2026";
    });
    FramesCall call;
    service->startMapParameterProductionFeedDownload("rad_eu", call.block());
    ASSERT_TRUE(call.wait());
    // A parse error still gives the block a list, here an empty one, together with the error. A
    // caller has to look at the error and not only at whether a list came.
    ASSERT_TRUE(call.frames);
    EXPECT_TRUE(call.frames->empty());
    EXPECT_EQ(call.error.domain(), pf::XMLParser::kErrorDomain);
    EXPECT_FALSE(service->fetchMapParameterProductionFromCacheForParameter("rad_eu"));
    // The failure also removes the layer's mark, without which later requests for it would be
    // refused.
    EXPECT_FALSE(service->sharedState().downloadSet.contains("rad_eu"));
}

TEST_F(MapServiceFrameListTest, BlockFormRefusesALayerAnotherCallerIsStarting) {
    // Another caller holds the mark and its operation has ended without storing a list.
    service->sharedState().downloadSet.insert("rad_eu");
    FramesCall call;
    try {
        service->startMapParameterProductionFeedDownload("rad_eu", call.block());
        FAIL() << "no exception";
    } catch (const vbase::OVMapDownloadAlreadyInProgressException& e) {
        EXPECT_EQ(e.name(), "OVMapDownloadAlreadyInProgressException");
        EXPECT_EQ(e.reason(), "already downloading rad_eu");
    }
    // The exception replaces the answer: a refused block is not called.
    EXPECT_FALSE(call.done);

    // A delegate-form request for a marked layer is ignored, forced or not.
    service->startMapParameterProductionFeedDownload("rad_eu", true);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(requestsFor(kFrames).empty());
}

TEST_F(MapServiceFrameListTest, BlockFormWaitsForTheQueueThenAnswersFromTheCache) {
    // Opens the gate at the first look-up of the frame cache, which loads it.
    class FirstLookUpDelegate : public testsupport::TestServiceDelegate {
    public:
        using TestServiceDelegate::TestServiceDelegate;
        std::optional<std::filesystem::path> urlForProductionCacheOfService(const pf::Object& service) override {
            // A promise can be set only once and a second set_value() would throw, while the
            // service may ask for this path repeatedly.
            std::call_once(opened_, [this] { gate.set_value(); });
            return TestServiceDelegate::urlForProductionCacheOfService(service);
        }
        std::promise<void> gate;

    private:
        std::once_flag opened_;
    };
    auto lookUps = std::make_shared<FirstLookUpDelegate>(server.baseURL(), "");
    service->setServiceDelegate(lookUps);
    std::shared_future<void> lookedUp = lookUps->gate.get_future().share();

    // Another caller is starting the layer (it keeps its mark here); its list is stored before its
    // operation ends, once this caller has looked in the cache: normally it finds none and waits.
    service->sharedState().downloadSet.insert("rad_eu");
    // The operation holds its own reference to the service and a shared future, which can be
    // copied along with the closure.
    service->productionLoadingQueue().addOperation([service = service, lookedUp] {
        lookedUp.wait_for(std::chrono::seconds(15));  // bounded, so a changed look-up fails rather than hangs
        const std::string body = frameList("rad_eu", 3, kFirst);
        auto parser = std::make_shared<vbase::ProductionFeedParser>();
        parser->parseData(pf::Data(body.begin(), body.end()));
        vbase::MapLockedDictionary& cache = service->sharedState().productionCache;
        // The cache is shared state, so it is changed under its mutex. Its value is empty until
        // something has loaded it, hence the emplace before the entry is written.
        std::lock_guard lock(cache.mutex);
        if (!cache.value) cache.value.emplace();
        (*cache.value)["rad_eu"] = vbase::MapCacheEntry::make(pf::Value(parser->fullContentDict()));
    });
    FramesCall call;
    service->startMapParameterProductionFeedDownload("rad_eu", call.block());
    // The block form waited in the caller for the queue to drain and then looked in the cache
    // again, so the answer is there on return, on the calling thread.
    EXPECT_TRUE(call.done);
    EXPECT_EQ(call.thread, std::this_thread::get_id());
    ASSERT_TRUE(call.frames);
    EXPECT_EQ(call.frames->size(), 3u);
    EXPECT_FALSE(call.error);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(requestsFor(kFrames).empty());
}

TEST_F(MapServiceFrameListTest, ListWithoutLayerFailsAndAnyFailureClearsEveryMark) {
    setFramesBody([](const std::string&, const std::string&) { return std::string("<m><Time/></m>"); });
    // A mark unrelated to the failing layer; it shows that a failure empties the whole set and not
    // just its own entry.
    service->sharedState().downloadSet.insert("other");
    service->startMapParameterProductionFeedDownload("rad_eu");
    ASSERT_TRUE(waitFor(kFailed));
    const auto failure = messagesNamed(kFailed)[0];
    EXPECT_EQ(failure.error.domain(), vbase::ProductionFeedParser::kErrorDomain);
    EXPECT_EQ(failure.error.code(), vbase::ProductionFeedParser::kParameterNotSetError);
    EXPECT_TRUE(service->sharedState().downloadSet.empty());
    EXPECT_EQ(delegate->count(kDicts), 0u);
}

TEST_F(MapServiceFrameListTest, AReleasedServiceHearsNothingMore) {
    service->startMapParameterProductionFeedDownload("rad_eu");
    // Waits without turning the main loop, so that the first answer has not been delivered when
    // the service is replaced in the next step.
    service->productionLoadingQueue().waitUntilAllOperationsAreFinished();
    service = std::make_shared<vbase::MapService>();
    service->setServiceDelegate(delegate);
    // A later request of the new instance comes back after the earlier one.
    ASSERT_TRUE(waitForRequests(kFrames, 1));
    download("sat_ir");
    const auto dicts = messagesNamed(kDicts);
    // Only the second layer is reported: the first one's download had finished, but its service
    // was gone before the delegate could hear of it.
    ASSERT_EQ(dicts.size(), 1u);
    EXPECT_EQ(dicts[0].arguments[1].stringValue(), "sat_ir");
}

}  // namespace
