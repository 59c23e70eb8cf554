/*
 * Drives a scroll view directly, without touches or a window, by calling its drag, zoom and offset
 * methods and moving the main run loop's clock forward by hand. A recording delegate keeps the
 * order of the calls and the dragging flag at each scroll, and the tests compare these with the
 * offset, the scale and the loop's mode. A drag goes through begin, moves and an end with a
 * velocity; a pinch goes the same way but ends without one. What follows a release, and what is
 * animated, moves only while the loop is advanced. The zoom tests add a view to zoom, and small
 * subclasses check the hooks a scroll view offers to those who derive from it.
 */
#include "platform/ui/scroll/ScrollView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/Exception.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/NotificationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/scroll/ScrollViewDelegate.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Point;
using pf::Rect;
using pf::RunLoop;
using pf::Size;
using pf::ui::ScrollView;
using pf::ui::View;

// Writes down every delegate call, with the flags the scroll view shows at that moment.
class Recorder : public pf::ui::ScrollViewDelegate {
public:
    std::vector<std::string> calls;
    // One flag for each scroll call, in the same order, so a test can tell the scrolls of a drag
    // from those after the release.
    std::vector<bool> draggingAtScroll;
    std::shared_ptr<View> zoomView;

    void scrollViewDidScroll(ScrollView& s) override {
        note("scroll");
        draggingAtScroll.push_back(s.isDragging());
    }
    void scrollViewWillBeginDragging(ScrollView&) override { note("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        note(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { note("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { note("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { note("didEndScrollingAnimation"); }
    View* viewForZoomingInScrollView(ScrollView&) override { return zoomView.get(); }
    void scrollViewWillBeginZooming(ScrollView&, View*) override { note("willBeginZooming"); }
    void scrollViewDidZoom(ScrollView&) override { note("zoom"); }
    void scrollViewDidEndZooming(ScrollView&, View* view, double scale) override {
        // The scale is written with six decimals, so a scale of 2 reads "2.000000"; a view other
        // than the one handed out for zooming marks the entry and makes a comparison fail.
        note("didEndZooming " + std::to_string(scale) + (view == zoomView.get() ? "" : " (other view)"));
    }

    // Runs of the same call folded into one.
    std::vector<std::string> folded() const {
        std::vector<std::string> out;
        for (const std::string& call : calls) {
            if (out.empty() || out.back() != call) out.push_back(call);
        }
        return out;
    }

private:
    void note(const std::string& call) { calls.push_back(call); }
};

class ScrollViewTest : public ::testing::Test {
protected:
    ScrollViewTest() {
        // As wide as the view and 1520 points taller, so only the vertical axis has anywhere to
        // go.
        scroll->setContentSize({320, 2000});
        scroll->setDelegate(&recorder);
    }
    // The recorder was passed as a bare pointer, so the scroll view lets go of it before the
    // fixture's members are destroyed.
    ~ScrollViewTest() override { scroll->setDelegate(nullptr); }

    testsupport::TestEnvironment environment;
    Recorder recorder;
    std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect{0, 0, 320, 480});
};

using Calls = std::vector<std::string>;

TEST_F(ScrollViewTest, ADragFollowsTheFingerThenDeceleratesToRestInTheTrackingMode) {
    scroll->beginDragging();
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_EQ(RunLoop::main().currentMode(), RunLoop::kTrackingMode);
    scroll->dragTo({0, -60});
    // The translation is counted from the start of the drag, not from the last move: -60 and then
    // -100 give an offset of 100, not 160. A finger going up makes the offset grow.
    scroll->dragTo({0, -100});
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 100}));
    // The velocity is the finger's, in points a second, with the same sign as the translation, so
    // -1000 carries the offset further down the content.
    scroll->endDragging({0, -1000});
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_TRUE(scroll->isDecelerating());
    EXPECT_EQ(RunLoop::main().currentMode(), RunLoop::kTrackingMode);
    // After a second the speed is still about 1000 * 0.998^1000, or 135 points a second, so the
    // view has to be moving yet.
    RunLoop::main().advance(1);
    EXPECT_TRUE(scroll->isDecelerating());
    RunLoop::main().advance(5);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(RunLoop::main().currentMode(), RunLoop::kDefaultMode);
    // 1000 points a second keeping 0.998 a millisecond run 1000/1000/(1 - 0.998) = 500 points,
    // less the last few below the resting speed.
    EXPECT_NEAR(scroll->contentOffset().y, 600, 6);
    EXPECT_EQ(recorder.folded(), (Calls{"willBeginDragging", "scroll", "didEndDragging(decelerate)",
                                        "willBeginDecelerating", "scroll", "didEndDecelerating"}));
}

