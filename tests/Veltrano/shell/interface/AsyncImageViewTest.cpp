/*
 * Tests an image view that loads its picture from an address, using a local fixture server. Two of
 * the pictures are held behind a gate, so a test can change or cancel the address while the load
 * is still running; settle() then opens the gate and runs the main loop until the view is idle.
 * The outcome is read from the image shown, the number of requests per path and the shared
 * loader's memory cache. Several cases follow a table cell that is reused for other rows.
 */
#include <gtest/gtest.h>

#include "Veltrano/shell/interface/AsyncImageView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ImageLoader.h"
#include "tests/platform/services/ClosingAnswer.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Gate.h"
#include "tests/support/TestEnvironment.h"

using app::AsyncImageView;
using testsupport::FixtureServer;

namespace {

FixtureServer::Answer picture(const std::string& fixture) {
    const auto bytes = pf::FileManager::defaultManager().readFile(testsupport::TestEnvironment::fixture("images/" + fixture));
    // Built from an iterator pair so that zero bytes in the PNG data are kept; a C string would
    // end at the first one.
    return servicetest::closing({.body = std::string(bytes->begin(), bytes->end()), .contentType = "image/png"});
}

class AsyncImageViewTest : public ::testing::Test {
protected:
    AsyncImageViewTest() {
        // Held until a test waits for the end of the load, so that the load still runs meanwhile.
        hold("rgb.png", held_);
        hold("grey.png", held_);
        // This picture and the 404 below are answered without waiting for the gate.
        server_.answer("/rgba.png", picture("rgba.png"));
        server_.answer("/missing.png", servicetest::closing({.status = 404, .body = "missing"}));
    }

    void hold(const std::string& fixture, const testsupport::Gate& gate) {
        server_.answerOnceOpen("/" + fixture, picture(fixture), gate);
    }
    // The result is false if the view is still loading when the wait ends, so callers assert it.
    bool settle(const AsyncImageView& view) {
        held_.open();
        return pf::RunLoop::main().runUntil([&] { return !view.isDownloading(); });
    }
    // Shows whether a picture came from the server or from memory, and whether a dropped address
    // was ever requested.
    std::size_t requestsFor(const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : server_.requests()) count += request.path == path ? 1 : 0;
        return count;
    }
    // The tests compare shared pointers, hence addresses, and so rely on Image::named() returning
    // the same object for the same name.
    static std::shared_ptr<const pf::Image> placeholder() {
        return pf::Image::named(AsyncImageView::kPlaceholderName, pf::Bundle::forDeliverable("Veltrano"));
    }

    testsupport::TestEnvironment env_;
    FixtureServer server_;
    testsupport::Gate held_;
};

}  // namespace

TEST_F(AsyncImageViewTest, APlaceholderShowsWhileTheRequestRunsThenThePicture) {
    AsyncImageView view({0, 0, 80, 60});
    EXPECT_TRUE(view.imageLoader().usesMemoryCache());
    EXPECT_FALSE(view.isDownloading());
    view.displayImageWithURL(server_.url("/rgb.png"));
    // Waited for, as the flag need not be set by the time displayImageWithURL() returns.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return view.isDownloading(); }));
    ASSERT_TRUE(view.image());
    EXPECT_EQ(view.image(), placeholder());
    // The same address again while it loads is ignored.
    view.displayImageWithURL(server_.url("/rgb.png"));
    ASSERT_TRUE(settle(view));
    ASSERT_TRUE(view.image());
    EXPECT_NE(view.image(), placeholder());
    EXPECT_EQ(view.image()->width(), 3);
    EXPECT_EQ(requestsFor("/rgb.png"), 1u);

    // A second view finds it in memory: no request, never downloading.
    AsyncImageView cached({0, 0, 80, 60});
    cached.displayImageWithURL(server_.url("/rgb.png"));
    bool everDownloading = false;
    pf::RunLoop::main().runUntil([&] {
        // Sampled each time the condition is evaluated, since a look at the end alone would miss a
        // short download.
        everDownloading = everDownloading || cached.isDownloading();
        return cached.image() != nullptr;
    });
    pf::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(everDownloading);
    // The second view shows the very object the first one loaded, not a newly decoded copy.
    EXPECT_EQ(cached.image(), view.image());
    EXPECT_EQ(requestsFor("/rgb.png"), 1u);
}

TEST_F(AsyncImageViewTest, AnotherAddressDuringALoadIsLoadedNextAndTheRunningResultDropped) {
    AsyncImageView view({0, 0, 80, 60});
    view.displayImageWithURL(server_.url("/rgb.png"));
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return view.isDownloading(); }));
    // A reused cell is configured for its new row.
    view.displayImageWithURL(server_.url("/rgba.png"));
    held_.open();
    // Both conditions are needed: the view could also be idle before the second load has begun.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return requestsFor("/rgba.png") == 1 && !view.isDownloading(); }));
    ASSERT_TRUE(view.image());
    const auto rgba = pf::ImageLoader::sharedLoader().memoryCache().object(server_.url("/rgba.png"));
    ASSERT_TRUE(rgba);
    // Comparing with the cached object proves that rgba.png is shown and that the late rgb.png did
    // not replace it.
    EXPECT_EQ(view.image(), *rgba);
    EXPECT_EQ(requestsFor("/rgb.png"), 1u);
}

