/*
 * Pins down how views behave in a tree: geometry, subview order, moving between parents and
 * windows, tint, margins, safe areas, layout passes, hit testing and conversion. Most tests build
 * a small tree with view() and compare numbers that can be worked out by hand. Where the order or
 * number of hooks matters, Probe views write into a shared log, which the test clears after the
 * set-up so that only the step under test remains. The last tests cover what happens to views when
 * their parent or window is destroyed.
 */
#include "platform/ui/view/View.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/foundation/Exception.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Point;
using pf::Rect;
using pf::Size;
using pf::ui::Screen;
using pf::ui::View;
using pf::ui::Window;

std::shared_ptr<View> view(const Rect& frame, int tag = 0) {
    auto v = std::make_shared<View>(frame);
    v->setTag(tag);
    return v;
}

// Writes down the hooks it hears, for order checks.
class Probe : public View {
public:
    // The log is held by reference and must outlive the probe, so tests declare it first: hooks
    // also run while windows are torn down.
    Probe(std::vector<std::string>& log, std::string name) : View(Rect{0, 0, 10, 10}), log_(log), name_(std::move(name)) {}
    // A null target means the view is leaving, which gives the entry another name.
    // didMoveToSuperview() below logs the same words for both directions.
    void willMoveToSuperview(View* to) override { log_.push_back(name_ + (to ? " willMoveToSuperview" : " willLeave")); }
    void didMoveToSuperview() override { log_.push_back(name_ + " didMoveToSuperview"); }
    void willMoveToWindow(Window* to) override { log_.push_back(name_ + (to ? " willMoveToWindow" : " willLeaveWindow")); }
    // Asks window() rather than a parameter, so it also checks that the new window is already in
    // place when the hook runs.
    void didMoveToWindow() override { log_.push_back(name_ + (window() ? " didMoveToWindow" : " didLeaveWindow")); }
    void layoutSubviews() override { log_.push_back(name_ + " layout"); }
    void tintColorDidChange() override { log_.push_back(name_ + " tint"); }
    void safeAreaInsetsDidChange() override { log_.push_back(name_ + " safeArea"); }
    void layoutMarginsDidChange() override { log_.push_back(name_ + " margins"); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST(ViewTest, GeometryLivesInTheLayer) {
    auto v = view({10, 20, 100, 50});
    // The centre is 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45.
    EXPECT_EQ(v->center(), (Point{60, 45}));
    EXPECT_EQ(v->layer().position(), v->center());
    v->setBounds({5, 5, 60, 40});
    EXPECT_EQ(v->frame(), (Rect{30, 25, 60, 40}));  // the centre stays
    v->setTransform(pf::AffineTransform::scale(2, 2));
    // Scaling works about the centre: the size doubles to 120 by 80, so the origin becomes 60 - 60
    // = 0 and 45 - 40 = 5, while the bounds stay as they were.
    EXPECT_EQ(v->frame(), (Rect{0, 5, 120, 80}));
    EXPECT_EQ(v->bounds(), (Rect{5, 5, 60, 40}));
}

TEST(ViewTest, NaNGeometryRaisesAndTheFrameStays) {
    auto v = view({1, 2, 3, 4});
    EXPECT_THROW(v->setFrame({NAN, 0, 10, 10}), pf::Exception);
    EXPECT_THROW(v->setCenter({0, NAN}), pf::Exception);
    // Infinity is refused like NaN. A refused value must leave nothing half set, which the last
    // line checks.
    EXPECT_THROW(v->setBounds({0, 0, INFINITY, 1}), pf::Exception);
    EXPECT_EQ(v->frame(), (Rect{1, 2, 3, 4}));
}

TEST(ViewTest, SubviewsAndTheirLayersKeepOneOrder) {
    auto root = view({0, 0, 100, 100});
    auto a = view({}, 1), b = view({}, 2), c = view({}, 3);
    root->addSubview(a);
    root->addSubview(b);
    // The order by tag goes 3 1 2 here, 1 2 3 once c is brought to the front, stays so through the
    // next call, and ends as 2 1 3 when b goes to the back.
    root->insertSubview(c, 0);
    root->bringSubviewToFront(c.get());
    root->insertSubviewBelow(a, b.get());  // already there: stays
    root->sendSubviewToBack(b.get());
    std::vector<int> tags;
    for (const auto& v : root->subviews()) tags.push_back(v->tag());
    EXPECT_EQ(tags, (std::vector<int>{2, 1, 3}));
    ASSERT_EQ(root->layer().sublayers().size(), 3u);
    // Layers must follow the same order as the views, or drawing and hit testing would disagree.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(root->layer().sublayers()[i], root->subviews()[i]->layerPtr());

    auto other = view({});
    // A view has one parent: adding a elsewhere takes it, and its layer, out of root without a
    // separate call.
    other->addSubview(a);
    EXPECT_EQ(a->superview(), other.get());
    EXPECT_EQ(root->subviews().size(), 2u);
    EXPECT_EQ(a->layer().superlayer(), &other->layer());
    EXPECT_EQ(root->viewWithTag(3), c.get());
    EXPECT_EQ(root->viewWithTag(1), nullptr);

    // Taking root in would close a loop in the tree. The call changes nothing and raises nothing.
    c->addSubview(root);  // an ancestor: refused
    EXPECT_TRUE(c->subviews().empty());
    c->removeFromSuperview();
    EXPECT_EQ(c->superview(), nullptr);
    EXPECT_EQ(c->layer().superlayer(), nullptr);
}

TEST(ViewTest, MovingIntoAndOutOfAWindowCallsTheHooksOnTheWholeTree) {
    std::vector<std::string> log;
    auto window = std::make_shared<Window>(std::make_shared<Screen>(Rect{0, 0, 320, 480}, 3));
    auto parent = std::make_shared<Probe>(log, "parent");
    auto child = std::make_shared<Probe>(log, "child");
    parent->addSubview(child);
    log.clear();

    window->addSubview(parent);
    // The will hooks run down the tree before the change and the did hooks after it, parent before
    // child; the superview hooks enclose the window hooks and reach only the view that was moved.
    EXPECT_EQ(log, (std::vector<std::string>{"parent willMoveToSuperview", "parent willMoveToWindow",
                                             "child willMoveToWindow", "parent didMoveToWindow",
                                             "child didMoveToWindow", "parent didMoveToSuperview"}));
    EXPECT_EQ(child->window(), window.get());
    EXPECT_EQ(child->contentScaleFactor(), 3);  // the window's screen
    log.clear();
    parent->removeFromSuperview();
    EXPECT_EQ(log, (std::vector<std::string>{"parent willLeave", "parent willLeaveWindow", "child willLeaveWindow",
                                             "parent didLeaveWindow", "child didLeaveWindow",
                                             "parent didMoveToSuperview"}));
    EXPECT_EQ(child->window(), nullptr);
}

TEST(ViewTest, TintIsInheritedAndChangesReachThoseWhoInheritIt) {
    std::vector<std::string> log;
    auto parent = std::make_shared<Probe>(log, "parent");
    auto child = std::make_shared<Probe>(log, "child");
    auto own = std::make_shared<Probe>(log, "own");
    own->setTintColor(pf::Color{0, 1, 0});
    parent->addSubview(child);
    parent->addSubview(own);
    log.clear();

    // No view above sets a tint, so the default blue applies.
    EXPECT_EQ(child->tintColor(), (pf::Color{0, 122 / 255.0, 1}));
    parent->setTintColor(pf::Color{1, 0, 0});
    EXPECT_EQ(child->tintColor(), (pf::Color{1, 0, 0}));
    EXPECT_EQ(own->tintColor(), (pf::Color{0, 1, 0}));
    // own has a colour of its own, so nothing changed for it and it is not told.
    EXPECT_EQ(log, (std::vector<std::string>{"parent tint", "child tint"}));
}

TEST(ViewTest, AutoresizingSharesAChangeAmongTheFlexibleParts) {
    auto root = view({0, 0, 100, 100});
    auto fill = view({10, 10, 80, 80});
    fill->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto pinnedRight = view({70, 0, 20, 20});
    pinnedRight->setAutoresizingMask(View::FlexibleLeftMargin);
    auto shared = view({20, 0, 40, 10});  // left margin 20, width 40, right margin 40
    shared->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleWidth | View::FlexibleRightMargin);
    auto fixed = view({5, 5, 5, 5});
    for (const auto& v : {fill, pinnedRight, shared, fixed}) root->addSubview(v);

    // The root grows by 100 across and 50 down. fill takes it all in its size: 80 + 100 = 180 and
    // 80 + 50 = 130. pinnedRight takes it in its left margin: 70 + 100 = 170.
    root->setFrame({0, 0, 200, 150});
    EXPECT_EQ(fill->frame(), (Rect{10, 10, 180, 130}));
    EXPECT_EQ(pinnedRight->frame(), (Rect{170, 0, 20, 20}));
    // The three flexible parts share the 100 in proportion to their old sizes, 20 : 40 : 40. The
    // left margin becomes 40 and the width 80, leaving 80 on the right.
    EXPECT_EQ(shared->frame(), (Rect{40, 0, 80, 10}));
    EXPECT_EQ(fixed->frame(), (Rect{5, 5, 5, 5}));
}

TEST(ViewTest, ALayoutPassRunsParentsBeforeChildrenOnlyWhereMarked) {
    std::vector<std::string> log;
    auto parent = std::make_shared<Probe>(log, "parent");
    auto child = std::make_shared<Probe>(log, "child");
    parent->addSubview(child);
    log.clear();
    parent->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"parent layout", "child layout"}));
    log.clear();
    // The first pass cleared the marks, so a second one finds nothing to do.
    parent->layoutIfNeeded();
    EXPECT_TRUE(log.empty());
    child->setNeedsLayout();
    parent->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"child layout"}));
    log.clear();
    parent->setFrame({0, 0, 30, 30});  // a new size asks for layout
    parent->layoutIfNeeded();
    // The child kept its size and was not marked, so the pass leaves it alone.
    EXPECT_EQ(log, (std::vector<std::string>{"parent layout"}));
}