TEST_F(ScrollViewTest, TheFastRateStopsSoonerAndARestingReleaseDoesNotDecelerate) {
    scroll->setDecelerationRate(ScrollView::kDecelerationRateFast);
    scroll->beginDragging();
    scroll->dragTo({0, -100});
    scroll->endDragging({0, -1000});
    RunLoop::main().advance(5);
    // The fast rate keeps 0.99 a millisecond, so the release adds 1 / 0.01 = 100 points to the 100
    // dragged, where the normal rate adds 500.
    EXPECT_NEAR(scroll->contentOffset().y, 100 + 1000 / 1000.0 / (1 - 0.99), 2);

    recorder.calls.clear();
    scroll->beginDragging();
    // This moves the offset from about 200 back to about 180, well inside the range, so a release
    // at zero velocity leaves nothing to run or to spring back.
    scroll->dragTo({0, 20});
    scroll->endDragging({0, 0});
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(RunLoop::main().currentMode(), RunLoop::kDefaultMode);
    EXPECT_EQ(recorder.folded(), (Calls{"willBeginDragging", "scroll", "didEndDragging"}));
}

TEST_F(ScrollViewTest, DefaultModeWorkWaitsOutTheDecelerationAndCommonModeWorkRunsInIt) {
    int defaultFired = 0, commonFired = 0, noticed = 0;
    auto observer = pf::NotificationCenter::defaultCenter().addObserver(
        "Changed", nullptr, [&](const pf::Notification&) { ++noticed; });
    scroll->beginDragging();
    scroll->dragTo({0, -100});
    scroll->endDragging({0, -1000});
    // Both timers and the queued notice are set up while the loop is already in the tracking mode;
    // only the timer added for the common modes is served there.
    auto defaultTimer = pf::Timer::scheduled(0.5, false, [&] { ++defaultFired; });
    auto commonTimer = pf::Timer::timerWithTimeInterval(0.5, false, [&] { ++commonFired; });
    RunLoop::main().addTimer(commonTimer, RunLoop::kCommonModes);
    pf::NotificationQueue::defaultQueue().enqueueNotification(pf::Notification{"Changed", nullptr, {}},
                                                             pf::NotificationQueue::PostingStyle::ASAP);
    RunLoop::main().advance(1);
    ASSERT_TRUE(scroll->isDecelerating());
    EXPECT_EQ(commonFired, 1);
    EXPECT_EQ(defaultFired, 0);
    EXPECT_EQ(noticed, 0);
    RunLoop::main().advance(5);
    ASSERT_FALSE(scroll->isDecelerating());
    // The default mode timer came due at half a second, during the deceleration. It is held back
    // rather than dropped, and fires once when the mode returns.
    EXPECT_EQ(defaultFired, 1);
    EXPECT_EQ(noticed, 1);
}