TEST_F(AsyncImageViewTest, TheLastAddressAskedForIsTheOneShown) {
    // A cell reused for another row and then back at its first one before the picture came.
    AsyncImageView view({0, 0, 80, 60});
    view.displayImageWithURL(server_.url("/rgb.png"));
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return view.isDownloading(); }));
    view.displayImageWithURL(server_.url("/rgba.png"));
    // Going back to the address already loading also replaces the queued one, so the running load
    // is used: one request for rgb.png, none for rgba.png.
    view.displayImageWithURL(server_.url("/rgb.png"));
    ASSERT_TRUE(settle(view));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(view.isDownloading());
    const auto rgb = pf::ImageLoader::sharedLoader().memoryCache().object(server_.url("/rgb.png"));
    ASSERT_TRUE(rgb);
    EXPECT_EQ(view.image(), *rgb);
    EXPECT_EQ(requestsFor("/rgba.png"), 0u);
    EXPECT_EQ(requestsFor("/rgb.png"), 1u);
}

TEST_F(AsyncImageViewTest, ACancelledLoadNeverShowsItsPicture) {
    // A reused cell whose new row has no picture: the earlier row's download must not land in it.
    AsyncImageView view({0, 0, 80, 60});
    view.displayImageWithURL(server_.url("/rgb.png"));
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return view.isDownloading(); }));
    view.displayImageWithURL(server_.url("/rgba.png"));  // queued, then dropped with the running one
    view.cancelDownload();
    // Emptied by hand, so that a result arriving late would show up as an image that is not null.
    view.setImage(nullptr);
    ASSERT_TRUE(settle(view));
    // Drained once more to give a late result the chance to land before the checks.
    pf::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(view.image());
    EXPECT_EQ(requestsFor("/rgba.png"), 0u);

    // Cancelled and then asked for the same address again (back at its first row): shown after all.
    testsupport::Gate greyHeld;
    // settle() has already opened held_, so grey.png needs a closed gate of its own to be still
    // loading when it is cancelled.
    hold("grey.png", greyHeld);
    view.displayImageWithURL(server_.url("/grey.png"));
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return view.isDownloading(); }));
    view.cancelDownload();
    view.displayImageWithURL(server_.url("/grey.png"));
    greyHeld.open();
    ASSERT_TRUE(settle(view));
    pf::RunLoop::main().runUntilIdle();
    const auto grey = pf::ImageLoader::sharedLoader().memoryCache().object(server_.url("/grey.png"));
    ASSERT_TRUE(grey);
    EXPECT_EQ(view.image(), *grey);

    // With nothing running, cancelling changes nothing: the next load shows its picture.
    view.cancelDownload();
    view.displayImageWithURL(server_.url("/rgba.png"));
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return requestsFor("/rgba.png") == 1 && !view.isDownloading(); }));
    pf::RunLoop::main().runUntilIdle();
    const auto rgba = pf::ImageLoader::sharedLoader().memoryCache().object(server_.url("/rgba.png"));
    ASSERT_TRUE(rgba);
    EXPECT_EQ(view.image(), *rgba);
}

TEST_F(AsyncImageViewTest, AFailedLoadKeepsWhatIsShown) {
    AsyncImageView view({0, 0, 80, 60});
    view.displayImageWithURL(server_.url("/missing.png"));
    // The request is awaited first, because a view whose load has not begun is idle too and
    // settle() could return too early.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return requestsFor("/missing.png") == 1; }));
    ASSERT_TRUE(settle(view));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(view.image(), placeholder());
    EXPECT_FALSE(view.isDownloading());

    held_.open();
    view.displayImageWithURL(server_.url("/grey.png"));
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return requestsFor("/grey.png") == 1 && !view.isDownloading(); }));
    pf::RunLoop::main().runUntilIdle();
    const auto grey = view.image();
    ASSERT_TRUE(grey);
    EXPECT_NE(grey, placeholder());
    server_.answer("/grey.png", servicetest::closing({.status = 500, .body = "gone"}));
    // Switching the memory cache off and on empties it, as the second request below shows.
    // Otherwise grey.png would come from memory and the 500 would never be met.
    view.imageLoader().setUsesMemoryCache(false);
    view.imageLoader().setUsesMemoryCache(true);
    view.displayImageWithURL(server_.url("/grey.png"));
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return requestsFor("/grey.png") == 2; }));
    // The grey picture shown earlier does not come back: the placeholder took its place for the
    // new load, and the failure leaves it there.
    ASSERT_TRUE(settle(view));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(view.image(), placeholder()) << "no cached picture: the placeholder stays after the failure";
}
