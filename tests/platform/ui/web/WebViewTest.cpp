/*
 * Runs a web view against a local HTTP server and checks loading, history, refusal by the delegate
 * and dropped loads. A recorder set as the view's delegate writes each callback as a line of text,
 * and the tests compare those lines in order. The usual path is to start a load, run the main loop
 * until the recorder counts an end, then take the events, which empties the list for the next
 * step. A separate test feeds markup straight to the title reader, without a view or server.
 */
#include "platform/ui/web/WebView.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/net/URLError.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/web/HTMLDocumentTitle.h"
#include "platform/ui/web/WebViewDelegate.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Gate.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WorkDone.h"

namespace {

using pf::Rect;
using pf::RunLoop;
using pf::URLRequest;
using pf::ui::WebView;
using pf::ui::WebViewNavigationType;
using testsupport::FixtureServer;

// Both arguments go in unescaped, so a caller writes entities itself: the title "Page &amp;amp; B"
// is expected to read back as "Page & B".
std::string html(const std::string& title, const std::string& body = "") {
    return "<!DOCTYPE html><html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

const char* name(WebViewNavigationType type) {
    switch (type) {
        case WebViewNavigationType::LinkClicked: return "link";
        case WebViewNavigationType::BackForward: return "back/forward";
        case WebViewNavigationType::Reload: return "reload";
        case WebViewNavigationType::Other: return "other";
        default: return "form";
    }
}

// Writes down what it is asked and told, in order.
class Recorder : public pf::ui::WebViewDelegate {
public:
    // The question is written down before it is answered, so a refused load still leaves its
    // "should" line. An empty result gives no verdict, and the tests expect the load to go ahead;
    // only a host equal to refuseHost gets false.
    std::optional<bool> shouldStartLoadWithRequest(WebView&, const URLRequest& request,
                                                   WebViewNavigationType type) override {
        const std::string path = pf::URL::parse(request.url()).value().path();
        events.push_back(std::string("should ") + name(type) + " " + path);
        if (refuseHost && pf::URL::parse(request.url())->host() == *refuseHost) return false;
        return std::nullopt;
    }
    void webViewDidStartLoad(WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(WebView& view) override {
        events.push_back("finish " + view.pageTitle());
        ++ended;
    }
    void didFailLoadWithError(WebView&, const pf::Error& error) override {
        events.push_back("fail " + std::to_string(error.code()));
        ++ended;
    }

    std::vector<std::string> events;
    std::optional<std::string> refuseHost;
    // Raised by a finish and by a failure alike, so a wait ends either way. Taking the events does
    // not reset it.
    int ended = 0;
};

class WebViewTest : public ::testing::Test {
protected:
    WebViewTest() {
        server.answer("/a.html", {.body = html("Page A", "<a href=\"b.html\">B</a>"), .contentType = "text/html"});
        server.answer("/b.html", {.body = html("Page &amp; B"), .contentType = "text/html"});
        server.answer("/c.html", {.body = html("Page C"), .contentType = "text/html"});
        server.answer("/gone", {.status = 404, .body = html("Not Found"), .contentType = "text/html"});
        web->setDelegate(recorder);
    }
    // Runs the main loop until the load under way has ended.
    void waitForLoad() {
        // The count is read on entry, so only an end that comes during this call satisfies the
        // wait. Calling it with no load under way would run into the 15 limit and fail. The
        // assertion returns from this helper only; the test itself carries on.
        const int before = recorder->ended;
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->ended > before; }, 15));
    }
    std::vector<std::string> takeEvents() { return std::exchange(recorder->events, {}); }

    testsupport::TestEnvironment env;
    FixtureServer server;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    // Declared last, so the view is destroyed first, while its delegate and the server still
    // exist.
    std::shared_ptr<WebView> web = std::make_shared<WebView>(Rect{0, 0, 320, 240});
};

TEST_F(WebViewTest, FollowsLinksAndWalksItsHistoryBackAndForward) {
    web->loadRequest(URLRequest(server.url("/a.html")));
    EXPECT_TRUE(web->isLoading());
    waitForLoad();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"should other /a.html", "start", "finish Page A"}));
    EXPECT_FALSE(web->canGoBack());
    EXPECT_FALSE(web->canGoForward());

    // The link is relative and must be resolved against the page shown, giving /b.html on the same
    // server.
    web->tapLink("b.html");
    waitForLoad();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"should link /b.html", "start", "finish Page & B"}));
    EXPECT_EQ(web->pageURL(), server.url("/b.html"));
    EXPECT_TRUE(web->canGoBack());
    EXPECT_FALSE(web->canGoForward());

    web->goBack();
    waitForLoad();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"should back/forward /a.html", "start", "finish Page A"}));
    EXPECT_FALSE(web->canGoBack());
    EXPECT_TRUE(web->canGoForward());
    web->goForward();
    waitForLoad();
    EXPECT_EQ(web->pageTitle(), "Page & B");

    // A new page from an earlier one drops the pages ahead of it.
    web->goBack();
    waitForLoad();
    // The history holds A and B with A shown. Loading C from there must leave A and C, so nothing
    // lies ahead and one step back reaches A.
    web->tapLink("/c.html");
    waitForLoad();
    EXPECT_TRUE(web->canGoBack());
    EXPECT_FALSE(web->canGoForward());
    web->goBack();
    waitForLoad();
    EXPECT_EQ(web->pageTitle(), "Page A");
}