TEST_F(ScrollViewTest, AReleasePastTheTopSpringsBackWithoutDragging) {
    scroll->beginDragging();
    scroll->dragTo({0, 80});
    // With bouncing on, the offset follows the finger one to one even past the edge: 80 points
    // down give -80.
    EXPECT_EQ(scroll->contentOffset().y, -80);
    // Drops the flags noted during the drag itself, so the loop below looks only at scrolls after
    // the release.
    recorder.draggingAtScroll.clear();
    scroll->endDragging({0, 0});
    // The velocity is zero, yet the view decelerates, because the offset lies outside its range
    // and the way back counts as a deceleration.
    EXPECT_TRUE(scroll->isDecelerating());
    RunLoop::main().advance(2);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    ASSERT_FALSE(recorder.draggingAtScroll.empty());
    for (const bool dragging : recorder.draggingAtScroll) EXPECT_FALSE(dragging);
    EXPECT_EQ(recorder.folded().back(), "didEndDecelerating");
}

TEST_F(ScrollViewTest, TheInsetWidensTheRangeAndWithoutBouncingTheDragStopsAtTheEdges) {
    // The top inset comes first and lowers the minimum to -70; the maximum stays at 2000 - 480 =
    // 1520.
    scroll->setContentInset({70, 0, 0, 0});
    EXPECT_EQ(scroll->minimumContentOffset(), (Point{0, -70}));
    EXPECT_EQ(scroll->maximumContentOffset(), (Point{0, 2000 - 480}));
    scroll->setBounces(false);
    scroll->beginDragging();
    // Without bouncing the move is clamped at once: 200 points down would give -200 and stop at
    // -70, and 5000 up would pass 1520.
    scroll->dragTo({0, 200});
    EXPECT_EQ(scroll->contentOffset().y, -70);
    scroll->dragTo({0, -5000});
    EXPECT_EQ(scroll->contentOffset().y, 1520);
    // A fast release at the edge has no room left, so even 3000 points a second leave the offset
    // where it is.
    scroll->endDragging({0, -3000});
    RunLoop::main().advance(5);
    EXPECT_EQ(scroll->contentOffset().y, 1520);
}

TEST_F(ScrollViewTest, AnAxisWhoseContentFitsAndALockedAxisStayPut) {
    // Content wider than the view gives both axes room, so it is the lock and not the range that
    // holds x at 0 here.
    scroll->setContentSize({1000, 2000});
    scroll->setDirectionalLockEnabled(true);
    scroll->beginDragging();
    scroll->dragTo({-10, -60});  // mostly down: locked to vertical
    // The axis was chosen by the first move and holds for the rest of the drag: the 80 points
    // sideways are ignored and the 90 down the content count.
    scroll->dragTo({-80, -90});
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 90}));
    scroll->endDragging({0, 0});

    scroll->setDirectionalLockEnabled(false);
    scroll->setContentSize({320, 2000});
    scroll->beginDragging();
    // Now the width fits, so x stays put without any lock, though bouncing is on. The y offset
    // goes on from the earlier 90 and reaches 100.
    scroll->dragTo({-50, -10});
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 100}));
    scroll->endDragging({0, 0});

    scroll->setScrollEnabled(false);
    // With scrolling off the begin starts no drag, so the move after it has nothing to act on.
    scroll->beginDragging();
    scroll->dragTo({0, -50});
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 100}));
}

TEST_F(ScrollViewTest, AnAnimatedOffsetEndsWithOneNoticeAndAPlainSetStopsIt) {
    scroll->setContentOffset({0, 300}, true);
    // The animation has not moved anything yet: the first step needs the loop to run. It also
    // leaves the loop in the default mode, unlike a drag or a deceleration.
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(RunLoop::main().currentMode(), RunLoop::kDefaultMode);
    RunLoop::main().advance(0.15);
    EXPECT_GT(scroll->contentOffset().y, 0);
    EXPECT_LT(scroll->contentOffset().y, 300);
    RunLoop::main().advance(1);
    EXPECT_EQ(scroll->contentOffset().y, 300);
    EXPECT_EQ(recorder.folded(), (Calls{"scroll", "didEndScrollingAnimation"}));

    recorder.calls.clear();
    scroll->setContentOffset({0, 600}, true);
    RunLoop::main().advance(0.1);
    // Setting a plain offset midway ends the animation for good: the second that follows does not
    // pull the offset on towards 600, and no end of animation is reported.
    scroll->setContentOffset({0, 50});
    RunLoop::main().advance(1);
    EXPECT_EQ(scroll->contentOffset().y, 50);
    EXPECT_EQ(recorder.folded(), (Calls{"scroll"}));
}

