/*
 * Follows a picture file between the caches directory, a local HTTP server and the legacy player,
 * through ImageDescriptor and OVImageDownload. A test describes a picture, may place an aged file
 * for it in the cache, and then asks for the image: imageFromDisk returns what is on disk and
 * starts a download when the file is missing or, for a forecast kind, too old. The download writes
 * the file and then tells Player on the main thread, so the tests spin the main run loop before
 * they look at messages, file and loading state.
 */
#include "VeltranoBaseFramework/maps/legacy/OVImageDownload.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/protocols/OVImageDelegate.h"
#include "VeltranoBaseFramework/maps/legacy/ImageDescriptor.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FixtureServer;
using testsupport::TestEnvironment;
using vbase::ImageDescriptor;
using vbase::OVImageDownload;

std::string fixtureBytes(const std::string& name) {
    std::ifstream in(TestEnvironment::fixture(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

pf::Data dataOf(const std::string& text) { return pf::Data(text.begin(), text.end()); }

// The legacy player: hears of downloads on the main thread.
class Player : public pf::Object, public vbase::OVImageDelegate {
public:
    void connectionDidFinishLoading(const OVImageDownload& download) override { record("finished", download); }
    void connectionDidFail(const OVImageDownload& download) override { record("failed", download); }

    std::vector<std::string> heard() const {
        std::lock_guard lock(mutex_);
        return heard_;
    }
    bool allOnMainThread() const {
        std::lock_guard lock(mutex_);
        return allOnMainThread_;
    }
    // Whether the written file was there when the player was told.
    bool sawFile() const {
        std::lock_guard lock(mutex_);
        return sawFile_;
    }

private:
    // allOnMainThread_ stays false after a single message on another thread, whereas sawFile_
    // speaks only of the latest message.
    void record(const char* what, const OVImageDownload& download) {
        std::lock_guard lock(mutex_);
        heard_.push_back(what);
        allOnMainThread_ = allOnMainThread_ && pf::RunLoop::isMainThread();
        sawFile_ = !download.path().empty() && fs::exists(download.path());
    }

    mutable std::mutex mutex_;
    std::vector<std::string> heard_;
    bool allOnMainThread_ = true;
    bool sawFile_ = false;
};

// Read during static initialisation, before a test and its TestEnvironment exist. The two pictures
// have different bytes, so a test can tell which of them lies on disk.
const std::string kPNG = fixtureBytes("images/rgb.png");
const std::string kOtherPNG = fixtureBytes("images/rgba.png");

class PictureFileTest : public ::testing::Test {
protected:
    // The descriptor gets whichever player is current, so a test that replaces the player must do
    // so before calling this.
    std::shared_ptr<ImageDescriptor> picture(const std::string& type, const std::string& name = "r_1200.png",
                                             const std::string& area = "DE") {
        auto p = std::make_shared<ImageDescriptor>();
        p->setArea(area);
        p->setImgtype(type);
        p->setName(name);
        p->setBaseUrl(server.url("/pics"));
        p->setDelegate(player);
        return p;
    }

    // Builds the expected path without asking ImageDescriptor::filePath, so the two can be
    // compared. With the default name and area, kind radar gives player/DE/radar/r_1200.png below
    // the caches directory.
    fs::path fileOf(const ImageDescriptor& p) {
        return pf::FileManager::defaultManager().cachesDirectory() / "player" / p.area() / p.imgtype() / p.name();
    }

    // A file written `age` seconds ago.
    void cache(const ImageDescriptor& p, const std::string& bytes, double age = 0) {
        const fs::path file = fileOf(p);
        const pf::FileManager& files = pf::FileManager::defaultManager();
        // The file calls give something that is false on success, hence ASSERT_FALSE.
        ASSERT_FALSE(files.createDirectory(file.parent_path(), true));
        ASSERT_FALSE(files.writeAtomically(file, dataOf(bytes)));
        // Has to follow the write, which would set a new modification time. The age is counted
        // back from the test clock, so 400 puts the file 400 seconds before its present.
        ASSERT_FALSE(files.setModificationDate(file, env.clock().now().dateByAddingTimeInterval(-age)));
    }

    std::string contentsOf(const ImageDescriptor& p) {
        std::ifstream in(fileOf(p), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Waits up to 10 seconds for at least this many messages, then lets the loop run dry, so that
    // a surplus message is recorded too and shows up when heard() is compared.
    void waitForPlayer(std::size_t messages = 1) {
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return player->heard().size() >= messages; }, 10));
        pf::RunLoop::main().runUntilIdle();
    }

    TestEnvironment env;
    FixtureServer server;
    std::shared_ptr<Player> player = std::make_shared<Player>();
};

TEST_F(PictureFileTest, APictureLiesBelowPlayerAreaAndKindAndComesFromItsBaseAddress) {
    const auto p = picture("radar");
    EXPECT_EQ(p->filePath(), fileOf(*p));
    EXPECT_EQ(p->URLForNetDownload(), server.url("/pics/r_1200.png"));
}

TEST_F(PictureFileTest, AMissingPictureIsFetchedWrittenAndThenRead) {
    server.answer("/pics/r_1200.png", FixtureServer::Answer{.body = kPNG, .contentType = "image/png"});
    const auto p = picture("radar");
    EXPECT_TRUE(p->needsDownload());

    // The first call finds no file and returns nothing, but it starts the download. While that
    // runs, needsDownload answers false although the file is still missing.
    EXPECT_FALSE(p->imageFromDisk());
    EXPECT_TRUE(p->isLoadingFromNet());
    EXPECT_FALSE(p->needsDownload());
    waitForPlayer();

    EXPECT_EQ(player->heard(), (std::vector<std::string>{"finished"}));
    EXPECT_TRUE(player->allOnMainThread());
    EXPECT_TRUE(player->sawFile());
    EXPECT_EQ(contentsOf(*p), kPNG);
    // The same call as before now reads the written file and starts no further download.
    const std::shared_ptr<pf::Image> image = p->imageFromDisk();
    ASSERT_TRUE(image);
    EXPECT_GT(image->width(), 0);
    EXPECT_FALSE(p->isLoadingFromNet());
}

TEST_F(PictureFileTest, AnObservedPictureOnDiskIsNeverFetchedAgain) {
    const auto p = picture("radar");
    // 100000 seconds is more than a day and far beyond the five minutes allowed to a forecast
    // picture; for the kind radar the age has no effect.
    cache(*p, kPNG, 100000);

    OVImageDownload::downloadWithImageDescriptor(*p, player);
    EXPECT_TRUE(p->imageFromDisk());
    pf::RunLoop::main().runUntilIdle();

    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(player->heard().empty());
    EXPECT_FALSE(p->needsDownload());
}

TEST_F(PictureFileTest, AForecastPictureIsFetchedAgainOnceItIsFiveMinutesOld) {
    server.answer("/pics/r_1200.png", FixtureServer::Answer{.body = kOtherPNG});
    const auto young = picture("progradar");
    // The limit is 300 seconds: 100 stays below it, 400 goes beyond it. The two kinds put the
    // files in different directories although name and address are the same.
    cache(*young, kPNG, 100);
    OVImageDownload::downloadWithImageDescriptor(*young, player);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(server.requests().empty());

    const auto old = picture("progprecradar");
    cache(*old, kPNG, 400);
    // The old picture is shown while the new one is fetched.
    const std::shared_ptr<pf::Image> shown = old->imageFromDisk();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->layout(), pf::Image::PixelLayout::RGB8);
    waitForPlayer();

    // One request in all: none for the young picture, one for the old.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(contentsOf(*old), kOtherPNG);
}

TEST_F(PictureFileTest, AFailedTransferWritesNothingAndLetsTheNextRequestTryAgain) {
    struct Case {
        const char* what;
        std::optional<FixtureServer::Answer> answer;  // none: nothing listens
    };
    const Case cases[] = {
        {"error page", FixtureServer::Answer{.status = 404, .body = "no such picture"}},
        {"empty answer", FixtureServer::Answer{.body = ""}},
        {"page that is no picture", FixtureServer::Answer{.body = "<html>maintenance</html>", .contentType = "text/html"}},
        {"cut-off picture", FixtureServer::Answer{.body = kPNG.substr(0, kPNG.size() / 2), .contentType = "image/png"}},
        {"no connection", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEnvironment caseEnv;
        // Replaced before the pictures are made, since picture() hands on the current player, and
        // so that the messages of the previous case don't count.
        player = std::make_shared<Player>();
        if (c.answer) server.answer("/pics/r_1200.png", *c.answer);
        const std::string base = c.answer ? server.url("/pics") : "http://127.0.0.1:1/pics";
        const auto missing = picture("radar");
        missing->setBaseUrl(base);
        const auto stale = picture("progradar");
        stale->setBaseUrl(base);
        cache(*stale, kPNG, 400);

        // Both calls start a download, which is why two failures are waited for: one for the
        // missing file and one for the stale file, which is returned all the same.
        EXPECT_FALSE(missing->imageFromDisk());
        EXPECT_TRUE(stale->imageFromDisk());
        waitForPlayer(2);

        EXPECT_EQ(player->heard(), (std::vector<std::string>{"failed", "failed"}));
        // A failure leaves the disk as it was: no file for the missing picture, the old bytes for
        // the stale one. This holds even for the half PNG, so a body must prove to be a picture
        // before it may replace anything.
        EXPECT_FALSE(fs::exists(fileOf(*missing)));
        EXPECT_EQ(contentsOf(*stale), kPNG);
        EXPECT_FALSE(missing->isLoadingFromNet());
        EXPECT_TRUE(missing->needsDownload());
    }
}

TEST_F(PictureFileTest, AFileThatIsNoPictureIsDeletedWhenRead) {
    const auto p = picture("radar");
    cache(*p, "<html>not a picture</html>");

    // Reading can change the cache: the call returns no image and removes the file as well.
    EXPECT_FALSE(p->imageFromDisk());
    EXPECT_FALSE(fs::exists(fileOf(*p)));
}

TEST_F(PictureFileTest, FeedTextsThatAreNoPlainPathComponentGiveNoFile) {
    struct Case {
        const char *area, *type, *name;
    };
    // Joined to player/DE/radar, the last name would climb three levels and leave the player
    // directory; ".." as the area would cancel the player level itself.
    const Case cases[] = {
        {"..", "radar", "r.png"}, {"DE", "a/b", "r.png"}, {"DE", "radar", ""}, {"DE", "radar", "."},
        {"", "radar", "r.png"},   {"DE", "radar", "../../../Documents/x.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.area) + " " + c.type + " " + c.name);
        player = std::make_shared<Player>();
        const auto p = picture(c.type, c.name, c.area);
        EXPECT_FALSE(p->filePath());
        // Without a path, the absence of a file does not count as a need to download, and
        // imageFromDisk starts nothing. The single message expected below therefore comes from
        // loadImageFromNet.
        EXPECT_FALSE(p->needsDownload());
        EXPECT_FALSE(p->imageFromDisk());
        // Asked for all the same, the download fails at once.
        p->loadImageFromNet();
        waitForPlayer();
        EXPECT_EQ(player->heard(), (std::vector<std::string>{"failed"}));
        EXPECT_FALSE(p->isLoadingFromNet());
    }
    // The failures came before a connection was made: no case reached the server.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(PictureFileTest, ADownloadFromAFeedDictionaryStoresTheFileWithoutADelegate) {
    server.answer("/sat/s.jpg", FixtureServer::Answer{.body = kPNG});
    // The path is put together from area, type and src, and the file name comes from src and not
    // from the address passed beside it.
    const auto download = OVImageDownload::downloadWithDictionary(
        pf::Dictionary{{"area", "eu"}, {"type", "satellit"}, {"src", "s.jpg"}}, server.url("/sat/s.jpg"));
    const fs::path file = pf::FileManager::defaultManager().cachesDirectory() / "player/eu/satellit/s.jpg";
    EXPECT_EQ(download->path(), file);
    EXPECT_EQ(download->root(), "player");

    // With no delegate to tell of the end, the test polls for the file itself.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return fs::exists(file); }, 10));
}

}  // namespace
