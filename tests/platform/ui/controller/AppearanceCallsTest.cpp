/*
 * Pins down the order in which view controllers hear that they appear and disappear. Pages,
 * navigation controllers and tabs write their calls as lines into a shared Journal, and the tests
 * compare those lines with an expected list. A table of cases covers pushing, popping, presenting,
 * dismissing and switching tabs; two further tests look at the middle of an animated push and at a
 * window's root. The run loop has to be drained before a finished transition can be compared,
 * because an animated one ends there.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/TabBarController.h"
#include "tests/platform/ui/controller/ControllerJournal.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace controllertest;
using pf::ui::ViewController;
using Lines = std::vector<std::string>;

// Two tabs, each a navigation controller: "nav1" holding "A", "nav2" holding "B".
struct TwoTabs {
    // Declared first because the controllers below are built with it and write to it. Members are
    // destroyed in reverse order, so the journal outlives them.
    Journal journal;
    std::shared_ptr<Page> a = std::make_shared<Page>(journal, "A");
    std::shared_ptr<Page> b = std::make_shared<Page>(journal, "B");
    std::shared_ptr<Navigation> nav1 = std::make_shared<Navigation>(journal, "nav1", a);
    std::shared_ptr<Navigation> nav2 = std::make_shared<Navigation>(journal, "nav2", b);
    std::shared_ptr<Tabs> tabs = std::make_shared<Tabs>(journal, "tabs");
    std::shared_ptr<pf::ui::Window> window;

    TwoTabs() {
        tabs->setViewControllers({nav1, nav2});
        window = showInWindow(tabs);
        // Lets the first appearance finish, so that its calls cannot turn up in the middle of a
        // later change.
        pf::RunLoop::main().runUntilIdle();
    }
};

struct Case {
    const char* name;
    // Brings the interface to the state before the change (the journal is cleared after).
    std::function<void(TwoTabs&)> before;
    // Must be set, since the test calls it without a check; before may be left empty and is then
    // skipped.
    std::function<void(TwoTabs&)> change;
    Lines expected;
};

// In the lists, the outgoing side hears willDisappear, the incoming side willAppear, then the
// outgoing side didDisappear and the incoming side didAppear. Within a side a container comes
// before its child, as in "nav1" before "A". A change on a tab that is not shown yields no lines
// at all.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"push animated",
         {},
         [](TwoTabs& t) { t.nav1->pushViewController(std::make_shared<Page>(t.journal, "C"), true); },
         {"A willDisappear", "C willAppear", "A didDisappear", "C didAppear"}},
        {"push without animation",
         {},
         [](TwoTabs& t) { t.nav1->pushViewController(std::make_shared<Page>(t.journal, "C"), false); },
         {"A willDisappear", "C willAppear", "A didDisappear", "C didAppear"}},
        {"pop",
         [](TwoTabs& t) { t.nav1->pushViewController(std::make_shared<Page>(t.journal, "C"), false); },
         [](TwoTabs& t) { t.nav1->popViewController(true); },
         {"C willDisappear", "A willAppear", "C didDisappear", "A didAppear"}},
        {"pop to root past a hidden screen",
         [](TwoTabs& t) {
             t.nav1->pushViewController(std::make_shared<Page>(t.journal, "C"), false);
             // D now covers C. Popping to the root takes both away, but C was already hidden and
             // so gets no further calls; D and A are the ones that hear something.
             t.nav1->pushViewController(std::make_shared<Page>(t.journal, "D"), false);
         },
         [](TwoTabs& t) { t.nav1->popToRootViewController(true); },
         {"D willDisappear", "A willAppear", "D didDisappear", "A didAppear"}},
        {"present full screen",
         {},
         [](TwoTabs& t) {
             auto p = std::make_shared<Page>(t.journal, "P");
             // Though A is the one presenting, the whole chain around it is covered, so the calls
             // start at "tabs" and go down to "A".
             t.a->presentViewController(std::make_shared<Navigation>(t.journal, "navP", p), true);
         },
         {"tabs willDisappear", "nav1 willDisappear", "A willDisappear", "navP willAppear", "P willAppear",
          "tabs didDisappear", "nav1 didDisappear", "A didDisappear", "navP didAppear", "P didAppear"}},
        {"dismiss full screen",
         [](TwoTabs& t) {
             auto p = std::make_shared<Page>(t.journal, "P");
             // Shown without animation as preparation; its own calls are wiped from the journal
             // before the dismissal is recorded.
             t.a->presentViewController(std::make_shared<Navigation>(t.journal, "navP", p), false);
         },
         [](TwoTabs& t) { t.a->dismissViewController(true); },
         {"navP willDisappear", "P willDisappear", "tabs willAppear", "nav1 willAppear", "A willAppear",
          "navP didDisappear", "P didDisappear", "tabs didAppear", "nav1 didAppear", "A didAppear"}},
        {"dismissed by the presented screen itself",
         [](TwoTabs& t) { t.a->presentViewController(std::make_shared<Page>(t.journal, "P"), false); },
         [](TwoTabs& t) { t.tabs->presentedViewController()->dismissViewController(false); },
         {"P willDisappear", "tabs willAppear", "nav1 willAppear", "A willAppear", "P didDisappear", "tabs didAppear",
          "nav1 didAppear", "A didAppear"}},
        {"present over the screen keeps it",
         {},
         [](TwoTabs& t) {
             auto p = std::make_shared<Page>(t.journal, "P");
             // This style leaves the screen below in place, so tabs, nav1 and A hear nothing, and
             // P's two appear calls are the complete list.
             p->setModalPresentationStyle(ViewController::ModalPresentationStyle::OverFullScreen);
             t.a->presentViewController(p, true);
         },
         {"P willAppear", "P didAppear"}},
        {"tab switch",
         {},
         [](TwoTabs& t) { t.tabs->setSelectedIndex(1); },
         {"nav1 willDisappear", "A willDisappear", "nav2 willAppear", "B willAppear", "nav1 didDisappear",
          "A didDisappear", "nav2 didAppear", "B didAppear"}},
        {"push on a tab that is not shown",
         {},
         [](TwoTabs& t) { t.nav2->pushViewController(std::make_shared<Page>(t.journal, "C"), true); },
         {}},
        {"tab switch to a tab pushed while hidden",
         [](TwoTabs& t) { t.nav2->pushViewController(std::make_shared<Page>(t.journal, "C"), true); },
         [](TwoTabs& t) { t.tabs->setSelectedIndex(1); },
         {"nav1 willDisappear", "A willDisappear", "nav2 willAppear", "C willAppear", "nav1 didDisappear",
          "A didDisappear", "nav2 didAppear", "C didAppear"}},
    };
    return all;
}

TEST(AppearanceCallsTest, ParentsAndChildrenHearTheirCallsInThePlatformsOrder) {
    for (const Case& c : cases()) {
        // A new environment and a new set of tabs for each case, so that no pushed or presented
        // screen carries over.
        testsupport::TestEnvironment env;
        TwoTabs t;
        if (c.before) c.before(t);
        // Drained before the journal is cleared: an animated push in the preparation would
        // otherwise finish later and leave its lines in the result.
        pf::RunLoop::main().runUntilIdle();
        t.journal.clear();
        c.change(t);
        // Brings animated changes to their end, which is why the animated and the unanimated push
        // can expect the same four lines.
        pf::RunLoop::main().runUntilIdle();
        EXPECT_EQ(t.journal.lines, c.expected) << c.name;
    }
}

TEST(AppearanceCallsTest, AnAnimatedPushEndsOnTheNextTurnOfTheLoop) {
    testsupport::TestEnvironment env;
    TwoTabs t;
    t.journal.clear();
    t.nav1->pushViewController(std::make_shared<Page>(t.journal, "C"), true);
    // The loop has not run since the push, so just the "will" half is there. C is already the top
    // controller at this point, although the transition is still open.
    EXPECT_EQ(t.journal.lines, (Lines{"A willDisappear", "C willAppear"}));
    EXPECT_TRUE(t.nav1->isInTransition());
    EXPECT_TRUE(t.nav1->topViewController()->isMovingToParentViewController());
    pf::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(t.nav1->isInTransition());
    EXPECT_FALSE(t.nav1->topViewController()->isMovingToParentViewController());
    // A was shown earlier, so its view is loaded and the pointer can be followed; what has gone is
    // its place in the tree.
    EXPECT_EQ(t.a->viewIfLoaded()->superview(), nullptr) << "the covered screen's view leaves the tree";
}

TEST(AppearanceCallsTest, TheWindowsRootAppearsWhenTheWindowBecomesKeyAndDisappearsWhenReplaced) {
    testsupport::TestEnvironment env;
    Journal journal;
    auto first = std::make_shared<Page>(journal, "first");
    // Loads are noted for first alone, so the expected list has no didLoad line for second.
    first->noteLoads(true);
    auto window = std::make_shared<pf::ui::Window>(phoneScreen());
    window->setRootViewController(first);
    // Setting the root loads its view at once, but the appear calls wait until the window is made
    // key and visible.
    EXPECT_EQ(journal.lines, (Lines{"first didLoad"}));
    window->makeKeyAndVisible();
    auto second = std::make_shared<Page>(journal, "second");
    window->setRootViewController(second);
    // Replacing the root does not interleave the two sides as a push does: first gets both of its
    // disappear calls before second gets any appear call. No run of the loop is needed either.
    EXPECT_EQ(journal.lines, (Lines{"first didLoad", "first willAppear", "first didAppear", "first willDisappear",
                                    "first didDisappear", "second willAppear", "second didAppear"}));
    EXPECT_EQ(second->view().frame(), window->bounds());
}

}  // namespace