TEST(ViewTest, TheWindowRunsItsPassOnTheMainLoop) {
    testsupport::TestEnvironment env;
    std::vector<std::string> log;
    auto window = std::make_shared<Window>(std::make_shared<Screen>(Rect{0, 0, 320, 480}, 2));
    auto probe = std::make_shared<Probe>(log, "probe");
    window->addSubview(probe);
    EXPECT_TRUE(window->isDisplayPassScheduled());
    pf::RunLoop::main().runUntilIdle();
    // Only the last entry is checked, as the hooks for entering the window come before it in the
    // log.
    EXPECT_EQ(log.back(), "probe layout");
    EXPECT_FALSE(window->isDisplayPassScheduled());
    // Leaves a new pass waiting on the loop when the window goes. There is nothing to compare
    // afterwards: the run only has to get through without touching the dead window.
    probe->setNeedsLayout();
    window.reset();  // a pass left on the loop finds the window gone
    pf::RunLoop::main().runUntilIdle();
}

TEST(ViewTest, SafeAreaInsetsAreThePartOfTheWindowsThatCoversTheView) {
    std::vector<std::string> log;
    auto screen = std::make_shared<Screen>(Rect{0, 0, 375, 812}, 3, pf::EdgeInsets{44, 0, 34, 0});
    auto window = std::make_shared<Window>(screen);
    auto top = std::make_shared<Probe>(log, "top");
    top->setFrame({0, 20, 375, 100});
    auto middle = view({0, 300, 375, 100});
    window->addSubview(top);
    window->addSubview(middle);
    window->layoutIfNeeded();
    // The top inset reaches down to y 44 and the view starts at 20, so 44 - 20 = 24 points of it
    // are covered. middle, from 300 to 400, lies clear of both insets, the lower one starting at
    // 812 - 34 = 778.
    EXPECT_EQ(top->safeAreaInsets(), (pf::EdgeInsets{24, 0, 0, 0}));
    EXPECT_EQ(middle->safeAreaInsets(), pf::EdgeInsets{});
    EXPECT_EQ(window->safeAreaInsets(), (pf::EdgeInsets{44, 0, 34, 0}));
    log.clear();
    window->setWindowSafeAreaInsets(pf::EdgeInsets{0, 0, 0, 0});
    window->layoutIfNeeded();
    // The inset fell from 24 to 0. The view is told first and laid out afterwards, so its layout
    // can use the new value.
    EXPECT_EQ(log, (std::vector<std::string>{"top safeArea", "top layout"}));
}

