/*
 * Checks how container controllers treat their children: which one is on top or selected, what
 * frame and size class it gets, and in what order it and the delegates are called. Most tests put
 * a container in a window with showInWindow and then act through the container, its bar or
 * simulated touches. Pages write appearance calls into a Journal, while local delegates and
 * controller subclasses keep what they were told, and these lists are compared with the expected
 * sequence. Where a result may arrive later, the main run loop is drained before it is read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Exception.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/bars/NavigationBar.h"
#include "platform/ui/bars/TabBar.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/PageViewController.h"
#include "platform/ui/controller/SplitViewController.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/controller/TransitionCoordinator.h"
#include "platform/ui/controller/UserActivity.h"
#include "platform/ui/testing/TouchDriver.h"
#include "tests/platform/ui/controller/ControllerJournal.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace controllertest;
using pf::ui::NavigationController;
using pf::ui::PageViewController;
using pf::ui::TraitCollection;
using pf::ui::ViewController;
using Lines = std::vector<std::string>;

// A controller may stand on the stack once. The push of root, which the constructor already put at
// the bottom, and the list naming root twice both have to raise before anything changes, so the
// old order is compared afterwards.
TEST(NavigationControllerTest, PushingAControllerAlreadyOnTheStackRaisesAndLeavesTheStack) {
    testsupport::TestEnvironment env;
    auto root = std::make_shared<ViewController>();
    auto next = std::make_shared<ViewController>();
    auto navigation = std::make_shared<NavigationController>(root);
    navigation->pushViewController(next, false);
    EXPECT_THROW(navigation->pushViewController(root, false), pf::Exception);
    EXPECT_THROW(navigation->setViewControllers({root, next, root}), pf::Exception);
    EXPECT_EQ(navigation->viewControllers(), (NavigationController::Controllers{root, next}));
    EXPECT_EQ(next->navigationController(), navigation.get());
}

// The back title comes from the screen below the top one: empty while root is alone, then root's
// title, then the text set on root's navigation item, which wins over the title without another
// push.
TEST(NavigationControllerTest, TheBarShowsTheTopTitleAndABackButtonTitledByTheScreenBelow) {
    testsupport::TestEnvironment env;
    auto root = std::make_shared<ViewController>();
    root->setTitle("Weather");
    auto navigation = std::make_shared<NavigationController>(root);
    auto window = showInWindow(navigation);
    EXPECT_EQ(navigation->navigationBar().backButtonTitle(), "");

    auto detail = std::make_shared<ViewController>();
    detail->setTitle("Monday");
    navigation->pushViewController(detail, false);
    EXPECT_EQ(navigation->navigationBar().topItem()->title(), "Monday");
    EXPECT_EQ(navigation->navigationBar().backButtonTitle(), "Weather");
    root->navigationItem().setBackButtonTitle("Back");
    EXPECT_EQ(navigation->navigationBar().backButtonTitle(), "Back");

    // Layout is forced before frames are read. The phone screen's top inset puts the bar at y =
    // 20, its 44 points end at 64, and the pushed screen gets 667 - 64 = 603. With the bar hidden
    // the screen takes the inset as well.
    window->layoutIfNeeded();
    EXPECT_EQ(navigation->navigationBar().frame(), (pf::Rect{0, 20, 375, 44}));
    EXPECT_EQ(detail->view().frame(), (pf::Rect{0, 64, 375, 603})) << "the screen lies below the bar";
    navigation->setNavigationBarHidden(true);
    window->layoutIfNeeded();
    EXPECT_EQ(detail->view().frame(), (pf::Rect{0, 0, 375, 667}));

    EXPECT_TRUE(navigation->navigationBar().tapBackButton());
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(navigation->topViewController(), root.get());
    EXPECT_FALSE(navigation->navigationBar().tapBackButton()) << "the root has no back button";
}

class NavigationDelegate : public pf::ui::NavigationControllerDelegate {
public:
    void willShowViewController(NavigationController&, ViewController& c, bool) override { seen.push_back("will " + c.title()); }
    void didShowViewController(NavigationController&, ViewController& c, bool) override { seen.push_back("did " + c.title()); }
    Lines seen;
};

TEST(NavigationControllerTest, TheDelegateHearsBeforeAndAfterAndPopsReturnWhatLeft) {
    testsupport::TestEnvironment env;
    Journal journal;
    auto root = std::make_shared<Page>(journal, "root");
    auto navigation = std::make_shared<NavigationController>(root);
    auto delegate = std::make_shared<NavigationDelegate>();
    navigation->setDelegate(delegate);
    auto window = showInWindow(navigation);
    auto one = std::make_shared<Page>(journal, "one");
    auto two = std::make_shared<Page>(journal, "two");
    // Although one and two join the stack together, the delegate hears just of two, the new top.
    // It hears nothing of root either, even though it was set before the window first showed root.
    navigation->setViewControllers({root, one, two}, true);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->seen, (Lines{"will two", "did two"}));
    // Pops hand back what they removed. From {root, one, two} the first returns two, the pop to
    // the root returns {one} without root itself, and with root alone there is nothing to remove,
    // so the result is null.
    EXPECT_EQ(navigation->popViewController(false), two);
    EXPECT_EQ(navigation->popToRootViewController(false), (NavigationController::Controllers{one}));
    EXPECT_EQ(navigation->popViewController(false), nullptr);
    EXPECT_EQ(two->parentViewController(), nullptr);
    EXPECT_EQ(journal.lines.back(), "root didAppear");
}

TEST(TabBarControllerTest, TheTabBarShowsEachTabsItemAndATapGoesThroughTheDelegate) {
    testsupport::TestEnvironment env;
    Journal journal;
    auto first = std::make_shared<Page>(journal, "Weather");
    auto second = std::make_shared<Page>(journal, "Maps");
    second->tabBarItem().setBadgeValue("3");
    auto tabs = std::make_shared<pf::ui::TabBarController>();
    tabs->setViewControllers({first, second});
    auto window = showInWindow(tabs);

    struct Refusing : pf::ui::TabBarControllerDelegate {
        std::optional<bool> shouldSelectViewController(pf::ui::TabBarController&, ViewController& c) override {
            return c.title() != "Maps" || allowed;
        }
        void didSelectViewController(pf::ui::TabBarController&, ViewController& c) override { chosen.push_back(c.title()); }
        bool allowed = false;
        Lines chosen;
    };
    auto delegate = std::make_shared<Refusing>();
    tabs->setDelegate(delegate);
    ASSERT_EQ(tabs->tabBar().items().size(), 2u);
    EXPECT_EQ(tabs->tabBar().items()[1]->badgeValue(), "3");
    // The refused tap leaves the index at 0 and must not be reported as a selection. The single
    // "Maps" in chosen further down shows this, since a report from this tap would make it two.
    tabs->tabBar().tapItem(1);
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    delegate->allowed = true;
    tabs->tabBar().tapItem(1);
    EXPECT_EQ(tabs->selectedViewController(), second.get());
    EXPECT_EQ(delegate->chosen, (Lines{"Maps"}));
    tabs->setSelectedIndex(0);
    EXPECT_EQ(delegate->chosen, (Lines{"Maps"})) << "a selection in code is not the user's";
    window->layoutIfNeeded();
    // The page starts at the top edge, with no room left for the 20 point inset, and ends 49
    // points above the bottom: 667 - 49 = 618.
    EXPECT_EQ(first->view().frame(), (pf::Rect{0, 0, 375, 618}));
}

// Pages numbered 0 to 2.
class Numbers : public pf::ui::PageViewControllerDataSource, public pf::ui::PageViewControllerDelegate {
public:
    explicit Numbers(Journal& journal) {
        for (int i = 0; i < 3; ++i) pages.push_back(std::make_shared<Page>(journal, "page" + std::to_string(i)));
    }
    // The neighbour is found by looking up the given page's address in pages. Null means that
    // there is no page on that side, which is what makes a swipe fail: page 0 has none before it
    // and page 2 none after it.
    std::shared_ptr<ViewController> viewControllerBefore(PageViewController&, ViewController& page) override {
        asked.push_back("before " + page.title());
        const int i = indexOf(page);
        return i > 0 ? pages[i - 1] : nullptr;
    }
    std::shared_ptr<ViewController> viewControllerAfter(PageViewController&, ViewController& page) override {
        asked.push_back("after " + page.title());
        const int i = indexOf(page);
        return i < 2 ? pages[i + 1] : nullptr;
    }
    void willTransitionTo(PageViewController&, const Pages& pending) override {
        asked.push_back("will " + pending.front()->title());
    }
    // finished and completed are written separately because they can differ: a cancelled swipe
    // still runs its animation to the end and gives "finished from page1 cancelled". previous must
    // hold at least one page, as front() is read.
    void didFinishAnimating(PageViewController&, bool finished, const Pages& previous, bool completed) override {
        asked.push_back(std::string(finished ? "finished" : "unfinished") + " from " + previous.front()->title() +
                        (completed ? " completed" : " cancelled"));
    }
    int indexOf(const ViewController& page) const {
        for (int i = 0; i < 3; ++i) {
            if (pages[i].get() == &page) return i;
        }
        return -1;
    }
    std::vector<std::shared_ptr<Page>> pages;
    Lines asked;
};

TEST(PageViewControllerTest, ASwipeAsksTheDataSourceAndReportsCompletedOrCancelled) {
    testsupport::TestEnvironment env;
    Journal journal;
    auto numbers = std::make_shared<Numbers>(journal);
    auto pages = std::make_shared<PageViewController>();
    pages->setViewControllers({numbers->pages[0]}, PageViewController::NavigationDirection::Forward, false);
    EXPECT_FALSE(pages->swipe(PageViewController::NavigationDirection::Forward)) << "no data source, no swipes";
    pages->setDataSource(numbers);
    pages->setDelegate(numbers);
    auto window = showInWindow(pages);
    // Showing the window made page0 appear, and those calls are dropped so that the journal begins
    // with the first swipe. asked needs no clearing, since the swipe tried without a data source
    // added nothing to it.
    journal.clear();

    EXPECT_TRUE(pages->swipe(PageViewController::NavigationDirection::Forward, true));
    EXPECT_EQ(pages->viewControllers().front(), numbers->pages[1]);
    EXPECT_TRUE(pages->swipe(PageViewController::NavigationDirection::Forward, false));
    EXPECT_EQ(pages->viewControllers().front(), numbers->pages[1]);
    // The first reverse swipe goes from page1 to page0 and the second finds nothing before it, so
    // the expression is false. It would also be false if the first had failed; the list below
    // rules that out with its completed turn from page1.
    EXPECT_FALSE(pages->swipe(PageViewController::NavigationDirection::Reverse, true) &&
                 pages->swipe(PageViewController::NavigationDirection::Reverse, true));
    EXPECT_EQ(numbers->asked, (Lines{"after page0", "will page1", "finished from page0 completed", "after page1",
                                     "will page2", "finished from page1 cancelled", "before page1", "will page0",
                                     "finished from page1 completed", "before page0"}));
    // In the cancelled turn page2 gets willAppear without didAppear and is then sent both
    // disappearance calls. page1 gets another willAppear and didAppear to balance its
    // willDisappear, with no didDisappear between them.
    EXPECT_EQ(journal.lines, (Lines{"page0 willDisappear", "page1 willAppear", "page0 didDisappear", "page1 didAppear",
                                    "page1 willDisappear", "page2 willAppear", "page2 willDisappear",
                                    "page1 willAppear", "page2 didDisappear", "page1 didAppear", "page1 willDisappear",
                                    "page0 willAppear", "page1 didDisappear", "page0 didAppear"}));
}

TEST(PageViewControllerTest, APanPastTheMiddleTurnsThePageAndOneShortOfItDoesNot) {
    testsupport::TestEnvironment env;
    Journal journal;
    auto numbers = std::make_shared<Numbers>(journal);
    auto pages = std::make_shared<PageViewController>();
    pages->setViewControllers({numbers->pages[1]}, PageViewController::NavigationDirection::Forward, false);
    pages->setDataSource(numbers);
    pages->setDelegate(numbers);
    auto window = showInWindow(pages);
    pf::ui::testing::TouchDriver touches(*window);
    // Half of the 375 point width is 187.5. The first drag covers 100 points and falls back to
    // page1, the second covers 250 and turns to page2. They share their start and last two
    // arguments, so the distance makes the difference.
    touches.drag({300, 300}, {200, 300}, 0.5, 10);
    EXPECT_EQ(pages->viewControllers().front(), numbers->pages[1]) << "a slow drag short of the middle";
    touches.drag({300, 300}, {50, 300}, 0.5, 10);
    EXPECT_EQ(pages->viewControllers().front(), numbers->pages[2]);
}

TEST(TraitsTest, TheWindowsSizeSetsTheSizeClassesAndAChangeReachesTheChildren) {
    testsupport::TestEnvironment env;
    struct Noting : ViewController {
        void traitCollectionDidChange(const TraitCollection& previous) override { changes.push_back(previous); }
        void viewWillTransitionToSize(const pf::Size& size, pf::ui::TransitionCoordinator& coordinator) override {
            ViewController::viewWillTransitionToSize(size, coordinator);
            sizes.push_back(size);
            // The completion captures this, so the controller has to live until the transition
            // ends.
            coordinator.animateAlongsideTransition({}, [this](const auto&) { completedAt = view().bounds().size(); });
        }
        std::vector<TraitCollection> changes;
        std::vector<pf::Size> sizes;
        pf::Size completedAt;
    };
    auto child = std::make_shared<Noting>();
    auto navigation = std::make_shared<NavigationController>(child);
    auto window = showInWindow(navigation);
    // A window of 375 by 667 is compact across and regular downwards. The child sits inside a
    // navigation controller, so the container has to pass these values on.
    EXPECT_EQ(child->traitCollection().horizontalSizeClass, TraitCollection::SizeClass::Compact);
    EXPECT_EQ(child->traitCollection().verticalSizeClass, TraitCollection::SizeClass::Regular);
    EXPECT_EQ(child->traitCollection().displayScale, 2);
    EXPECT_EQ(child->traitCollection().forceTouchCapability, TraitCollection::ForceTouchCapability::Unavailable);

    pf::ui::TransitionCoordinator::transitionWindowToSize(*window, {667, 375});
    // The child is told the window's whole new size, not the area below the bar that it ends up
    // with, which is 375 - 20 - 44 = 311 high. The run loop is not drained here, so the completion
    // must have run by the time the transition call returns.
    EXPECT_EQ(child->sizes, (std::vector<pf::Size>{{667, 375}}));
    EXPECT_EQ(child->traitCollection().verticalSizeClass, TraitCollection::SizeClass::Compact);
    ASSERT_FALSE(child->changes.empty());
    // The callback receives the old traits, so the last entry still says Regular while the
    // controller itself already answers Compact.
    EXPECT_EQ(child->changes.back().verticalSizeClass, TraitCollection::SizeClass::Regular);
    EXPECT_EQ(child->completedAt, (pf::Size{667, 375 - 20 - 44})) << "the completion runs after the new layout";
}

TEST(SplitViewControllerTest, CollapsesInACompactWidthAndShowsDetailsByPushing) {
    testsupport::TestEnvironment env;
    // The current device is shared state, so the idiom is set back to Phone at the end. The checks
    // between are EXPECT ones, which go on after a failure; a failing ASSERT would leave the test
    // before that line.
    pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Pad);
    auto primary = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    auto secondary = std::make_shared<ViewController>();
    auto split = std::make_shared<pf::ui::SplitViewController>();
    split->setViewControllers({primary, secondary});
    split->setPresentsWithGesture(false);
    auto window = showInWindow(split, tabletScreen());
    EXPECT_FALSE(split->isCollapsed());
    // The 768 points are split into 320 for the primary, a gap of 1 and 447 for the secondary. The
    // primary's width class follows its own column, so it is compact although the split view is
    // not collapsed.
    EXPECT_EQ(primary->view().frame(), (pf::Rect{0, 0, 320, 1024}));
    EXPECT_EQ(secondary->view().frame(), (pf::Rect{321, 0, 447, 1024}));
    EXPECT_EQ(primary->traitCollection().horizontalSizeClass, TraitCollection::SizeClass::Compact);

    auto detail = std::make_shared<ViewController>();
    split->showDetail(detail);
    EXPECT_EQ(split->viewControllers().back(), detail);
    EXPECT_EQ(detail->appearanceState(), ViewController::AppearanceState::Appeared);
    EXPECT_EQ(secondary->appearanceState(), ViewController::AppearanceState::Disappeared);

    // At 400 points there is one column left and the detail goes off screen. A further detail has
    // no column to replace, so it is pushed onto the primary, which is a navigation controller.
    pf::ui::TransitionCoordinator::transitionWindowToSize(*window, {400, 1024});
    EXPECT_TRUE(split->isCollapsed());
    EXPECT_EQ(detail->appearanceState(), ViewController::AppearanceState::Disappeared);
    auto more = std::make_shared<ViewController>();
    split->showDetail(more);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(primary->topViewController(), more.get());
    pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone);
}

TEST(UserActivityTest, TheCurrentActivityAsksItsControllerForAnUpdateUntilInvalidated) {
    testsupport::TestEnvironment env;
    struct Updating : ViewController {
        void updateUserActivityState(pf::ui::UserActivity& activity) override {
            ++updates;
            activity.addUserInfoEntries({{"day", pf::Value(2)}});
        }
        int updates = 0;
    };
    auto screen = std::make_shared<Updating>();
    auto activity = std::make_shared<pf::ui::UserActivity>("de.orvenna.weather.day");
    activity->setTitle("Monday");
    screen->setUserActivity(activity);
    // A save is marked once before the activity is current and once after. The later count of 1
    // shows that the early mark led to no update of its own.
    activity->setNeedsSave(true);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->updates, 0) << "not current: nothing asked";
    activity->becomeCurrent();
    EXPECT_EQ(pf::ui::UserActivity::current(), activity);
    activity->setNeedsSave(true);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->updates, 1);
    EXPECT_EQ(activity->userInfo().at("day").integerValue(), 2);
    activity->invalidate();
    EXPECT_EQ(pf::ui::UserActivity::current(), nullptr);
    // Invalidation is final: becoming current and marking a save again must leave the count at 1.
    activity->becomeCurrent();
    activity->setNeedsSave(true);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->updates, 1);
}

}  // namespace

namespace {

TEST(LayoutCallbacksTest, AControllersLayoutRunsBetweenItsWillAndDidCallbacks) {
    testsupport::TestEnvironment env;
    // The child view is made on loading, before the layout callbacks use it. Setting its frame in
    // the did callback must not start another round, as the first check expects a single pair of
    // calls.
    struct Laying : ViewController {
        void viewDidLoad() override {
            child = std::make_shared<pf::ui::View>();
            child->setAutoresizingMask(pf::ui::View::FlexibleWidth);
            view().addSubview(child);
        }
        void viewWillLayoutSubviews() override { seen.push_back("will " + std::to_string(int(view().bounds().width))); }
        void viewDidLayoutSubviews() override {
            child->setFrame({0, 0, view().bounds().width, 10});
            seen.push_back("did");
        }
        std::shared_ptr<pf::ui::View> child;
        Lines seen;
    };
    auto screen = std::make_shared<Laying>();
    auto window = showInWindow(screen);
    EXPECT_EQ(screen->seen, (Lines{"will 375", "did"}));
    pf::ui::TransitionCoordinator::transitionWindowToSize(*window, {667, 375});
    // Just the last pair is compared, so the test holds however many layout passes the change of
    // size takes.
    EXPECT_EQ(screen->seen.back(), "did");
    EXPECT_EQ(screen->seen[screen->seen.size() - 2], "will 667");
    EXPECT_EQ(screen->child->frame().width, 667);
}

// From a shown child the chain runs from its view to the child, the navigation view, the
// navigation controller and the window. loose is a child whose view was put nowhere, so no view
// leads it upwards.
TEST(ResponderChainTest, AControllerFollowsItsViewAndLeadsToTheViewAboveOrItsParent) {
    testsupport::TestEnvironment env;
    auto child = std::make_shared<ViewController>();
    auto navigation = std::make_shared<NavigationController>(child);
    auto window = showInWindow(navigation);
    EXPECT_EQ(child->view().nextResponder(), child.get());
    EXPECT_EQ(child->nextResponder(), &navigation->view());
    EXPECT_EQ(navigation->nextResponder(), window.get());
    EXPECT_EQ(child->view().windowOfChain(), window.get());
    auto loose = std::make_shared<ViewController>();
    navigation->addChildViewController(loose);
    EXPECT_EQ(loose->nextResponder(), navigation.get()) << "no view in a tree: the parent";
}

}  // namespace
