/*
 * Presents a browser controller and a store page controller from a window's root controller and
 * checks what each does until it closes. The tests drive time themselves: work left to the main
 * run loop goes on only when a test advances it, so each check of the presented controller follows
 * such a step. One listener serves as delegate to both kinds of page, and its list of heard events
 * shows that closing was reported once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Exception.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/view/Window.h"
#include "platform/ui/web/BrowserViewController.h"
#include "platform/ui/web/BrowserViewControllerDelegate.h"
#include "platform/ui/web/StoreProductViewController.h"
#include "platform/ui/web/StoreProductViewControllerDelegate.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::RunLoop;
using pf::ui::BrowserViewController;
using pf::ui::StoreProductViewController;
using pf::ui::ViewController;
using pf::ui::Window;

// The browser callback only records, because the test expects the browser to leave the root
// without help. The store page is dismissed here, by its delegate.
struct Listener : pf::ui::BrowserViewControllerDelegate, pf::ui::StoreProductViewControllerDelegate {
    void browserViewControllerDidFinish(BrowserViewController& browser) override { heard.push_back("browser " + browser.url()); }
    void productViewControllerDidFinish(StoreProductViewController& page) override {
        heard.push_back("store");
        page.dismissViewController(true);
    }
    std::vector<std::string> heard;
};

class RecordedPagesTest : public ::testing::Test {
protected:
    RecordedPagesTest() {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }

    // Declared first, so it is built before the window and controllers and destroyed after them.
    testsupport::TestEnvironment env;
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    pf::ui::testing::Gallery gallery{VELTRANO_GALLERY};
};

TEST_F(RecordedPagesTest, TheInAppBrowserShowsItsAddressUntilTheUserClosesIt) {
    auto browser = std::make_shared<BrowserViewController>("https://news.example.org/article/7");
    browser->setDelegate(listener);
    root->presentViewController(browser, true);
    RunLoop::main().advance(1);
    ASSERT_EQ(root->presentedViewController(), browser.get());
    EXPECT_FALSE(gallery.write(browser->view(), "ui-in-app-browser", 2));

    browser->finish();
    // The second call is deliberate: the listener must still have heard only one event.
    browser->finish();
    RunLoop::main().advance(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(browser->isFinished());
    EXPECT_EQ(listener->heard, std::vector<std::string>{"browser https://news.example.org/article/7"});
}

TEST_F(RecordedPagesTest, TheInAppBrowserOpensOnlyWebAddresses) {
    for (const char* address : {"javascript:alert(1)", "file:///etc/passwd", "mailto:a@example.org", "no address", ""}) {
        try {
            BrowserViewController refused(address);
            // This failure is not fatal, so the remaining addresses are still tried.
            ADD_FAILURE() << address << " was opened";
        } catch (const pf::Exception& error) {
            EXPECT_EQ(error.name(), BrowserViewController::kInvalidArgumentException) << address;
        }
    }
    EXPECT_NO_THROW(BrowserViewController("http://news.example.org/a"));
}

TEST_F(RecordedPagesTest, TheStorePageRecordsItsProductAndTellsItsDelegateWhenClosed) {
    auto page = std::make_shared<StoreProductViewController>();
    page->setDelegate(listener);
    // Empty means the handler has not run, which keeps that case apart from a reported false.
    std::optional<bool> loaded;
    page->loadProductWithParameters({{StoreProductViewController::kParameterITunesItemIdentifier, pf::Value("1234567")},
                                     {StoreProductViewController::kParameterAffiliateToken, pf::Value("83kpvw")}},
                                    [&](bool ok, const pf::Error&) { loaded = ok; });
    ASSERT_TRUE(page->productParameters());
    EXPECT_EQ(page->productParameters()->at(StoreProductViewController::kParameterAffiliateToken).stringValue(), "83kpvw");
    root->presentViewController(page, true);
    RunLoop::main().advance(1);
    EXPECT_FALSE(gallery.write(page->view(), "ui-store-page", 2));

    page->completeLoad(true);
    // This tests for an empty optional, not for a false value: completing the load must not call
    // the handler directly, only once the loop runs.
    EXPECT_FALSE(loaded);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(loaded, true);
    page->finish();
    RunLoop::main().advance(1);
    EXPECT_EQ(listener->heard, std::vector<std::string>{"store"});
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

}  // namespace