// The pass works each view's place out level by level: a view deep under moved, scaled and
// turned views has the safe area its place gives, also after its parent's layout moved it, and
// passes started at any level agree on it (none tells of a change that did not happen).
TEST(ViewTest, TheLayoutPassGivesDeepViewsTheSafeAreaOfTheirPlace) {
    std::vector<std::string> log;
    auto screen = std::make_shared<Screen>(Rect{0, 0, 375, 812}, 3, pf::EdgeInsets{44, 0, 34, 0});
    auto window = std::make_shared<Window>(screen);
    auto outer = view({0, 0, 375, 812});
    outer->setTransform(pf::AffineTransform::scale(1.0 / 3, 1.0 / 3));
    // A third of 812 is about 271 points, so centred at y 100 outer begins about 35 points above
    // the window's top, which carries deep under the inset.
    outer->setCenter({187.5, 100});
    auto turned = view({10, 10, 300, 300});
    turned->setTransform(pf::AffineTransform::rotation(std::numbers::pi / 7));
    auto deep = std::make_shared<Probe>(log, "deep");
    deep->setFrame({7, 9, 50, 50});
    window->addSubview(outer);
    outer->addSubview(turned);
    turned->addSubview(deep);
    window->layoutIfNeeded();
    const pf::EdgeInsets first = deep->safeAreaInsets();
    ASSERT_NE(first, pf::EdgeInsets{}) << "the view reaches under the top inset";
    log.clear();
    // Passes started from four different levels. If one worked out the place differently from the
    // others, deep would be told of a change and the log would not stay empty.
    turned->layoutIfNeeded();
    outer->layoutIfNeeded();
    window->layoutIfNeeded();
    deep->layoutIfNeeded();
    EXPECT_EQ(log, std::vector<std::string>{});
    // An ancestor moved: the next pass tells the view of its new safe area.
    outer->setCenter({187.5, 500});
    window->layoutIfNeeded();
    EXPECT_EQ(deep->safeAreaInsets(), pf::EdgeInsets{});
    EXPECT_EQ(log, (std::vector<std::string>{"deep safeArea", "deep layout"}));
}

