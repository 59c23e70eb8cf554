/*
 * Launches an app::AppDelegate on fake neighbours and checks what follows: the look of its bars,
 * the server and path it names for a service, network availability, pages it presents and the
 * alert for a failed search. start() installs the delegate in the shared application and drains
 * the main loop; the tests then act through the delegate or its static functions and drain the
 * loop again before they look at presented controllers. Application, appearance rules and device
 * are shared by the whole process, so SetUp and TearDown reset them around each test.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "tests/Veltrano/shell/neighbours/AppFakes.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/appearance/ShellAppearance.h"
#include "VeltranoBaseFramework/data/search/GeoService.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"
#include "platform/net/ReachabilitySimulator.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/appearance/Appearance.h"
#include "platform/ui/bars/NavigationBar.h"
#include "platform/ui/bars/TabBar.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/Window.h"
#include "platform/ui/web/StoreProductViewController.h"
#include "tests/support/TestEnvironment.h"

using pf::ui::Application;
using pf::ui::Device;

namespace {

class AppDelegateNavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A rule left by an earlier test would hide whether the launch itself sets the look.
        pf::ui::Appearance::shared().removeAllRules();
        shelltest::registerTabStoryboards();
    }
    void TearDown() override {
        // The shared application outlives the fixture, so the delegate is taken out before fakes_,
        // whose neighbours it was built with, is destroyed.
        Application::shared().setDelegate(nullptr);
        pf::ui::Appearance::shared().removeAllRules();
        // The version loop ends on 16.1; without this reset the next test would start from that
        // version.
        Device::currentDevice().setSystemVersion("15.0");
        Device::currentDevice().setUserInterfaceIdiom(Device::UserInterfaceIdiom::Phone);
    }
    // The delegate of the shared application, as screens reach it, set up as the launch does.
    std::shared_ptr<app::AppDelegate> start() {
        auto delegate = std::make_shared<app::AppDelegate>(app::AppSettings{}, fakes_.neighbours());
        // Set before the launch call, so that code which asks the shared application for its
        // delegate during the launch already finds this one.
        Application::shared().setDelegate(delegate);
        delegate->didFinishLaunchingWithOptions(Application::shared(), {});
        pf::RunLoop::main().runUntilIdle();
        return delegate;
    }

    // Declared before fakes_, so it is constructed first and destroyed last.
    testsupport::TestEnvironment env_;
    shelltest::AppFakes fakes_;
};

}  // namespace

TEST_F(AppDelegateNavigationTest, BarsTurnOpaqueDarkBlueFromVersion15) {
    struct Case {
        const char* version;
        // Whether this version is expected to get a standardAppearance and a section header
        // padding; 14.8 must leave both unset.
        bool opaque;
    } cases[] = {{"14.8", false}, {"15.0", true}, {"16.1", true}};
    for (const auto& c : cases) {
        // Without this, 16.1 would pass on the rules that the 15.0 round had set.
        pf::ui::Appearance::shared().removeAllRules();
        Device::currentDevice().setSystemVersion(c.version);
        app::ShellAppearance::setupAppearance(nullptr);
        pf::ui::NavigationBar bar;
        auto values = pf::ui::Appearance::shared().valuesFor(bar);
        EXPECT_EQ(values.tintColor, app::Colors::tint()) << c.version;
        EXPECT_EQ(values.barTintColor, app::Colors::barTint()) << c.version;
        // Compared as an optional, so a rule that was never set fails as well as one set to true.
        EXPECT_EQ(values.translucent, std::optional<bool>(false)) << c.version;
        ASSERT_TRUE(values.titleTextAttributes) << c.version;
        EXPECT_EQ(values.titleTextAttributes->foregroundColor, pf::Color::whiteColor());
        EXPECT_EQ(values.standardAppearance.has_value(), c.opaque) << c.version;
        pf::ui::TableView table;
        auto tableValues = pf::ui::Appearance::shared().valuesFor(table);
        EXPECT_EQ(tableValues.sectionHeaderTopPadding.has_value(), c.opaque) << c.version;
        // The optionals read below are empty before version 15, so 14.8 has to stop here.
        if (!c.opaque) continue;
        EXPECT_EQ(values.standardAppearance->backgroundColor, pf::Color(2 / 255.0, 69 / 255.0, 127 / 255.0, 1));
        EXPECT_EQ(values.scrollEdgeAppearance->titleTextAttributes.foregroundColor, pf::Color::whiteColor());
        // DBL_MIN is the smallest positive normal double: the padding counts as set and is not
        // zero, yet it adds no visible space.
        EXPECT_EQ(*tableValues.sectionHeaderTopPadding, DBL_MIN);
        pf::ui::TabBar tabBar;
        EXPECT_EQ(pf::ui::Appearance::shared().valuesFor(tabBar).standardAppearance->backgroundColor,
                  pf::Color(2 / 255.0, 69 / 255.0, 127 / 255.0, 1));
    }
}

TEST_F(AppDelegateNavigationTest, TheFirstLaunchsTabBarTakesTheLook) {
    // SetUp left no rules, as in a new process: the window's views exist before the look is set.
    auto delegate = start();
    // Read from the bar itself and not from the rules, which shows that the look reached a bar
    // that already existed.
    auto look = delegate->tabBarController()->tabBar().standardAppearance();
    ASSERT_TRUE(look);
    EXPECT_EQ(look->backgroundColor, pf::Color(2 / 255.0, 69 / 255.0, 127 / 255.0, 1));
}

TEST_F(AppDelegateNavigationTest, GeoServiceGetsTheConsumerHostAndOthersNothing) {
    auto delegate = start();
    vbase::GeoService geo;
    EXPECT_EQ(delegate->serverForService(geo), std::optional<std::string>("https://weather.veltrano.example"));
    EXPECT_EQ(delegate->pathForService(geo), std::optional<std::string>("/veltrano"));
    // A plain object is no GeoService, so both questions have to come back empty.
    pf::Object other;
    EXPECT_FALSE(delegate->serverForService(other));
    EXPECT_FALSE(delegate->pathForService(other));
}

TEST_F(AppDelegateNavigationTest, NetworkAvailabilityIsReadWhenAsked) {
    // Nothing has been launched yet, and the question must still be answered, with no.
    EXPECT_FALSE(app::AppDelegate::networkAvailable());
    start();
    // The status changes twice after the launch; an answer remembered from launch time could not
    // match both expectations.
    pf::ReachabilitySimulator::current()->setStatus("weather.veltrano.example", pf::Reachability::Status::NotReachable);
    EXPECT_FALSE(app::AppDelegate::networkAvailable());
    pf::ReachabilitySimulator::current()->setStatus("weather.veltrano.example", pf::Reachability::Status::Reachable);
    EXPECT_TRUE(app::AppDelegate::networkAvailable());
}

TEST_F(AppDelegateNavigationTest, StorePageOpensOverWhatIsPresentedAndCloses) {
    auto delegate = start();
    // Something is already presented, so the store page has to open over this controller and not
    // over the root.
    auto presented = std::make_shared<pf::ui::ViewController>();
    app::AppDelegate::presentViewController(presented, false);
    pf::RunLoop::main().runUntilIdle();
    ASSERT_EQ(delegate->rootViewController()->presentedViewController(), presented.get());

    app::AppDelegate::openAppStoreWithAppID("555");
    pf::RunLoop::main().runUntilIdle();
    // The cast gives null both when nothing is presented and when it is some other controller; the
    // assertion below catches either.
    auto* page = dynamic_cast<pf::ui::StoreProductViewController*>(presented->presentedViewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->productParameters());
    EXPECT_EQ(page->productParameters()->at("id"), pf::Value("555"));
    EXPECT_EQ(page->productParameters()->at("at"), pf::Value("83kpvw"));
    page->finish();
    pf::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(presented->presentedViewController());
}

TEST_F(AppDelegateNavigationTest, OnlyAFailedSearchShowsItsAlert) {
    auto delegate = start();
    // This failure comes from an object that is not the search service, so it must stay silent.
    // The alert further down then cannot be left over from it.
    pf::Object other;
    delegate->downloadFailedForService(other, pf::Error("NSURLErrorDomain", -1001));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(delegate->rootViewController()->presentedViewController());

    vbase::GeoService geo;
    pf::Error error("NSURLErrorDomain", -1009);
    delegate->downloadFailedForService(geo, error);
    pf::RunLoop::main().runUntilIdle();
    auto* alert = dynamic_cast<pf::ui::AlertController*>(delegate->rootViewController()->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Error");
    EXPECT_EQ(alert->message(), "The search could not be completed. " + error.localizedDescription());
    EXPECT_EQ(alert->actionTitles(), std::vector<std::string>{"OK"});
    pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    // write() hands back an error, so false means that the picture of the window with its alert
    // was written.
    EXPECT_FALSE(gallery.write(*delegate->window(), "shell_search_failed_alert"));
}
