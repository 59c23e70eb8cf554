/*
 * Builds sample screens, has the gallery write them as pictures for people to look at, and checks
 * what a program can check about the result. fourTabs() assembles the screens from Hours tables
 * and icon() pictures; the tests present or restyle them and pass the root controller to
 * gallery().write(). That call returns a value that tests false when the picture was written and
 * true when it was refused. Appearance rules are shared state, so the test that sets them clears
 * them before and after.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/graphics/ImageRenderer.h"
#include "platform/ui/appearance/Appearance.h"
#include "platform/ui/bars/NavigationBar.h"
#include "platform/ui/bars/TabBar.h"
#include "platform/ui/bars/Toolbar.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/TableViewController.h"
#include "platform/ui/controller/SplitViewController.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/presentation/PopoverPresentationController.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Color;
using pf::Rect;
using pf::ui::BarButtonItem;
using pf::ui::ViewController;
using pf::ui::testing::Gallery;

const Gallery& gallery() {
    // Built on the first call and then shared by the tests. The folder comes from the
    // VELTRANO_GALLERY macro, which the build has to define.
    static const Gallery shared(VELTRANO_GALLERY);
    return shared;
}

// A tab icon: a ring, a dot or a square, as a template picture.
std::shared_ptr<const pf::Image> icon(int shape) {
    const pf::ImageRenderer renderer({25, 25}, 2);
    std::optional<pf::Image> image = renderer.image([shape](pf::GraphicsContext& context) {
        context.setFillColor(Color::blackColor());
        context.setStrokeColor(Color::blackColor());
        context.setLineWidth(2);
        switch (shape) {
            case 0: context.strokeEllipse({3, 3, 19, 19}); break;
            // Three bars standing on one line: 12 + 10, 6 + 16 and 9 + 13 all end at y 22. The
            // commas keep the three calls one statement before the break.
            case 1: context.fillRect({4, 12, 4, 10}), context.fillRect({10.5, 6, 4, 16}), context.fillRect({17, 9, 4, 13}); break;
            case 2: context.fillEllipse({6, 6, 13, 13}); break;
            // Any other number draws the square; fourTabs() gets it with icon(3).
            default: context.strokeRect({4, 4, 17, 17}); break;
        }
    });
    return std::make_shared<pf::Image>(image->imageWithRenderingMode(pf::Image::RenderingMode::AlwaysTemplate));
}

// A table of hour rows.
class Hours : public pf::ui::TableViewController {
public:
    int numberOfRowsInSection(pf::ui::TableView&, int) override { return 24; }
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                 const pf::ui::IndexPath& indexPath) override {
        auto cell = table.dequeueReusableCellWithIdentifier("hour");
        // The identifier must be the one asked for above, or no cell would be found for reuse. The
        // style matters too, because the detail label is used below without a check.
        if (!cell) cell = std::make_shared<pf::ui::TableViewCell>(pf::ui::TableViewCell::Style::Value1, "hour");
        const int hour = 8 + indexPath.row;
        // Hours wrap at midnight: row 0 is 8:00, row 16 is 24 % 24 = 0:00 and row 23 is 7:00. Both
        // texts are set on each call, so a reused cell cannot show an earlier row's words.
        cell->textLabel().setText(std::to_string(hour % 24) + ":00   Sunny spells");
        // Runs from 12 to 17 and starts again every six rows.
        cell->detailTextLabel()->setText(std::to_string(12 + indexPath.row % 6) + "°");
        return cell;
    }
};

// The first tab holds two screens: "München" with bar buttons at the root, and a day pushed over
// it. The other three each hold an empty titled screen.
std::shared_ptr<pf::ui::TabBarController> fourTabs() {
    auto hours = std::make_shared<Hours>();
    hours->setTitle("München");
    hours->navigationItem().setRightBarButtonItem(BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Refresh));
    hours->navigationItem().setLeftBarButtonItem(BarButtonItem::withTitle("Edit"));
    auto weather = std::make_shared<pf::ui::NavigationController>(hours);
    auto day = std::make_shared<Hours>();
    day->setTitle("Tuesday, 16 December");
    // Pushed without animation, so the day screen is in place before a picture is taken.
    weather->pushViewController(day, false);
    weather->tabBarItem() = pf::ui::TabBarItem("Weather", icon(0));
    const char* titles[] = {"Graphs", "Maps", "More"};
    std::vector<std::shared_ptr<ViewController>> tabs{weather};
    for (int i = 0; i < 3; ++i) {
        auto placeholder = std::make_shared<ViewController>();
        placeholder->setTitle(titles[i]);
        auto navigation = std::make_shared<pf::ui::NavigationController>(placeholder);
        // icon(0) went to Weather, so the loop hands out 1, 2 and 3: bars for Graphs, a dot for
        // Maps, a square for More.
        navigation->tabBarItem() = pf::ui::TabBarItem(titles[i], icon(i + 1));
        tabs.push_back(navigation);
    }
    // Weather is at index 0, so index 2 is Maps.
    tabs[2]->tabBarItem().setBadgeValue("3");
    auto controller = std::make_shared<pf::ui::TabBarController>();
    controller->setViewControllers(tabs);
    return controller;
}

TEST(ScreenGalleryTest, WritesANavigationAndTabScreenForPeopleToLookAt) {
    testsupport::TestEnvironment env;
    auto tabs = fourTabs();
    EXPECT_FALSE(gallery().write(tabs, "ui-navigation-tabs", Gallery::Device::Phone));
    const std::optional<pf::Image> written = pf::Image::readFile(gallery().folder() / "ui-navigation-tabs.png");
    // Fatal, because the lines below dereference the picture.
    ASSERT_TRUE(written);
    EXPECT_EQ(written->width(), 750);
    EXPECT_EQ(written->height(), 1334);
    EXPECT_EQ(tabs->appearanceState(), ViewController::AppearanceState::Disappeared) << "it left the window";
    // The second tab's controller already belongs to the tab bar controller, and write() turns
    // down a controller with a container around it.
    EXPECT_TRUE(gallery().write(tabs->viewControllers()[1], "refused", Gallery::Device::Phone)) << "inside a container";
}

TEST(ScreenGalleryTest, WritesBarsInTheLookTheAppearanceGivesThem) {
    testsupport::TestEnvironment env;
    pf::ui::Appearance& appearance = pf::ui::Appearance::shared();
    // Starts from no rules, whatever an earlier test in the same process left in the shared
    // appearance.
    appearance.removeAllRules();
    // Channels run from 0 to 1. The .0 matters: 69 / 255 in whole numbers would be 0 rather than
    // about 0.27.
    const Color navy{2 / 255.0, 69 / 255.0, 127 / 255.0};
    pf::TextAttributes title;
    title.font = pf::Font::boldSystemFontOfSize(18);
    title.foregroundColor = Color::whiteColor();
    auto& bars = appearance.forClass<pf::ui::NavigationBar>();
    bars.tintColor = Color::whiteColor();
    bars.translucent = false;
    bars.titleTextAttributes = title;
    bars.standardAppearance = pf::ui::BarAppearance{navy, std::nullopt, title};
    appearance.forClass<pf::ui::TabBar>().standardAppearance = pf::ui::BarAppearance{navy, std::nullopt, {}};
    appearance.forClass<pf::ui::TabBar>().tintColor = Color::whiteColor();
    appearance.forClass<pf::ui::Toolbar>().barTintColor = Color::colorWithWhite(0.92);

    auto tabs = fourTabs();
    // The cast holds because fourTabs() puts a navigation controller first. The plain pointer is
    // good while tabs lives.
    auto* weather = static_cast<pf::ui::NavigationController*>(tabs->viewControllers()[0].get());
    // Uncovers "München", the screen with the Edit and Refresh buttons. It has to come before
    // topViewController() below, or the toolbar items would go to the day screen.
    weather->popViewController(false);
    weather->setToolbarHidden(false);
    weather->topViewController()->setToolbarItems(
        {BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Action),
         BarButtonItem::withSystemItem(BarButtonItem::SystemItem::FlexibleSpace), BarButtonItem::withTitle("Today"),
         BarButtonItem::withSystemItem(BarButtonItem::SystemItem::FlexibleSpace),
         BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Stop)});
    EXPECT_FALSE(gallery().write(tabs, "ui-appearance-tabs", Gallery::Device::Phone));
    EXPECT_EQ(weather->navigationBar().effectiveBackgroundColor(), navy);
    // The checks above are non-fatal, so a failed one still gets here; an ASSERT would return
    // early and leave the navy bars to later tests.
    appearance.removeAllRules();
}

TEST(ScreenGalleryTest, WritesAnAlertAndAPopoverOnATablet) {
    testsupport::TestEnvironment env;
    auto tabs = fourTabs();
    auto alert = std::make_shared<pf::ui::AlertController>("Significant Time Deviation",
                                                           "Incorrect time settings lead to problems with data "
                                                           "presentation. Please check your system date & time settings.");
    alert->addAction(std::make_shared<pf::ui::AlertAction>("OK", pf::ui::AlertAction::Style::Cancel));
    // The alert goes into a phone picture; only the popover below uses the tablet. Presenting is
    // left to the callback, which write() hands the window.
    EXPECT_FALSE(gallery().write(tabs, "ui-alert", Gallery::Device::Phone,
                                 [&](pf::ui::Window&) { tabs->presentViewController(alert, true); }));
    EXPECT_EQ(tabs->presentedViewController(), alert.get());

    auto split = std::make_shared<pf::ui::SplitViewController>();
    auto list = std::make_shared<Hours>();
    list->setTitle("Favourites");
    auto detail = std::make_shared<Hours>();
    detail->setTitle("Zürich");
    // One item serves twice: as the button in detail's bar and as the anchor the popover points
    // to.
    auto regions = BarButtonItem::withTitle("Regions");
    detail->navigationItem().setRightBarButtonItem(regions);
    split->setViewControllers({std::make_shared<pf::ui::NavigationController>(list),
                               std::make_shared<pf::ui::NavigationController>(detail)});
    auto popoverContent = std::make_shared<Hours>();
    // The style is set first, as the popover controller is then used without a null check.
    popoverContent->setModalPresentationStyle(ViewController::ModalPresentationStyle::Popover);
    popoverContent->setPreferredContentSize({260, 220});
    popoverContent->popoverPresentationController()->setBarButtonItem(regions);
    EXPECT_FALSE(gallery().write(split, "ui-split-popover", Gallery::Device::Tablet, [&](pf::ui::Window&) {
        detail->presentViewController(popoverContent, false);
    }));
    // The anchor is in the bar at the top, so the popover hangs below it and its arrow points up.
    EXPECT_EQ(popoverContent->popoverPresentationController()->arrowDirection(),
              pf::ui::PopoverPresentationController::Up);
}

}  // namespace