// A layout that moves a subview under the window's inset tells it within the same pass.
TEST(ViewTest, ASubviewMovedByItsParentsLayoutHearsOfItsSafeAreaInThatPass) {
    class Mover : public View {
    public:
        using View::View;
        std::shared_ptr<View> moved;
        // Puts the subview at the window's top in each layout. moved has no null check, so it must
        // be set before the first pass.
        void layoutSubviews() override { moved->setFrame({0, 0, 375, 10}); }
    };
    std::vector<std::string> log;
    auto window = std::make_shared<Window>(std::make_shared<Screen>(Rect{0, 0, 375, 812}, 3, pf::EdgeInsets{44, 0, 34, 0}));
    auto parent = std::make_shared<Mover>(Rect{0, 0, 375, 812});
    auto child = std::make_shared<Probe>(log, "child");
    child->setFrame({0, 300, 375, 10});
    parent->moved = child;
    parent->addSubview(child);
    window->addSubview(parent);
    window->layoutIfNeeded();
    // The inset is 44 points deep, but the view is only 10 high, so no more than 10 of it can be
    // covered.
    EXPECT_EQ(child->safeAreaInsets(), (pf::EdgeInsets{10, 0, 0, 0}));
    child->setFrame({0, 300, 375, 10});
    log.clear();
    // The child sits at y 300 when the pass starts, but the parent is laid out first and moves it
    // back to 0. By the child's turn its inset is 10, as before.
    parent->setNeedsLayout();
    window->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{}))
        << "moved back before the pass reached it: no change to tell of";
}