TEST_F(ScrollViewTest, NonFiniteGeometryRaisesAndKeepsTheOffset) {
    scroll->setContentOffset({0, 40});
    // Each refused value must leave the old one in place, so the offset, size and insets are read
    // back after the throws.
    EXPECT_THROW(scroll->setContentOffset({0, std::nan("")}), pf::Exception);
    EXPECT_THROW(scroll->setContentSize({INFINITY, 1}), pf::Exception);
    scroll->beginDragging();
    // One bad coordinate is enough to refuse the whole move, even on the axis that cannot scroll.
    EXPECT_THROW(scroll->dragTo({std::nan(""), 0}), pf::Exception);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 40}));
    EXPECT_EQ(scroll->contentSize(), (Size{320, 2000}));
    scroll->setScrollIndicatorInsets({0, 0, 44, 0});
    EXPECT_THROW(scroll->setScrollIndicatorInsets({0, 0, std::nan(""), 0}), pf::Exception);
    EXPECT_EQ(scroll->scrollIndicatorInsets(), (pf::EdgeInsets{0, 0, 44, 0}));
}

TEST_F(ScrollViewTest, TheIndicatorStyleIsKeptAndDrawsNothing) {
    EXPECT_EQ(scroll->indicatorStyle(), ScrollView::IndicatorStyle::Default);
    // Counted before any style is set, so an indicator added as a subview by a style or by the
    // drag would show as a higher number.
    const std::size_t views = scroll->subviews().size();
    for (const auto style : {ScrollView::IndicatorStyle::White, ScrollView::IndicatorStyle::Black, ScrollView::IndicatorStyle::Default}) {
        scroll->setIndicatorStyle(style);
        EXPECT_EQ(scroll->indicatorStyle(), style);
    }
    // Headless views are drawn at rest, where indicators do not show: none is ever added.
    scroll->setIndicatorStyle(ScrollView::IndicatorStyle::White);
    scroll->beginDragging();
    scroll->dragTo({0, -100});
    scroll->endDragging({0, 0});
    RunLoop::main().advance(1);
    EXPECT_EQ(scroll->subviews().size(), views);
    EXPECT_EQ(scroll->indicatorStyle(), ScrollView::IndicatorStyle::White) << "a drag leaves it";
}

class ScrollViewZoomTest : public ScrollViewTest {
protected:
    ScrollViewZoomTest() {
        // The zoomed view, the content and the scroll view are all 320 by 480, so at scale 1 the
        // offset range is a single point and offsets come from zooming.
        recorder.zoomView = std::make_shared<View>(Rect{0, 0, 320, 480});
        scroll->addSubview(recorder.zoomView);
        scroll->setContentSize({320, 480});
        scroll->setMinimumZoomScale(0.5);
        scroll->setMaximumZoomScale(4);
    }
};

