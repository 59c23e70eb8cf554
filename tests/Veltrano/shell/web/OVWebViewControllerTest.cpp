/*
 * Runs the web screens against a local fixture server and checks which of their views show, and
 * when, while a page loads, fails, or is left through a link. `page` builds a screen and gives it
 * its request before the view is loaded, since loading the view starts the page. Two kinds of
 * waiting follow: `waitForLoad` runs the loop until the server's answer is in, and `advance` moves
 * the loop's time so that the delayed view changes happen. The imprint screen is tested with the
 * same helpers, and the last test writes pictures of the finished screens.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/web/InfoViewController.h"
#include "Veltrano/shell/web/OVWebViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/web/WebView.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Gate.h"
#include "tests/support/TestEnvironment.h"

namespace {

using app::OVWebViewController;
using Status = app::OVWebViewController::Status;
using pf::RunLoop;
using testsupport::FixtureServer;

// Title and body go in as they are, so a body may hold markup, and a plain text with < or & has to
// come escaped.
std::string html(const std::string& title, const std::string& body = "") {
    return "<!DOCTYPE html><html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

class OVWebViewControllerTest : public ::testing::Test {
protected:
    // The nibs are registered before the test body runs, because `page` creates its screens by nib
    // name.
    OVWebViewControllerTest() {
        OVWebViewController::registerNibs();
        // The pages differ only in their title, such as "Page /a.html", and hold no links; tests
        // name the target in `tapLink` themselves.
        for (const char* page : {"/a.html", "/b.html", "/c.html"})
            server.answer(page, FixtureServer::Answer{.body = html(std::string("Page ") + page), .contentType = "text/html"});
    }

    // An empty path leaves the screen without a request. With `load` false the view is not loaded
    // yet, so the test can still change settings that are read when it loads.
    std::shared_ptr<OVWebViewController> page(const std::string& path, bool load = true) {
        auto screen = OVWebViewController::withNibName(OVWebViewController::kModalNibName);
        screen->setTitle("Help");
        if (!path.empty()) screen->setCurrentRequest(*pf::URL::parse(server.url(path)));
        if (load) screen->loadViewIfNeeded();
        return screen;
    }
    // Gives up after 15 seconds. The assertion leaves only this helper, so after a timeout the
    // test is marked as failed but runs on.
    static void waitForLoad(OVWebViewController& screen) {
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !screen.webView()->isLoading(); }, 15));
    }
    // The loop is drained after the step, so that work queued by the timers that came due is done
    // too.
    void advance(double seconds) {
        RunLoop::main().advance(seconds);
        RunLoop::main().runUntilIdle();
    }
    // The flag belongs to the shared application and not to a screen, so it can still be read
    // after the screen is gone.
    static bool networkActivity() { return pf::ui::Application::shared().isNetworkActivityIndicatorVisible(); }

    testsupport::TestEnvironment env;
    FixtureServer server;
};

TEST_F(OVWebViewControllerTest, ShowsLoadingUntilTheFirstPageFinishedAndItsStatusAFifthOfASecondLater) {
    auto screen = page("/a.html");
    EXPECT_EQ(screen->navItem().title(), "Help");
    // The loop has not run since the view was loaded, so these checks see the state that loading
    // the view sets by itself.
    EXPECT_EQ(screen->loadStatus(), Status::loading);
    EXPECT_FALSE(screen->loadingView()->isHidden());
    EXPECT_TRUE(screen->offlineView()->isHidden());
    EXPECT_TRUE(screen->activityView()->isAnimating());
    EXPECT_TRUE(networkActivity());
    EXPECT_EQ(screen->webView()->alpha(), 0);

    waitForLoad(*screen);
    // The end of a load acts in two stages: the status and the web view's alpha change at once,
    // the loading view and the activity indicators follow by timer.
    EXPECT_EQ(screen->loadStatus(), Status::loaded) << "stored at once";
    EXPECT_EQ(screen->webView()->alpha(), 1);
    EXPECT_FALSE(screen->loadingView()->isHidden()) << "shown 0.1 s later";
    // Two steps of 0.05 s: after the first the loading view still stands, after the second, 0.1 s
    // in all, it is gone.
    advance(0.05);
    EXPECT_FALSE(screen->loadingView()->isHidden());
    advance(0.05);
    EXPECT_TRUE(screen->loadingView()->isHidden());
    EXPECT_TRUE(screen->offlineView()->isHidden());
    EXPECT_FALSE(screen->activityView()->isAnimating());
    EXPECT_FALSE(networkActivity());
}

TEST_F(OVWebViewControllerTest, WithoutARequestTheOfflineViewShowsAtOnce) {
    // No request means no load, so the checks need no waiting.
    auto screen = page("");
    EXPECT_EQ(screen->loadStatus(), Status::unknown);
    EXPECT_FALSE(screen->offlineView()->isHidden());
    EXPECT_TRUE(screen->loadingView()->isHidden());
    EXPECT_TRUE(screen->segControl().isHidden());
}

TEST_F(OVWebViewControllerTest, AFailureWithinTheDelayStaysShownAndIsLogged) {
    auto screen = page("/a.html");
    waitForLoad(*screen);
    // Time does not move between the loads, so the delayed view change of a finished page is still
    // to come when the failing load begins.
    screen->webView()->tapLink("b.html");
    waitForLoad(*screen);
    EXPECT_EQ(screen->loadStatus(), Status::loaded);
    // Port 1 on the loopback has no listener: the load fails at once.
    screen->webView()->loadRequest(pf::URLRequest("http://127.0.0.1:1/x.html"));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return screen->loadStatus() == Status::failed; }, 15));
    EXPECT_FALSE(screen->offlineView()->isHidden());
    // Goes past the 0.1 s delay. A change left over from the finished pages would now hide the
    // offline view again.
    advance(0.2);
    EXPECT_EQ(screen->loadStatus(), Status::failed) << "the delayed loaded state gives way to the failure";
    EXPECT_FALSE(screen->offlineView()->isHidden());
    bool logged = false;
    // Both texts have to stand in the same line; finding them in two different lines does not
    // count.
    for (const std::string& line : pf::CrashReporter::shared().lines())
        logged |= line.find("webView(_:didFailLoadWithError:)") != std::string::npos &&
                  line.find("$ didFailLoadWithError ") != std::string::npos;
    EXPECT_TRUE(logged) << ::testing::PrintToString(pf::CrashReporter::shared().lines());
}

TEST_F(OVWebViewControllerTest, TheHistoryControlFollowsTheWebViewsHistory) {
    auto screen = page("/a.html");
    waitForLoad(*screen);
    // Goes past the delay, so the loading view is already hidden when the link is tapped and the
    // later check shows that it does not come back.
    advance(0.2);
    EXPECT_TRUE(screen->segControl().isHidden());
    EXPECT_EQ(screen->navItem().rightBarButtonItem(), nullptr);

    screen->webView()->tapLink("b.html");
    waitForLoad(*screen);
    ASSERT_NE(screen->navItem().rightBarButtonItem(), nullptr);
    // Compared by address: the bar button holds the screen's own control, not another one like it.
    EXPECT_EQ(screen->navItem().rightBarButtonItem()->customView().get(), &screen->segControl());
    EXPECT_FALSE(screen->segControl().isHidden());
    EXPECT_TRUE(screen->segControl().isEnabledForSegment(0));
    EXPECT_FALSE(screen->segControl().isEnabledForSegment(1));
    EXPECT_TRUE(screen->loadingView()->isHidden()) << "later navigations show no loading view";

    // Segment 0 goes back and segment 1 forward. The handler is called by hand with the control
    // whose selection was just set.
    screen->segControl().setSelectedSegmentIndex(0);
    screen->navClicked(screen->segControl());
    waitForLoad(*screen);
    EXPECT_FALSE(screen->segControl().isEnabledForSegment(0)) << "at the start of the history";
    EXPECT_TRUE(screen->segControl().isEnabledForSegment(1));
}

TEST_F(OVWebViewControllerTest, ExternalLinksLeaveOnlyWhileTheSwitchIsOn) {
    struct Case {
        bool on;
        std::string link;
        // The expected answer of the decision method: true lets the web view load the link itself.
        bool inPlace;
        // Whether the link is handed to the application to open. If this and `inPlace` are both
        // false, the link is dropped.
        bool outside;
    };
    // Same server as the page /a.html, so the link counts as internal although the path differs.
    const std::string here = server.url("/b.html");
    const Case cases[] = {
        {true, here, true, false},
        {true, "https://elsewhere.example/page", false, true},
        {true, "http://elsewhere.example/page", false, true},
        {true, "mailto:help@veltrano.example", false, true},
        // A page's link opens nothing else outside: neither files, nor the application's own
        // links, nor scripts.
        {true, "file:///etc/passwd", false, false},
        {true, "veltrano://?locationid=1", false, false},
        {true, "javascript:alert(1)", false, false},
        {false, "https://elsewhere.example/page", true, false},
        {false, "mailto:help@veltrano.example", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        auto screen = page("/a.html");
        screen->setOpenExternalLinksInSafari(c.on);
        // The shared application's list keeps growing from case to case, so only the difference is
        // compared.
        const std::size_t opened = pf::ui::Application::shared().urlsOpenedOutside().size();
        // The method is asked directly and its answer is not carried out, so no case contacts the
        // hosts named in the links.
        const auto answer = screen->shouldStartLoadWithRequest(*screen->webView(), pf::URLRequest(c.link),
                                                               pf::ui::WebViewNavigationType::LinkClicked);
        EXPECT_EQ(answer, c.inPlace);
        EXPECT_EQ(pf::ui::Application::shared().urlsOpenedOutside().size(), opened + (c.outside ? 1 : 0));
        EXPECT_EQ(screen->shouldStartLoadWithRequest(*screen->webView(), pf::URLRequest(c.link),
                                                     pf::ui::WebViewNavigationType::Other),
                  true)
            << "only tapped links leave";
        // Lets /a.html finish before this case's screen is released.
        waitForLoad(*screen);
    }
    // Without a request's host, links with a host leave and links without one stay.
    auto bare = page("");
    bare->setOpenExternalLinksInSafari(true);
    EXPECT_EQ(bare->shouldStartLoadWithRequest(*bare->webView(), pf::URLRequest("https://elsewhere.example/"),
                                               pf::ui::WebViewNavigationType::LinkClicked),
              false);
    // In the table a mail link left the screen, because the page had a host and the link had none.
    // Here neither has one, so the link counts as internal.
    EXPECT_EQ(bare->shouldStartLoadWithRequest(*bare->webView(), pf::URLRequest("mailto:a@b.example"),
                                               pf::ui::WebViewNavigationType::LinkClicked),
              true);
}

TEST_F(OVWebViewControllerTest, WithoutLoadingViewTheFirstFinishShowsThePageAtOnce) {
    // The view must not exist yet: the flag decides whether the loading view and its activity
    // indicator are there at all.
    auto screen = page("/a.html", false);
    screen->setHideLoadingView(true);
    screen->loadViewIfNeeded();
    EXPECT_EQ(screen->loadingView(), nullptr);
    EXPECT_EQ(screen->activityView(), nullptr);
    waitForLoad(*screen);
    EXPECT_EQ(screen->webView()->alpha(), 1);
    EXPECT_FALSE(networkActivity());

    // A failed load ends like a finished one: the network activity indicator goes off.
    screen->webView()->loadRequest(pf::URLRequest("http://127.0.0.1:1/x.html"));
    EXPECT_TRUE(networkActivity());
    waitForLoad(*screen);
    // Goes past the 0.1 s delay, so the check also covers an indicator that is switched off only
    // with the delayed view change.
    advance(0.2);
    EXPECT_FALSE(networkActivity());
}

TEST_F(OVWebViewControllerTest, ReleasingTheScreenStopsItsLoad) {
    // Held until the test ends, so the load still runs when the screen goes.
    testsupport::Gate held;
    server.answerOnceOpen("/slow.html", FixtureServer::Answer{.body = html("Slow"), .contentType = "text/html"}, held);
    auto screen = page("/slow.html");
    std::weak_ptr<pf::ui::WebView> web = screen->webView();
    EXPECT_TRUE(networkActivity());
    // Drops the test's reference while the server still holds back the answer, so the indicator
    // can go off only because the screen is released, not because the load ended.
    screen.reset();
    EXPECT_FALSE(networkActivity());
    // Delayed work left behind by the screen would run now, with the screen already gone.
    advance(1);
}

TEST(InfoViewControllerTest, VersionTexts) {
    struct Case {
        std::optional<pf::Dictionary> info;
        // The receipt's name, or none. Only "sandboxReceipt" adds BETA to the text.
        std::optional<std::string> receipt;
        std::string text;
    };
    const pf::Dictionary full{{"CFBundleShortVersionString", "3.2.1"}, {"CFBundleVersion", "457"}};
    const Case cases[] = {
        {full, "receipt", "3.2.1 (457)"},
        {full, "sandboxReceipt", "3.2.1 (457) BETA"},
        {full, std::nullopt, "3.2.1 (457)"},
        {pf::Dictionary{{"CFBundleVersion", "457"}}, std::nullopt, "- (457)"},
        {pf::Dictionary{{"CFBundleShortVersionString", 3}}, std::nullopt, "- (-)"},
        {std::nullopt, "sandboxReceipt", "??"},
    };
    for (const Case& c : cases) EXPECT_EQ(app::InfoViewController::versionText(c.info, c.receipt), c.text);
}

TEST_F(OVWebViewControllerTest, TheImprintPageLoadsItsAddressAndMakesRoomForItsFooter) {
    app::InfoViewController::registerInterface(server.url("/c.html"));
    auto imprint = app::InfoViewController::make(server.url("/c.html"));
    imprint->loadViewIfNeeded();
    ASSERT_TRUE(imprint->currentRequest());
    EXPECT_EQ(imprint->currentRequest()->url(), server.url("/c.html"));
    EXPECT_EQ(imprint->currentRequest()->timeoutInterval(), 60);
    EXPECT_EQ(imprint->title(), "Imprint");
    ASSERT_TRUE(imprint->version());
    EXPECT_NE(imprint->version()->text(), "");
    // The inset is checked only after a layout pass and the layout callback. A bottom inset as
    // high as the footer lets the end of the page scroll clear of it.
    imprint->view().layoutIfNeeded();
    imprint->viewDidLayoutSubviews();
    EXPECT_EQ(imprint->webView()->scrollView().contentInset().bottom, app::InfoViewController::kFooterHeight);
    waitForLoad(*imprint);

    // A text that is no address leaves the screen without a request, so nothing loads and there is
    // nothing to wait for.
    auto offline = app::InfoViewController::make("not an address");
    offline->loadViewIfNeeded();
    EXPECT_FALSE(offline->currentRequest());
    EXPECT_EQ(offline->loadStatus(), Status::unknown);
}

TEST_F(OVWebViewControllerTest, WritesTheLoadedOfflineAndImprintPagesForPeopleToLookAt) {
    const pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    using Device = pf::ui::testing::Gallery::Device;
    auto loaded = page("/a.html", false);
    auto navigation = std::make_shared<pf::ui::NavigationController>(loaded);
    // The callback lets the load finish and passes the 0.1 s delay, so that the picture shows the
    // page and not the loading view. A false result means success.
    EXPECT_FALSE(gallery.write(navigation, "web-loaded", Device::Phone, [&](pf::ui::Window&) {
        waitForLoad(*loaded);
        advance(0.2);
    }));
    auto offline = page("", false);
    offline->setTitle("Privacy Policy");
    // Needs no callback, because without a request the offline view stands as soon as the view is
    // loaded.
    EXPECT_FALSE(gallery.write(std::make_shared<pf::ui::NavigationController>(offline), "web-offline", Device::Phone));
    app::InfoViewController::registerInterface(server.url("/c.html"));
    auto imprint = app::InfoViewController::make(server.url("/c.html"));
    EXPECT_FALSE(gallery.write(std::make_shared<pf::ui::NavigationController>(imprint), "imprint", Device::Phone,
                               [&](pf::ui::Window&) {
                                   waitForLoad(*imprint);
                                   advance(0.2);
                               }));
}

}  // namespace
