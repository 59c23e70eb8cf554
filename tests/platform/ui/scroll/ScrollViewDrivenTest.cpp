/*
 * Plays touches through a window onto a scroll view and checks where the content ends up and which
 * delegate calls arrive, in what order and in which run loop mode. The driver sends its drags and
 * pinches to the window, so gesture recognition decides whether the scroll view moves at all. The
 * delegate logs its calls as text, and the tests compare that log with the scroll view's own
 * state. The fixture builds a fresh window, scroll view and log for each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/scroll/ScrollViewDelegate.h"
#include "platform/ui/testing/TouchDriver.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Point;
using pf::Rect;
using pf::RunLoop;
using pf::ui::ScrollView;
using pf::ui::View;
using pf::ui::Window;
using pf::ui::testing::TouchDriver;

// The delegate calls of a gesture, runs of one call folded, with the run loop's mode at each.
class Calls : public pf::ui::ScrollViewDelegate {
public:
    std::vector<std::string> seen;
    // Owned here because the delegate answers with a bare pointer; it stays null, meaning no view
    // to zoom, until a test sets it.
    std::shared_ptr<View> zoomView;

    void scrollViewDidScroll(ScrollView&) override { note("scroll"); }
    void scrollViewWillBeginDragging(ScrollView&) override { note("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        note(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { note("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { note("didEndDecelerating"); }
    View* viewForZoomingInScrollView(ScrollView&) override { return zoomView.get(); }
    void scrollViewWillBeginZooming(ScrollView&, View*) override { note("willBeginZooming"); }
    void scrollViewDidZoom(ScrollView&) override { note("zoom"); }
    void scrollViewDidEndZooming(ScrollView&, View*, double) override { note("didEndZooming"); }

private:
    void note(const std::string& call) {
        // The mode is part of the entry, so a call repeated in another mode is not folded away: a
        // scroll while tracking and then one outside it give two entries.
        const std::string entry = call + (RunLoop::main().currentMode() == RunLoop::kTrackingMode ? " [tracking]" : "");
        if (seen.empty() || seen.back() != entry) seen.push_back(entry);
    }
};

class ScrollViewDrivenTest : public ::testing::Test {
protected:
    ScrollViewDrivenTest() {
        window->setFrame({0, 0, 375, 667});
        // 3000 points of content in a 667 point view leave 2333 points to scroll down and none
        // sideways.
        scroll->setContentSize({375, 3000});
        scroll->setDelegate(&calls);
        window->addSubview(scroll);
        window->makeKeyAndVisible();
    }
    // The scroll view was given a bare pointer to the log, so it is cleared before the members are
    // destroyed.
    ~ScrollViewDrivenTest() override { scroll->setDelegate(nullptr); }

    // Declared first, so it is set up before the window and views and torn down after them.
    testsupport::TestEnvironment environment;
    Calls calls;
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect{0, 0, 375, 667});
    TouchDriver driver{*window};
};

using Seen = std::vector<std::string>;

TEST_F(ScrollViewDrivenTest, ADrivenDragScrollsDeceleratesAndReportsInOrder) {
    driver.drag({200, 500}, {200, 200}, 0.25, 10);
    EXPECT_GE(scroll->contentOffset().y, 290);  // the finger's 300 points, less the pan's start
    EXPECT_TRUE(scroll->isDecelerating());
    driver.wait(6);
    EXPECT_FALSE(scroll->isDecelerating());
    // The finger moved only 300 points, so an offset beyond 500 must come from coasting after the
    // release.
    EXPECT_GT(scroll->contentOffset().y, 500);
    // The last entry has no mark: the loop has already left the tracking mode when the delegate
    // hears that the deceleration ended.
    EXPECT_EQ(calls.seen, (Seen{"willBeginDragging [tracking]", "scroll [tracking]",
                                "didEndDragging(decelerate) [tracking]", "willBeginDecelerating [tracking]",
                                "scroll [tracking]", "didEndDecelerating"}));
    EXPECT_EQ(RunLoop::main().currentMode(), RunLoop::kDefaultMode);
}

TEST_F(ScrollViewDrivenTest, ADrivenPinchZoomsAboutItsCentreAndReportsInOrder) {
    calls.zoomView = std::make_shared<View>(Rect{0, 0, 375, 667});
    scroll->addSubview(calls.zoomView);
    // The content now just fills the view, so at scale 1 there is nothing to scroll and the offset
    // checked below comes from the zoom.
    scroll->setContentSize({375, 667});
    scroll->setMaximumZoomScale(3);
    // The spread grows from 40 to 80, a ratio of 2, which is where the expected scale comes from.
    driver.pinch({100, 100}, 40, 80);
    EXPECT_NEAR(scroll->zoomScale(), 2, 0.3);
    EXPECT_FALSE(scroll->isZooming());
    // The content under the pinch stays under it.
    const double s = scroll->zoomScale();
    // At a scale of 2 the content's point 100 lies at 200, so an offset of 100 keeps it at 100 on
    // the screen.
    EXPECT_NEAR(scroll->contentOffset().x, 100 * s - 100, 8);
    EXPECT_EQ(calls.seen.front(), "willBeginZooming [tracking]");
    EXPECT_EQ(calls.seen.back(), "didEndZooming");
    EXPECT_NE(std::find(calls.seen.begin(), calls.seen.end(), "zoom [tracking]"), calls.seen.end());
}

TEST_F(ScrollViewDrivenTest, DraggingDismissesTheKeyboardWhenAsked) {
    auto field = std::make_shared<pf::ui::TextField>(Rect{10, 10, 200, 30});
    scroll->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    // The first drag runs with the dismiss mode untouched and must leave the field its focus; the
    // same drag after the mode is set takes it away.
    driver.drag({200, 500}, {200, 400});
    EXPECT_TRUE(field->isFirstResponder());
    scroll->setKeyboardDismissMode(ScrollView::KeyboardDismissMode::OnDrag);
    driver.drag({200, 500}, {200, 400});
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(ScrollViewDrivenTest, NoDragMovesAViewWhoseScrollingIsOff) {
    scroll->setScrollEnabled(false);
    driver.drag({200, 500}, {200, 200});
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    EXPECT_TRUE(calls.seen.empty());
}

// A sideways drag over a view that scrolls only up and down is left to the recognisers around it
// (a page view's swipe); a drag along its axis stays its own.
TEST_F(ScrollViewDrivenTest, ASidewaysDragOverAnUpAndDownViewGoesToTheViewAroundIt) {
    int outerPans = 0;
    window->addGestureRecognizer(std::make_shared<pf::ui::PanGestureRecognizer>([&](pf::ui::GestureRecognizer& pan) {
        // Counting only the Ended state gives one count for a whole pan, and none for a pan that
        // never got through.
        if (pan.state() == pf::ui::GestureRecognizer::State::Ended) ++outerPans;
    }));
    // 240 points across against 10 down: a sideways drag, and the content is no wider than the
    // view.
    driver.drag({300, 400}, {60, 410});
    EXPECT_EQ(outerPans, 1);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    EXPECT_TRUE(calls.seen.empty());
    driver.drag({200, 500}, {200, 300});
    EXPECT_EQ(outerPans, 1);
    EXPECT_GT(scroll->contentOffset().y, 0);
    // Content wider than the view takes the sideways drag itself.
    scroll->setContentOffset({0, 0});
    // Content 1000 wide in a 375 point view has 625 points to scroll sideways, so the same drag
    // now belongs to the scroll view and the outer count stays at 1.
    scroll->setContentSize({1000, 3000});
    driver.drag({300, 400}, {60, 410});
    EXPECT_EQ(outerPans, 1);
    EXPECT_GT(scroll->contentOffset().x, 0);
}

}  // namespace