TEST_F(WebViewTest, AnErrorPageStillFinishesAndANetworkFailureKeepsThePageShown) {
    web->loadRequest(URLRequest(server.url("/gone")));
    waitForLoad();
    // A 404 is still an answer with a page, so it counts as a finish and not as a failure.
    EXPECT_EQ(takeEvents().back(), "finish Not Found");
    EXPECT_EQ(web->pageStatusCode(), 404);

    std::string closed;
    {
        // The inner server lives only to supply an address. Its URL is copied out, and after the
        // block nothing is expected to accept connections there.
        FixtureServer gone;
        closed = gone.url("/a.html");
    }
    web->loadRequest(URLRequest(closed));
    waitForLoad();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"should other /a.html", "start",
                                                      "fail " + std::to_string(pf::URLError::kCannotConnectToHost)}));
    // The failed load must neither replace the page shown nor add a history entry.
    EXPECT_EQ(web->pageTitle(), "Not Found");
    EXPECT_FALSE(web->canGoBack());
}

TEST_F(WebViewTest, TheDelegateMayKeepALinkFromLoading) {
    web->loadRequest(URLRequest(server.url("/a.html")));
    waitForLoad();
    takeEvents();
    // Set only after the first page has loaded, since that page comes from the same host and would
    // be refused too.
    recorder->refuseHost = "127.0.0.1";
    web->tapLink("b.html");
    // No loop step comes before this check: the refusal must take effect within the tap itself.
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"should link /b.html"});
    EXPECT_EQ(web->pageTitle(), "Page A");
    // The one request is for /a.html, so the refused link never reached the server.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(WebViewTest, ALoadDroppedForAnotherOrByTheViewGoingSaysNothing) {
    // The slow page is held until the load that replaced it, or the view, is gone; its late
    // answer is then let through, and once that work is over nothing more was said.
    const auto holdSlow = [&](const testsupport::Gate& gate) {
        server.answerOnceOpen("/slow", {.body = html("Slow"), .contentType = "text/html"}, gate);
    };
    testsupport::Gate replaced;
    holdSlow(replaced);
    web->loadRequest(URLRequest(server.url("/slow")));
    // Issued before the loop runs again, so the slow load is still open when this one takes its
    // place.
    web->loadRequest(URLRequest(server.url("/c.html")));
    waitForLoad();
    EXPECT_EQ(takeEvents().back(), "finish Page C");
    replaced.open();
    ASSERT_TRUE(testsupport::workDone());
    EXPECT_TRUE(takeEvents().empty());

    testsupport::Gate gone;
    // The slow answer is set up again with a new gate, because the first gate is already open.
    holdSlow(gone);
    web->loadRequest(URLRequest(server.url("/slow")));
    web.reset();
    gone.open();
    ASSERT_TRUE(testsupport::workDone());
    // The recorder outlives the view through the fixture's own pointer, so a late finish or
    // failure would show up here as an extra line.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"should other /slow", "start"}));
}

TEST_F(WebViewTest, ItsPictureShowsThePagesTitleAndAddress) {
    web->setScalesPageToFit(true);
    web->loadRequest(URLRequest(server.url("/a.html")));
    waitForLoad();
    EXPECT_TRUE(web->scalesPageToFit());
    web->layoutIfNeeded();
    EXPECT_EQ(web->scrollView().frame(), web->bounds());
    web->scrollView().setContentInset({0, 0, 40, 0});
    EXPECT_EQ(web->scrollView().contentInset(), (pf::EdgeInsets{0, 0, 40, 0}));
    const pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    EXPECT_FALSE(gallery.write(*web, "ui-web-view", 2));
}

TEST(HTMLDocumentTitleTest, ReadsTheFirstTitleOfToleratedMarkup) {
    struct Case {
        std::string html;
        std::optional<std::string> title;
    };
    // An empty optional means no title element, while an empty string means a title with nothing
    // in it. In the second case the outer blanks go and the line break with its spaces becomes one
    // space, giving "Wind & Waves". The third never closes its title, so the text runs to the end
    // of the input.
    const std::vector<Case> cases{
        {html("Forecast"), "Forecast"},
        {"<HTML><HEAD><TITLE>  Wind\n  &amp; Waves </TITLE></HEAD></HTML>", "Wind & Waves"},
        {"<title>Caf&eacute; &#8211; open", "Café – open"},
        {"<html><body>no title</body></html>", std::nullopt},
        {"<title></title>", ""},
        {"", std::nullopt},
        {"<!-- <title>hidden</title> --><title>Shown</title>", "Shown"},
    };
    for (const Case& c : cases) EXPECT_EQ(pf::ui::htmlDocumentTitle(c.html), c.title) << c.html;
    std::ifstream page(testsupport::TestEnvironment::fixture("web/article.html"));
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. If the file could not be opened the string would be empty, and the check below
    // would fail.
    const std::string article((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    EXPECT_EQ(pf::ui::htmlDocumentTitle(article), "Storm warning for the coast – gusts up to 100 km/h");
}

}  // namespace
