/*
 * Drives a small two-tab app through the test driver much as a user would: by the titles of tabs,
 * bar buttons and alert actions, by the back button, and by firm presses at a point. App builds
 * the controllers and puts them in a window; the tests wrap that window in a Driver, act through
 * it, and compare the controller it reports as visible with the ones App holds. After a step that
 * presents or pushes with animation, they run the driver until idle before looking. RowPreviews
 * supplies the screens for the preview test.
 */
#include "platform/ui/testing/Driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/foundation/Exception.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/PreviewingContext.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/presentation/AlertController.h"
#include "tests/platform/ui/controller/ControllerJournal.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Rect;
using pf::ui::BarButtonItem;
using pf::ui::NavigationController;
using pf::ui::ViewController;
using pf::ui::testing::Driver;

// Two tabs of navigation controllers; the first screen's right button shows an alert.
struct App {
    // Members are initialised in this order, and weather and maps take their root screens in their
    // initialisers, so hours and mapScreen must stay declared before them.
    std::shared_ptr<ViewController> hours = std::make_shared<ViewController>();
    std::shared_ptr<NavigationController> weather = std::make_shared<NavigationController>(hours);
    std::shared_ptr<ViewController> mapScreen = std::make_shared<ViewController>();
    std::shared_ptr<NavigationController> maps = std::make_shared<NavigationController>(mapScreen);
    std::shared_ptr<pf::ui::TabBarController> tabs = std::make_shared<pf::ui::TabBarController>();
    std::shared_ptr<pf::ui::Window> window;
    std::string pressed;

    App() {
        hours->setTitle("Hours");
        weather->tabBarItem().setTitle("Weather");
        maps->tabBarItem().setTitle("Maps");
        // The handler keeps a plain this, as do the alert's action handlers, so an App must stay
        // where it was built for as long as its buttons can be pressed.
        hours->navigationItem().setRightBarButtonItem(BarButtonItem::withTitle("Info", BarButtonItem::Style::Plain,
                                                                               [this](BarButtonItem&) { showAlert(); }));
        tabs->setViewControllers({weather, maps});
        window = controllertest::showInWindow(tabs);
    }

    void showAlert() {
        auto alert = std::make_shared<pf::ui::AlertController>("Error", "The feed server does not answer.");
        alert->addAction(std::make_shared<pf::ui::AlertAction>("Retry", pf::ui::AlertAction::Style::Default,
                                                               [this](auto& a) { pressed = a.title(); }));
        alert->addAction(std::make_shared<pf::ui::AlertAction>("OK", pf::ui::AlertAction::Style::Cancel,
                                                               [this](auto& a) { pressed = a.title(); }));
        hours->presentViewController(alert, true);
    }
};

TEST(DriverTest, TapsTabsAndBarButtonsByTitleAndPressesAlertActions) {
    testsupport::TestEnvironment env;
    App app;
    Driver driver(*app.window);
    EXPECT_EQ(driver.visibleController(), app.hours.get());
    driver.tapTab("Maps");
    EXPECT_EQ(driver.visibleController(), app.mapScreen.get());
    driver.tapTab("Weather");
    driver.tapBarButton("Info");
    driver.runUntilIdle();
    auto* alert = dynamic_cast<pf::ui::AlertController*>(driver.visibleController());
    // A fatal check, since the steps below need an alert on screen to press.
    ASSERT_NE(alert, nullptr);
    driver.pressAlertAction("Retry");
    EXPECT_EQ(app.pressed, "Retry");
    // The press also took the alert down, and without another runUntilIdle() hours already counts
    // as visible.
    EXPECT_EQ(driver.visibleController(), app.hours.get());
}

