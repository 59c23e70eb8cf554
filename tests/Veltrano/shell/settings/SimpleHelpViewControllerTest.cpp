/*
 * Checks a small help controller: how its text reaches the view, the size it asks for, and a
 * picture of it as a popover on a tablet. Each test opens a TestEnvironment first and then gets
 * its controller from makeHelp, which goes through the storyboard. Text given before loading is
 * held by the controller and handed to the text view by loadViewIfNeeded; text given later goes
 * straight to the view.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/settings/SimpleHelpViewController.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/presentation/PopoverPresentationController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using app::SimpleHelpViewController;
using pf::ui::Storyboard;

constexpr const char* kStoryboard = "help-test";

// The scene is registered before the storyboard is looked up under the same name. The result is
// null when the storyboard is not found.
std::shared_ptr<SimpleHelpViewController> makeHelp() {
    SimpleHelpViewController::registerScene(kStoryboard);
    auto storyboard = Storyboard::named(kStoryboard);
    return storyboard ? storyboard->instantiate<SimpleHelpViewController>(SimpleHelpViewController::kStoryboardIdentifier)
                      : nullptr;
}

TEST(SimpleHelpViewControllerTest, TextSetBeforeLoadingShowsWhenTheViewLoadsAndLaterTextsReplaceItAtOnce) {
    testsupport::TestEnvironment env;
    auto help = makeHelp();
    ASSERT_TRUE(help);
    std::string text = "The dew point is the temperature at which the air is saturated.";
    help->setHelptext(text);
    // Overwriting the caller's string lets the next check tell a real copy from a kept reference.
    text = "changed by the caller afterwards";
    EXPECT_EQ(help->helptext(), "The dew point is the temperature at which the air is saturated.") << "its own copy";
    // Asking for the text view must not load the view, so it is still null here.
    EXPECT_EQ(help->helptextView(), nullptr);

    help->loadViewIfNeeded();
    ASSERT_NE(help->helptextView(), nullptr);
    EXPECT_EQ(help->helptextView()->text(), help->helptext());
    EXPECT_EQ(help->view().backgroundColor(), app::Colors::background());

    help->setHelptext("Gusts are the highest wind speed of the hour.");
    EXPECT_EQ(help->helptextView()->text(), "Gusts are the highest wind speed of the hour.");
}

TEST(SimpleHelpViewControllerTest, AsksFor320By70WhateverTheText) {
    testsupport::TestEnvironment env;
    // An empty text and one of 2000 characters are the extremes; both must give 320 by 70, so the
    // size cannot come from measuring the text.
    for (const std::string& text : {std::string(), std::string(2000, 'x')}) {
        auto help = makeHelp();
        help->setHelptext(text);
        help->loadViewIfNeeded();
        EXPECT_EQ(help->preferredContentSize().width, 320);
        EXPECT_EQ(help->preferredContentSize().height, 70);
    }
}

TEST(SimpleHelpViewControllerTest, WritesThePopoverForPeopleToLookAt) {
    testsupport::TestEnvironment env;
    const pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    auto page = std::make_shared<pf::ui::ViewController>();
    page->setTitle("Berlin");
    auto anchor = std::make_shared<pf::ui::Button>();
    auto navigation = std::make_shared<pf::ui::NavigationController>(page);
    auto help = makeHelp();
    help->setTitle("Dew point");
    help->setHelptext("The dew point is the temperature to which the air must cool for its moisture to condense.");
    // The lambda captures the page, anchor and help by reference, which works because these locals
    // outlive the call to write.
    EXPECT_FALSE(gallery.write(navigation, "help-popover", pf::ui::testing::Gallery::Device::Tablet,
                               [&](pf::ui::Window&) {
                                   page->view().setBackgroundColor(app::Colors::nighttime());
                                   anchor->setFrame({40, 160, 44, 44});
                                   anchor->setBackgroundColor(pf::Color::whiteColor());
                                   page->view().addSubview(anchor);
                                   help->setModalPresentationStyle(pf::ui::ViewController::ModalPresentationStyle::Popover);
                                   // The popover style is set before this controller is asked for,
                                   // and the source before presenting, so the popover has its
                                   // anchor when it appears.
                                   auto* popover = help->popoverPresentationController();
                                   popover->setSourceView(anchor);
                                   // The bounds are in the anchor's own coordinates, to match the
                                   // source view. Its frame would add the 40, 160 offset a second
                                   // time.
                                   popover->setSourceRect(anchor->bounds());
                                   page->presentViewController(help, false);
                               }));
}

}  // namespace
