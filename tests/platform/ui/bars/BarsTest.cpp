/*
 * Exercises bar items and the bars that show them: navigation bar, toolbar and tab bar. Items are
 * created on their own, handed to a screen's navigation item or straight to a bar, and then
 * located with frameForItem, which answers in the bar's coordinates. Taps and popovers work from
 * those frames. Items are shared objects that can outlive their bar, so two tests change them
 * after the bar's scope has ended.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationBar.h"
#include "platform/ui/bars/TabBar.h"
#include "platform/ui/bars/TabBarItem.h"
#include "platform/ui/bars/Toolbar.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/presentation/PopoverPresentationController.h"
#include "platform/ui/testing/TouchDriver.h"
#include "tests/platform/ui/controller/ControllerJournal.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Rect;
using pf::ui::BarButtonItem;
using pf::ui::ViewController;

// The handler count ends at 1: the enabled Stop item runs it once, the disabled one refuses, and a
// flexible space refuses even though it was given a handler. performAction reports through its
// result whether the action ran.
TEST(BarButtonItemTest, KindsTitlesAndTheEnabledSwitch) {
    int runs = 0;
    const auto count = [&](BarButtonItem&) { ++runs; };
    const auto stop = BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Stop, count);
    EXPECT_EQ(stop->displayTitle(), "Stop");
    EXPECT_FALSE(stop->systemGlyph().empty());
    EXPECT_EQ(BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Done)->style(), BarButtonItem::Style::Done);
    EXPECT_EQ(BarButtonItem::withTitle("Edit")->style(), BarButtonItem::Style::Plain);
    EXPECT_TRUE(stop->performAction());
    stop->setEnabled(false);
    EXPECT_FALSE(stop->performAction());
    EXPECT_FALSE(BarButtonItem::withSystemItem(BarButtonItem::SystemItem::FlexibleSpace, count)->performAction());
    EXPECT_EQ(runs, 1);
}

TEST(NavigationBarTest, ItemsSitOnTheirSidesAndATapRunsTheirAction) {
    testsupport::TestEnvironment env;
    auto screen = std::make_shared<ViewController>();
    screen->setTitle("Radar");
    int refreshes = 0;
    auto refresh = BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Refresh, [&](BarButtonItem&) { ++refreshes; });
    auto custom = std::make_shared<pf::ui::View>(Rect{0, 0, 30, 30});
    // Right items are listed from the outer edge inwards, so refresh comes first and the custom
    // view sits to its left, with a gap of 8 between them.
    screen->navigationItem().setRightBarButtonItems({refresh, BarButtonItem::withCustomView(custom)});
    screen->navigationItem().setLeftBarButtonItem(BarButtonItem::withTitle("Cancel"));
    auto navigation = std::make_shared<pf::ui::NavigationController>(screen);
    auto window = controllertest::showInWindow(navigation);
    pf::ui::NavigationBar& bar = navigation->navigationBar();
    const std::optional<Rect> refreshFrame = bar.frameForItem(*refresh);
    ASSERT_TRUE(refreshFrame);
    EXPECT_EQ(refreshFrame->maxX(), 367) << "the first right item is outermost";
    // The bar puts the custom view inside a wrapper, so its position is read from the superview.
    // The custom view's own frame is relative to that wrapper and is used just for the size, which
    // must stay 30 by 30.
    EXPECT_EQ(custom->superview()->frame().maxX(), refreshFrame->minX() - 8);
    EXPECT_EQ(custom->frame().size(), (pf::Size{30, 30}));
    EXPECT_LT(bar.frameForItem(*screen->navigationItem().leftBarButtonItem())->maxX(), 187);

    pf::ui::testing::TouchDriver touches(*window);
    // The touch driver works on the window while frameForItem answers in bar coordinates, so the
    // frame is converted first; a null target view stands for the window.
    const Rect inWindow = bar.convertRectToView(*refreshFrame, nullptr);
    touches.tap(inWindow.center());
    EXPECT_EQ(refreshes, 1);
    refresh->setEnabled(false);
    // Lets the bar settle after the item was disabled, so the second tap meets the updated bar. It
    // lands on the same spot as the first, and the count has to stay at 1.
    window->layoutIfNeeded();
    touches.tap(inWindow.center());
    EXPECT_EQ(refreshes, 1);
}

// Callers keep items of screens that went (a shared "Done" button, a tab item with a badge):
// changing them afterwards must not reach the bar that showed them.
TEST(NavigationBarTest, ItemsKeptAfterTheBarWentStillChange) {
    testsupport::TestEnvironment env;
    // Both items are created outside the inner scope so that they survive the screen, the
    // navigation controller and the window declared inside it.
    auto done = BarButtonItem::withTitle("Done");
    auto dropped = BarButtonItem::withTitle("Edit");
    {
        auto screen = std::make_shared<ViewController>();
        screen->navigationItem().setRightBarButtonItem(dropped);
        auto navigation = std::make_shared<pf::ui::NavigationController>(screen);
        auto window = controllertest::showInWindow(navigation);
        // An item the screen no longer shows still listened to the bar.
        screen->navigationItem().setRightBarButtonItem(done);
        // Proves that the replacement item really reached the bar; without this the changes after
        // the scope would test an item that was never shown.
        ASSERT_TRUE(navigation->navigationBar().frameForItem(*done));
        // Makes the window let go of the navigation controller before the local references to both
        // run out at the end of the scope.
        window->setRootViewController(nullptr);
    }
    done->setTitle("Finished");
    done->setEnabled(false);
    // No value is checked for this item. The call itself is the test: it has to return normally
    // although the bar that once showed the item is gone.
    dropped->setTitle("Change");
    EXPECT_EQ(done->displayTitle(), "Finished");
    EXPECT_FALSE(done->isEnabled());
}

// The same rule for bars that are built directly, without a screen or window: the inner scope
// holds the one reference the test has to each bar, and the items are changed after it ends.
TEST(ToolbarTest, ItemsKeptAfterTheBarWentStillChange) {
    testsupport::TestEnvironment env;
    auto share = BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Action);
    auto favourite = std::make_shared<pf::ui::TabBarItem>("Favourites", nullptr);
    {
        auto toolbar = std::make_shared<pf::ui::Toolbar>(Rect{0, 0, 320, 44});
        toolbar->setItems({share});
        auto tabs = std::make_shared<pf::ui::TabBar>(Rect{0, 0, 320, 49});
        tabs->setItems({favourite});
    }
    share->setEnabled(false);
    favourite->setBadgeValue("3");
    favourite->setTitle("Saved");
    EXPECT_FALSE(share->isEnabled());
    EXPECT_EQ(favourite->badgeValue(), "3");
}

TEST(ToolbarTest, FlexibleSpacesShareTheRoomTheOthersLeave) {
    testsupport::TestEnvironment env;
    pf::ui::Toolbar toolbar(Rect{0, 0, 320, 44});
    auto left = BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Action);
    auto right = BarButtonItem::withTitle("Done", BarButtonItem::Style::Done);
    auto fixed = BarButtonItem::withSystemItem(BarButtonItem::SystemItem::FixedSpace);
    fixed->setWidth(40);
    // The flexible space takes up what is left between the left item and the other two, which
    // pushes those to the right end. On a width of 320 with 8 kept free at both ends, the fixed
    // space ends at 312 and, being 40 wide, starts at 272. The Done item then ends at 264, since
    // neighbours are 8 apart.
    toolbar.setItems({left, BarButtonItem::withSystemItem(BarButtonItem::SystemItem::FlexibleSpace), right, fixed});
    toolbar.layoutIfNeeded();
    EXPECT_EQ(toolbar.frameForItem(*left)->minX(), 8);
    EXPECT_DOUBLE_EQ(toolbar.frameForItem(*fixed)->maxX(), 312);
    EXPECT_EQ(toolbar.frameForItem(*fixed)->width, 40);
    EXPECT_DOUBLE_EQ(toolbar.frameForItem(*right)->maxX() + 8, toolbar.frameForItem(*fixed)->minX());
}

TEST(PopoverFromABarItemTest, TheBubbleHangsBelowTheItemOnATablet) {
    testsupport::TestEnvironment env;
    // The device object is shared, so the idiom is switched before the interface is built and put
    // back at the end of the test.
    pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Pad);
    auto screen = std::make_shared<ViewController>();
    auto item = BarButtonItem::withTitle("Regions");
    screen->navigationItem().setRightBarButtonItem(item);
    auto navigation = std::make_shared<pf::ui::NavigationController>(screen);
    auto window = controllertest::showInWindow(navigation, controllertest::tabletScreen());
    auto list = std::make_shared<ViewController>();
    list->setModalPresentationStyle(ViewController::ModalPresentationStyle::Popover);
    list->setPreferredContentSize({300, 400});
    list->popoverPresentationController()->setBarButtonItem(item);
    list->popoverPresentationController()->setBackgroundColor(pf::Color::colorWithWhite(0.9));
    // Presented without animation, and the frames are read right after it without running the
    // loop.
    screen->presentViewController(list, false);
    const Rect itemFrame = *navigation->navigationBar().frameForItem(*item);
    const Rect bubble = list->view().frame();
    EXPECT_EQ(list->popoverPresentationController()->arrowDirection(), pf::ui::PopoverPresentationController::Up);
    // The item's frame is relative to the bar, so it cannot be compared with the bubble directly.
    // An item ending at 37 in the bar, for example, puts the bubble's top at 20 + 37 + 13 = 70,
    // with the arrow pointing up at the item.
    EXPECT_EQ(bubble.y, 20 + itemFrame.maxY() + 13);
    EXPECT_LE(bubble.maxX(), 758);
    EXPECT_EQ(list->view().backgroundColor(), pf::Color::colorWithWhite(0.9));
    // Later tests expect a phone. A failed EXPECT above does not leave the function, so this line
    // is still reached.
    pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone);
}

}  // namespace

// Stands outside the unnamed namespace, yet Rect still resolves, because names from an unnamed
// namespace are visible in the rest of the file.
TEST(TabBarTest, ItemPicturesTakeTheItemsColourUnlessTheyKeepTheirOwn) {
    testsupport::TestEnvironment env;
    const auto glyph = [](pf::Image::RenderingMode mode) {
        auto drawn = pf::ImageRenderer({20, 20}, 1).image([](pf::GraphicsContext& context) {
            context.setFillColor(pf::Color::blackColor());
            context.fillRect({0, 0, 20, 20});
        });
        return std::make_shared<const pf::Image>(drawn->imageWithRenderingMode(mode));
    };
    auto shape = std::make_shared<pf::ui::TabBarItem>("Weather", glyph(pf::Image::RenderingMode::Automatic));
    auto photo = std::make_shared<pf::ui::TabBarItem>("Photo", glyph(pf::Image::RenderingMode::AlwaysOriginal));
    pf::ui::TabBar tabs(Rect{0, 0, 320, 49});
    tabs.setItems({shape, photo});
    std::vector<pf::Image::RenderingMode> modes;
    // Collects rendering modes depth first from the image views that hold a picture. It is a
    // std::function because a plain lambda cannot call itself by name.
    std::function<void(const pf::ui::View&)> walk = [&](const pf::ui::View& view) {
        if (const auto* image = dynamic_cast<const pf::ui::ImageView*>(&view); image && image->image())
            modes.push_back(image->image()->renderingMode());
        for (const auto& child : view.subviews()) walk(*child);
    };
    walk(tabs);
    // The Automatic picture has been turned into a template, which takes the item's colour, while
    // AlwaysOriginal is left as it was. The comparison also fixes the number and order of
    // pictures: one per item, in item order.
    EXPECT_EQ(modes, (std::vector{pf::Image::RenderingMode::AlwaysTemplate, pf::Image::RenderingMode::AlwaysOriginal}));
}