TEST(DriverTest, AskingForWhatIsNotOnScreenFailsNamingWhatIs) {
    testsupport::TestEnvironment env;
    App app;
    Driver driver(*app.window);
    // Runs a step that should raise and returns the exception's reason. A step that raises nothing
    // returns a text matching none of the expected messages; it is spelled as a std::string so
    // that both returns deduce the same type.
    const auto reason = [](const std::function<void()>& step) {
        try {
            step();
        } catch (const pf::Exception& e) {
            EXPECT_EQ(e.name(), "DriverMissingElement");
            return e.reason();
        }
        return std::string("nothing raised");
    };
    EXPECT_EQ(reason([&] { driver.tapTab("Radar"); }), "no tab \"Radar\"; on screen: \"Weather\", \"Maps\"");
    EXPECT_EQ(reason([&] { driver.tapBarButton("Done"); }), "no bar button \"Done\"; on screen: \"Info\"");
    EXPECT_EQ(reason([&] { driver.goBack(); }), "no back button; on screen: nothing");
    driver.tapBarButton("Info");
    driver.runUntilIdle();
    // Actions are matched by title, not by style: OK has the Cancel style, yet asking for "Cancel"
    // fails. The message lists OK first although Retry was added first.
    EXPECT_EQ(reason([&] { driver.pressAlertAction("Cancel"); }),
              "the alert \"Error\" has no action \"Cancel\"; on screen: \"OK\", \"Retry\"");
}

TEST(DriverTest, GoingBackPopsTheScreenShown) {
    testsupport::TestEnvironment env;
    App app;
    Driver driver(*app.window);
    auto detail = std::make_shared<ViewController>();
    app.weather->pushViewController(detail, true);
    driver.runUntilIdle();
    EXPECT_EQ(driver.visibleController(), detail.get());
    driver.goBack();
    EXPECT_EQ(driver.visibleController(), app.hours.get());
}

// Rows of 44 points; a firm press on one previews a screen for it.
class RowPreviews : public pf::ui::PreviewingDelegate {
public:
    std::shared_ptr<ViewController> viewControllerForLocation(pf::ui::PreviewingContext& context,
                                                              const pf::Point& location) override {
        // The location is in the source view's own points: y 98 gives 98 / 44 = 2.2, cut to row 2.
        // Only rows 0 to 4 have a preview; null turns the press down.
        const int row = static_cast<int>(location.y / 44);
        if (row >= 5) return nullptr;
        context.setSourceRect({0, row * 44.0, context.sourceView().bounds().width, 44});
        auto preview = std::make_shared<ViewController>();
        preview->setTitle("Hour " + std::to_string(row));
        return preview;
    }
    void commitViewController(pf::ui::PreviewingContext&, std::shared_ptr<ViewController> controller) override {
        // owner is a plain pointer that must be set before a commit and outlive it; the test
        // points it at hours, which App keeps. As hours sits in a navigation controller, showing
        // from it pushes.
        owner->show(std::move(controller), owner);
    }
    ViewController* owner = nullptr;
};

TEST(DriverTest, ACommittedPreviewShowsThePreviewedControllerItself) {
    testsupport::TestEnvironment env;
    App app;
    auto table = std::make_shared<pf::ui::View>(Rect{0, 0, 375, 400});
    app.hours->view().addSubview(table);
    auto previews = std::make_shared<RowPreviews>();
    previews->owner = app.hours.get();
    const auto context = app.hours->registerForPreviewing(previews, table);
    Driver driver(*app.window);

    int taps = 0;
    table->addGestureRecognizer(std::make_shared<pf::ui::TapGestureRecognizer>([&](auto& tap) {
        if (tap.state() == pf::ui::GestureRecognizer::Recognized) ++taps;
    }));
    // Presses are given in window points, and the expectations put the table's top at y 64. Here
    // 300 / 44 cuts to row 6, which has no preview.
    EXPECT_EQ(driver.firmPress({100, 64 + 300}), nullptr) << "below the rows";
    EXPECT_EQ(taps, 1) << "a press with nothing to preview is an ordinary press";
    const std::shared_ptr<ViewController> preview = driver.firmPress({100, 64 + 2 * 44 + 10});
    ASSERT_NE(preview, nullptr);
    // The press that opened a preview did not also count as a tap.
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(preview->title(), "Hour 2");
    EXPECT_EQ(context->sourceRect(), (Rect{0, 88, 375, 44}));
    driver.commitPreview();
    EXPECT_EQ(driver.visibleController(), preview.get());
    EXPECT_EQ(app.weather->topViewController(), preview.get()) << "shown within the navigation: pushed";

    app.hours->unregisterForPreviewing(context.get());
    driver.goBack();
    // This point falls in row 0, which would have a preview, so the null comes from the
    // registration being gone.
    EXPECT_EQ(driver.firmPress({100, 64 + 10}), nullptr) << "no registration left";
}

}  // namespace