TEST(ViewTest, HitTestingFindsTheDeepestVisibleInteractiveView) {
    auto root = view({0, 0, 200, 200}, 1);
    auto box = view({50, 50, 100, 100}, 2);
    auto inner = view({10, 10, 20, 20}, 3);
    auto turned = view({0, 150, 100, 20}, 4);
    turned->setTransform(pf::AffineTransform::rotation(std::numbers::pi / 2));  // stands upright now
    root->addSubview(box);
    box->addSubview(inner);
    root->addSubview(turned);
    // 65 in root is 65 - 50 = 15 in box, and inner covers 10 to 30 there.
    EXPECT_EQ(root->hitTest({65, 65}, nullptr)->tag(), 3);
    EXPECT_EQ(root->hitTest({100, 100}, nullptr)->tag(), 2);
    // Turned about its centre (50, 160), the view covers x 40 to 60 and y 110 to 210; its frame
    // before turning began at y 150 and would miss this point. The point also lies on box's left
    // edge, but turned was added later and is in front.
    EXPECT_EQ(root->hitTest({50, 125}, nullptr)->tag(), 4);  // inside the turned view's new box
    EXPECT_EQ(root->hitTest({300, 10}, nullptr), nullptr);
    inner->setUserInteractionEnabled(false);
    // A view that takes no touches is passed over, and the one beneath it answers.
    EXPECT_EQ(root->hitTest({65, 65}, nullptr)->tag(), 2);
    // Hiding box takes its whole subtree out of the search, leaving root.
    box->setHidden(true);
    EXPECT_EQ(root->hitTest({65, 65}, nullptr)->tag(), 1);
}

TEST(ViewTest, ConvertsBetweenViewsOfATree) {
    auto window = std::make_shared<Window>(std::make_shared<Screen>(Rect{0, 0, 320, 480}, 2));
    auto a = view({10, 10, 100, 100});
    auto b = view({20, 30, 10, 10});
    a->setBounds({0, 50, 100, 100});  // scrolled by 50
    window->addSubview(a);
    a->addSubview(b);
    // A null view stands for the window. Frame origins are added and bounds origins taken away: 10
    // + 20 - 0 = 30 and 10 + 30 - 50 = -10. The next line goes the same way back.
    EXPECT_EQ(b->convertPointToView({0, 0}, nullptr), (Point{30, -10}));
    EXPECT_EQ(a->convertPointFromView({30, -10}, nullptr), (Point{20, 30}));
    EXPECT_EQ(b->convertRectToView({0, 0, 10, 10}, a.get()), (Rect{20, 30, 10, 10}));
    EXPECT_EQ(window->convertRectFromView({0, 0, 10, 10}, b.get()), (Rect{30, -10, 10, 10}));
}

TEST(ViewTest, SizeToFitKeepsTheOriginAndMotionEffectsAreRecorded) {
    auto v = view({5, 6, 7, 8});
    v->sizeToFit();
    // A plain view without content has no better size to offer, so the old one stays.
    EXPECT_EQ(v->frame(), (Rect{5, 6, 7, 8}));
    auto effect = std::make_shared<pf::ui::InterpolatingMotionEffect>(
        "center.x", pf::ui::InterpolatingMotionEffect::Type::TiltAlongHorizontalAxis);
    effect->setMinimumRelativeValue(-10);
    v->addMotionEffect(effect);
    ASSERT_EQ(v->motionEffects().size(), 1u);
    v->removeMotionEffect(effect.get());
    EXPECT_TRUE(v->motionEffects().empty());
    v->setAccessibilityLabel("Wind");
    v->setAccessibilityValue("12 km/h");
    EXPECT_EQ(v->accessibilityValue(), "12 km/h");
}

TEST(ViewTest, LayoutMarginsAreOwnOrWhatTheSuperviewsLeaveBeyondTheEdges) {
    using pf::EdgeInsets;
    auto header = view({0, 0, 320, 40});
    header->setLayoutMargins({0, 16, 0, 20});
    auto inner = view({4, 2, 300, 36});  // 4 in from the left, 16 from the right
    header->addSubview(inner);
    // The header's margins have no effect until the view asks to preserve them; these are its own
    // defaults.
    EXPECT_EQ(inner->layoutMargins(), (EdgeInsets{8, 8, 8, 8}));
    inner->setPreservesSuperviewLayoutMargins(true);
    // Each edge takes the larger of its own margin and what is left of the header's. Left: 16 - 4
    // = 12 beats 8. Right: 20 - 16 = 4 does not, so 8 stays.
    EXPECT_EQ(inner->layoutMargins(), (EdgeInsets{8, 12, 8, 8}));
    header->setLayoutMargins({0, 30, 0, 40});
    // Now both sides exceed 8: 30 - 4 = 26 and 40 - 16 = 24.
    EXPECT_EQ(inner->layoutMargins(), (EdgeInsets{8, 26, 8, 24}));
    // A chain preserves through every level.
    auto label = view({2, 0, 200, 20});
    inner->addSubview(label);
    label->setPreservesSuperviewLayoutMargins(true);
    // label starts 2 in from inner, whose effective left margin is 26, so 24 remain. Its parent's
    // computed margin counts, not the parent's own 8.
    EXPECT_EQ(label->layoutMargins().left, 24);
    inner->removeFromSuperview();
    EXPECT_EQ(inner->layoutMargins(), (EdgeInsets{8, 8, 8, 8}));

    std::vector<std::string> log;
    auto probe = std::make_shared<Probe>(log, "p");
    probe->setLayoutMargins({1, 2, 3, 4});
    // Setting equal margins again is no change, so the log at the end holds a single entry.
    probe->setLayoutMargins({1, 2, 3, 4});
    EXPECT_THROW(probe->setLayoutMargins({NAN, 0, 0, 0}), pf::Exception);
    EXPECT_EQ(probe->layoutMargins(), (EdgeInsets{1, 2, 3, 4}));
    EXPECT_TRUE(probe->needsLayout());
    EXPECT_EQ(log, (std::vector<std::string>{"p margins"}));
}

