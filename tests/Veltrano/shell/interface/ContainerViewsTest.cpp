/*
 * Exercises the shell's small views, buttons and status bar setting directly, without a window. A
 * test builds the object, gives it a frame or stored images, runs the step that does the work (a
 * layout pass, a tap call, awakeFromNib) and compares the result. The status bar style is shared
 * by the process and outlives the objects here, so its test clears it before and after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/NavigationControllerLightStatusBar.h"
#include "Veltrano/shell/interface/OVButton.h"
#include "Veltrano/shell/interface/OVTemplateButton.h"
#include "Veltrano/shell/interface/SearchBarContainerView.h"
#include "Veltrano/shell/interface/View.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/NavigationControllerStyle.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/view/Screen.h"
#include "tests/support/TestEnvironment.h"

namespace {

class ContainerViewsTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so a test starts with a TestEnvironment of its
    // own.
    testsupport::TestEnvironment env_;
};

std::shared_ptr<const pf::Image> dot() {
    // 4 rows of 4 pixels at 4 bytes make 64 bytes, and one row takes 16.
    auto pixels = pf::Data(4 * 4 * 4, 0xff);
    return std::make_shared<const pf::Image>(*pf::Image::fromPixels(4, 4, pf::Image::PixelLayout::RGBA8, 16, pixels));
}

}  // namespace

TEST_F(ContainerViewsTest, LayoutClosuresGetTheBoundsSizeNewestFirstAndRemovingAllLaysOutNothing) {
    std::vector<std::string> calls;
    auto label = std::make_shared<pf::ui::View>();
    app::View view({label}, [&](const pf::Size& size) { calls.push_back("first " + std::to_string(int(size.width))); });
    EXPECT_EQ(view.frame(), pf::Rect{});
    EXPECT_EQ(view.backgroundColor(), std::nullopt);
    EXPECT_EQ(view.subviews().size(), 1u);
    // Adds a subview and a closure together; closures run newest first, so this one lands between
    // "third" and "first 120".
    view.addWithSubviews({std::make_shared<pf::ui::View>()}, [&](const pf::Size&) { calls.push_back("second"); });
    view.addWithSubviews({std::make_shared<pf::ui::View>()}, [&](const pf::Size&) { calls.push_back("third"); });
    view.setFrame({0, 0, 120, 50});
    view.layoutIfNeeded();
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "second", "first 120"}));
    EXPECT_EQ(view.subviews().size(), 3u);
    calls.clear();
    view.removeAllSubviews();
    EXPECT_TRUE(view.subviews().empty());
    // Asks for a pass explicitly, so the empty list shows that the closures went with the
    // subviews, not that no layout was due.
    view.setNeedsLayout();
    view.layoutIfNeeded();
    EXPECT_TRUE(calls.empty());
}

TEST_F(ContainerViewsTest, ARotatingContainerLaysOutTheSameEveryTime) {
    auto content = std::make_shared<pf::ui::View>();
    auto container = app::View::containerForView(content, 90);
    container->setFrame({0, 0, 200, 100});
    container->layoutIfNeeded();
    const pf::Rect first = content->frame();
    const pf::AffineTransform turn = content->transform();
    // In a rotation matrix b is the sine of the angle, and sin 90° is 1.
    EXPECT_NEAR(turn.b, 1, 1e-9);
    EXPECT_EQ(content->bounds().size(), (pf::Size{200, 100}));
    EXPECT_EQ(content->center(), (pf::Point{100, 50}));
    // The second pass starts from content that is already turned; it must neither swap the size to
    // 100 × 200 nor turn the view further.
    container->setNeedsLayout();
    container->layoutIfNeeded();
    EXPECT_EQ(content->frame(), first);
    EXPECT_EQ(content->bounds().size(), (pf::Size{200, 100}));
}

TEST_F(ContainerViewsTest, TapHandlersShareOneRecogniser) {
    app::View view({0, 0, 50, 50});
    int first = 0, second = 0;
    view.setOnViewTappedListener([&] { ++first; });
    // The second listener takes the place of the first, so one tap leaves the counts at 0 and 1.
    view.setOnViewTappedListener([&] { ++second; });
    EXPECT_EQ(view.gestureRecognizers().size(), 1u);
    view.thisViewWasTapped(*view.gestureRecognizers().front());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    app::View silent({0, 0, 10, 10});
    pf::ui::TapGestureRecognizer tap;
    // Without a listener a tap does nothing, and no recogniser has been attached.
    silent.thisViewWasTapped(tap);
    EXPECT_TRUE(silent.gestureRecognizers().empty());
}

TEST_F(ContainerViewsTest, TheOverlayKeepsTheScreenBoundsAndTheSearchBarIsSixteenPointsNarrower) {
    app::FullScreenOverlayView overlay({10, 10, 40, 40});
    overlay.layoutIfNeeded();
    EXPECT_EQ(overlay.frame(), pf::ui::Screen::mainScreen().bounds());

    app::SearchBarContainerView holder({0, 0, 300, 44});
    ASSERT_TRUE(holder.searchBar());
    holder.layoutIfNeeded();
    // 300 − 16 = 284; the height stays 44.
    EXPECT_EQ(holder.searchBar()->frame(), (pf::Rect{0, 0, 284, 44}));
    auto bar = std::make_shared<pf::ui::SearchBar>();
    app::SearchBarContainerView custom(bar);
    EXPECT_EQ(custom.frame(), pf::Rect{});
    EXPECT_EQ(custom.searchBar(), bar);
}

TEST_F(ContainerViewsTest, EveryNavigationControllerShowsALightStatusBar) {
    // A launch earlier in the process may have installed it already.
    pf::ui::NavigationControllerStyle::setPreferredStatusBarStyle(std::nullopt);
    auto top = std::make_shared<pf::ui::ViewController>();
    pf::ui::NavigationController navigation(top);
    EXPECT_EQ(navigation.preferredStatusBarStyle(), pf::ui::ViewController::StatusBarStyle::Default);
    app::NavigationControllerLightStatusBar::install();
    // The controller was made before install, so the style is looked up when asked for and reaches
    // controllers that already exist.
    EXPECT_EQ(navigation.preferredStatusBarStyle(), pf::ui::ViewController::StatusBarStyle::LightContent);
    // Left set, the style would reach later tests in the same process.
    pf::ui::NavigationControllerStyle::setPreferredStatusBarStyle(std::nullopt);
}

TEST_F(ContainerViewsTest, ButtonsCarryTheirRowAndTemplateButtonsTintTheirImages) {
    app::OVButton button;
    EXPECT_FALSE(button.indexPath());
    button.setIndexPath(pf::ui::IndexPath{2, 5});
    EXPECT_EQ(button.indexPath(), (pf::ui::IndexPath{2, 5}));

    app::OVTemplateButton plain;
    plain.setImage(dot());
    EXPECT_EQ(plain.imageForState(pf::ui::Control::Normal)->renderingMode(), pf::Image::RenderingMode::AlwaysTemplate);

    // As an interface file leaves it: images stored before the button awakes.
    app::OVTemplateButton loaded;
    // The qualified call bypasses the template button's own setImage, so the pictures keep their
    // rendering mode until awakeFromNib.
    loaded.pf::ui::Button::setImage(dot(), pf::ui::Control::Normal);
    loaded.pf::ui::Button::setImage(dot(), pf::ui::Control::Selected);
    loaded.pf::ui::Button::setImage(dot(), pf::ui::Control::Highlighted);
    loaded.pf::ui::Button::setImage(dot(), pf::ui::Control::Disabled);
    // With dimming off for the disabled state, that picture has to become a template too; the
    // highlighted setting is untouched, so its picture stays as it was.
    loaded.setAdjustsImageWhenDisabled(false);
    loaded.awakeFromNib();
    using Mode = pf::Image::RenderingMode;
    EXPECT_EQ(loaded.imageForState(pf::ui::Control::Normal)->renderingMode(), Mode::AlwaysTemplate);
    EXPECT_EQ(loaded.imageForState(pf::ui::Control::Selected)->renderingMode(), Mode::AlwaysTemplate);
    EXPECT_EQ(loaded.imageForState(pf::ui::Control::Highlighted)->renderingMode(), Mode::Automatic)
        << "the button dims it when highlighted";
    EXPECT_EQ(loaded.imageForState(pf::ui::Control::Disabled)->renderingMode(), Mode::AlwaysTemplate);
    EXPECT_EQ(loaded.titleColorForState(pf::ui::Control::Normal), app::Colors::tint());
    EXPECT_EQ(loaded.titleColorForState(pf::ui::Control::Disabled), app::Colors::tint().colorWithAlphaComponent(0.5));
}