TEST_F(ScrollViewZoomTest, AZoomScaleIsClampedAndTheContentFollowsIt) {
    // 8 is above the maximum of 4, so the scale stops there and the content becomes 320 * 4 by 480
    // * 4.
    scroll->setZoomScale(8);
    EXPECT_EQ(scroll->zoomScale(), 4);
    EXPECT_EQ(scroll->contentSize(), (Size{1280, 1920}));
    EXPECT_EQ(recorder.zoomView->frame(), (Rect{0, 0, 1280, 1920}));
    // Zoomed about the middle of what was shown.
    EXPECT_EQ(scroll->contentOffset(), (Point{160 * 4 - 160, 240 * 4 - 240}));
    EXPECT_EQ(recorder.folded(), (Calls{"zoom", "scroll"}));

    // A rectangle of 80 by 120 fills the view at 320 / 80 = 4. It is given in the zoomed view's
    // own unscaled points, so its centre (140, 160) lies at (560, 640) and the offset becomes
    // (400, 400).
    scroll->zoomToRect({100, 100, 80, 120}, false);
    EXPECT_EQ(scroll->zoomScale(), 4);
    EXPECT_EQ(scroll->contentOffset(), (Point{140 * 4 - 160, 160 * 4 - 240}));
    scroll->zoomToRect({0, 0, 320, 480}, false);
    EXPECT_EQ(scroll->zoomScale(), 1);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
}

TEST_F(ScrollViewZoomTest, AnAnimatedZoomIsReportedAsAPinchIs) {
    // Half the view's width and height, so the scale that fits it is 2.
    scroll->zoomToRect({0, 0, 160, 240}, true);
    RunLoop::main().advance(1);
    EXPECT_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(recorder.folded().front(), "willBeginZooming");
    // The last call must be the end of the zoom, so no scroll or zoom step may come after it.
    EXPECT_EQ(recorder.calls.back(), "didEndZooming 2.000000");
}

TEST_F(ScrollViewZoomTest, APinchKeepsThePointUnderItsCentreAndTracks) {
    scroll->beginZooming({80, 120});
    EXPECT_TRUE(scroll->isZooming());
    EXPECT_EQ(RunLoop::main().currentMode(), RunLoop::kTrackingMode);
    // The fingers stay where they are on the screen while the content moves under them.
    const auto centre = [&] { return scroll->contentOffset() + Point{80, 120}; };
    scroll->zoomTo(1.5, centre());
    // The scale counts from the start of the pinch and is not multiplied onto the last step: 1.5
    // and then 2 give 2, not 3.
    scroll->zoomTo(2, centre());
    EXPECT_EQ(scroll->zoomScale(), 2);
    // (80, 120) of the content sits at 160, 240 now, still under the centre on the screen.
    EXPECT_EQ(scroll->contentOffset(), (Point{80, 120}));
    // A pinch does not overshoot the limit: 100 is cut to the maximum of 4 while the fingers are
    // still down.
    scroll->zoomTo(100, centre());
    EXPECT_EQ(scroll->zoomScale(), 4);
    scroll->endZooming();
    EXPECT_FALSE(scroll->isZooming());
    EXPECT_EQ(RunLoop::main().currentMode(), RunLoop::kDefaultMode);
    EXPECT_EQ(recorder.folded(), (Calls{"willBeginZooming", "zoom", "scroll", "zoom", "scroll", "zoom", "scroll",
                                        "didEndZooming 4.000000"}));
}

TEST_F(ScrollViewZoomTest, WithoutAZoomingViewNothingZooms) {
    // The view is still a subview, but the delegate now answers null, and that alone makes both
    // the plain zoom and the pinch do nothing and report nothing.
    recorder.zoomView.reset();
    scroll->setZoomScale(2);
    scroll->beginZooming({10, 10});
    EXPECT_FALSE(scroll->isZooming());
    EXPECT_EQ(scroll->zoomScale(), 1);
    EXPECT_TRUE(recorder.calls.empty());
}

// Counts the zoom animations stopped before they arrived.
class ZoomStopCounter : public ScrollView {
public:
    using ScrollView::ScrollView;
    int stopped = 0;

protected:
    void zoomAnimationStopped() override { ++stopped; }
};