TEST(ViewTest, AViewGoingAwayLetsItsSubviewsGo) {
    auto child = view({});
    {
        auto parent = view({});
        parent->addSubview(child);
    }
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_EQ(child->layer().superlayer(), nullptr);
}

// A view that remembers the window it moves to, as subclasses may: the hooks tell it when it leaves.
class WindowKeeper : public View {
public:
    // The kept pointer owns nothing. It stays valid only because a departing view gets this hook
    // with null, also when the window itself is being destroyed.
    void willMoveToWindow(Window* to) override { window_ = to; }
    Window* keptWindow() const { return window_; }
    // Reaches the remembered window, as a view asking its screen's scale would.
    double keptScale() const { return window_ ? window_->screen().scale() : 0; }

private:
    Window* window_ = nullptr;
};

TEST(ViewTest, AWindowGoingAwayTakesItsViewsOutOfItWithTheHooks) {
    testsupport::TestEnvironment env;
    std::vector<std::string> log;
    auto parent = std::make_shared<Probe>(log, "parent");
    auto child = std::make_shared<Probe>(log, "child");
    auto keeper = std::make_shared<WindowKeeper>();
    parent->addSubview(child);
    child->addSubview(keeper);
    {
        auto window = std::make_shared<Window>();
        window->addSubview(parent);
        ASSERT_EQ(keeper->keptWindow(), window.get());
        // Cleared inside the block, so the log below holds just what the window's destruction
        // caused.
        log.clear();
    }
    EXPECT_EQ(keeper->keptWindow(), nullptr);
    EXPECT_EQ(keeper->keptScale(), 0);
    EXPECT_EQ(parent->superview(), nullptr);
    EXPECT_EQ(parent->layer().superlayer(), nullptr);
    EXPECT_EQ(keeper->window(), nullptr);
    // The same hooks in the same order as for an ordinary removal. keeper, two levels down, is no
    // Probe and shows in its kept pointer instead.
    EXPECT_EQ(log, (std::vector<std::string>{"parent willLeave", "parent willLeaveWindow", "child willLeaveWindow",
                                             "parent didLeaveWindow", "child didLeaveWindow",
                                             "parent didMoveToSuperview"}));
    // The views live on and can go into another window.
    auto other = std::make_shared<Window>();
    other->addSubview(parent);
    EXPECT_EQ(keeper->keptWindow(), other.get());
}

// Lets go of what it holds for its place before it leaves, whoever asks it to.
class Holder : public View {
public:
    void removeFromSuperview() override {
        // Must run before the base call, which clears superview(); afterwards this would be false.
        released = superview() != nullptr;
        View::removeFromSuperview();
    }
    bool released = false;
};

TEST(ViewTest, ASubclassHearsItsRemovalThroughTheBase) {
    auto parent = view({0, 0, 100, 100});
    auto child = std::make_shared<Holder>();
    parent->addSubview(child);
    // Called through a View reference, so the test fails if removeFromSuperview() stops being
    // virtual and the subclass's part is skipped.
    View& base = *child;
    base.removeFromSuperview();
    EXPECT_TRUE(child->released);
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_TRUE(parent->subviews().empty());
}

}  // namespace