// Whatever cuts a zoom animation short tells the subclass once, before the new move; one that
// arrives, an offset animation or a deceleration stopped tells nothing.
TEST_F(ScrollViewZoomTest, AZoomAnimationCutShortIsToldOnce) {
    using Step = std::function<void(ScrollView&)>;
    // Starts the animation without running the loop, so the cases that use it interrupt a zoom
    // that has not taken a step yet.
    const Step zoom = [](ScrollView& s) { s.setZoomScale(2, true); };
    struct Case {
        const char* name;
        Step start;
        Step stop;
        int told;
    };
    const Case cases[] = {
        {"an offset set", zoom, [](ScrollView& s) { s.setContentOffset({0, 10}); }, 1},
        {"a drag", zoom, [](ScrollView& s) { s.beginDragging(); }, 1},
        {"a pinch", zoom, [](ScrollView& s) { s.beginZooming({10, 10}); }, 1},
        {"another zoom", zoom, [](ScrollView& s) { s.setZoomScale(1, true); }, 1},
        {"a release into a deceleration",
         [](ScrollView& s) {
             // The drag has to begin before the zoom: beginning it afterwards would itself cut the
             // zoom short and the count would not be 0 before the release.
             s.beginDragging();
             s.setZoomScale(2, true);
             RunLoop::main().advance(0.1);
         },
         [](ScrollView& s) { s.endDragging({0, -1000}); }, 1},
        {"an offset set after the zoom arrived",
         [](ScrollView& s) {
             s.setZoomScale(2, true);
             RunLoop::main().advance(1);
         },
         [](ScrollView& s) { s.setContentOffset({0, 10}); }, 0},
        {"an offset animation", [](ScrollView& s) { s.setContentOffset({0, 100}, true); },
         [](ScrollView& s) { s.setContentOffset({0, 10}); }, 0},
        {"a deceleration",
         [](ScrollView& s) {
             // Zoomed without animation, the content measures 640 by 960 and gives the release
             // room to decelerate.
             s.setZoomScale(2);
             s.beginDragging();
             s.endDragging({0, -1000});
         },
         [](ScrollView& s) { s.setContentOffset({0, 10}); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = std::make_shared<ZoomStopCounter>(Rect{0, 0, 320, 480});
        // Each case gets its own scroll view and zoomed view, so neither the count nor a scale
        // carries over; the recorder hands out the new one.
        recorder.zoomView = std::make_shared<View>(Rect{0, 0, 320, 480});
        view->addSubview(recorder.zoomView);
        view->setContentSize({320, 480});
        view->setMinimumZoomScale(0.5);
        view->setMaximumZoomScale(4);
        view->setDelegate(&recorder);
        c.start(*view);
        EXPECT_EQ(view->stopped, 0);
        c.stop(*view);
        EXPECT_EQ(view->stopped, c.told);
        // Lets whatever the stop began run on for a second, which shows that its own arrival adds
        // no further notice.
        RunLoop::main().advance(1);
        EXPECT_EQ(view->stopped, c.told);
        view->setDelegate(nullptr);
    }
}

// A scroll view that is its own delegate and refuses any other.
class SelfDelegating : public ScrollView, public pf::ui::ScrollViewDelegate {
public:
    // The base version is named outright, because a plain call would reach the override below and
    // be counted as a refusal.
    SelfDelegating() { ScrollView::setDelegate(this); }
    void setDelegate(pf::ui::ScrollViewDelegate*) override { ++refused; }
    int refused = 0;
};

TEST(ScrollViewDelegateTest, ASubclassThatKeepsItsOwnDelegateRefusesAnotherThroughTheBase) {
    auto view = std::make_shared<SelfDelegating>();
    Recorder recorder;
    // Calling through the base type shows that setDelegate is virtual: a caller who knows only
    // ScrollView still ends up in the refusal, and the view stays its own delegate.
    ScrollView& base = *view;
    base.setDelegate(&recorder);
    EXPECT_EQ(view->refused, 1);
    EXPECT_EQ(base.delegate(), view.get());
}

}  // namespace
