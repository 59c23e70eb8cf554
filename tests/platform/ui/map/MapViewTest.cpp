/*
 * Checks a map view's region, coordinate conversions, annotations, selection, gestures and user
 * location against a delegate that records what it hears. A region set on the map is fitted to the
 * view's shape at once, and the delegate hears of it before and after, the latter through the main
 * run loop. Annotations get their views at layout, where the delegate makes one or takes it from
 * the reuse queue. The touch tests put the same map in a window and drive it with simulated
 * fingers. Tests turn the run loop and advance the clock themselves, so call order matters.
 */
#include "platform/ui/map/MapView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/location/LocationSimulator.h"
#include "platform/ui/map/CalloutView.h"
#include "platform/ui/map/PinAnnotationView.h"
#include "platform/ui/map/PointAnnotation.h"
#include "platform/ui/testing/TouchDriver.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::LocationCoordinate2D;
using pf::Point;
using pf::Rect;
using pf::ui::AnnotationView;
using pf::ui::CoordinateRegion;
using pf::ui::MapAnnotation;
using pf::ui::MapView;
using pf::ui::PinAnnotationView;
using pf::ui::PointAnnotation;

constexpr LocationCoordinate2D kBerlin{52.52, 13.405};
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::shared_ptr<PointAnnotation> place(LocationCoordinate2D where, std::string title = "Berlin") {
    return std::make_shared<PointAnnotation>(where, std::move(title), "Germany");
}

void runMainLoop() { pf::RunLoop::main().runUntilIdle(); }

// Answers like a screen of the application: green pins by the identifier "searchResult", taken
// from the reuse queue when one waits there, each with a fresh accessory; records what it hears.
class PinDelegate : public pf::ui::MapViewDelegate {
public:
    std::optional<std::shared_ptr<AnnotationView>> viewForAnnotation(
        MapView& map, const std::shared_ptr<MapAnnotation>& annotation) override {
        asked.push_back(annotation);
        if (annotation == map.userLocation()) return std::nullopt;
        // The identifier must match the one the pins below are made with, or a queued view would
        // not be found.
        std::shared_ptr<AnnotationView> view = map.dequeueReusableAnnotationView("searchResult");
        if (view) {
            reused.push_back(view);
            // A queued view has lost its annotation, so it needs the new one; the settings in the
            // other branch are made once, at creation.
            view->setAnnotation(annotation);
        } else {
            auto pin = std::make_shared<PinAnnotationView>(annotation, "searchResult");
            pin->setPinTintColor(PinAnnotationView::greenPinColor());
            pin->setCanShowCallout(true);
            pin->setDraggable(true);
            view = pin;
        }
        view->setRightCalloutAccessoryView(std::make_shared<pf::ui::View>(Rect{0, 0, 22, 22}));
        return view;
    }
    // With selectAdded on, several new views are selected in turn; the map keeps one selection, so
    // the last one stays.
    void didAddAnnotationViews(MapView& map, const std::vector<std::shared_ptr<AnnotationView>>& views) override {
        added.push_back(views.size());
        if (selectAdded) {
            for (const auto& view : views) map.selectAnnotation(view->annotation(), true);
        }
    }
    void regionWillChangeAnimated(MapView&, bool animated) override {
        events.push_back(animated ? "will animated" : "will");
    }
    void regionDidChangeAnimated(MapView&, bool animated) override {
        events.push_back(animated ? "did animated" : "did");
    }
    void didChangeDragState(MapView&, AnnotationView&, AnnotationView::DragState now,
                            AnnotationView::DragState) override {
        drags.push_back(now);
    }

    bool selectAdded = false;
    std::vector<std::shared_ptr<MapAnnotation>> asked;
    std::vector<std::shared_ptr<AnnotationView>> reused;
    std::vector<std::size_t> added;
    std::vector<std::string> events;
    std::vector<AnnotationView::DragState> drags;
};

class MapViewTest : public ::testing::Test {
protected:
    // The members are built before this body runs, in their order of declaration: the environment
    // comes first, so it is there before the map and goes after it.
    MapViewTest() { map->setDelegate(delegate); }

    testsupport::TestEnvironment environment;
    std::shared_ptr<MapView> map = std::make_shared<MapView>(Rect{0, 0, 320, 240});
    std::shared_ptr<PinDelegate> delegate = std::make_shared<PinDelegate>();
};

TEST_F(MapViewTest, ARegionNoMapCanShowIsRefusedAndTheRegionKept) {
    map->setRegion({kBerlin, {1, 1}});
    runMainLoop();
    // Kept as the map shows it, not as asked: 1 x 1 degree becomes 1 high and 4/3 wide in a 4 : 3
    // view.
    const CoordinateRegion kept = map->region();
    delegate->events.clear();
    // Spans must lie within 0 to 180 and 0 to 360 degrees, centres within 90 and 180 either way.
    // Each entry breaks one of these limits or holds a number that is not finite.
    const CoordinateRegion refused[] = {
        {kBerlin, {-0.1, 1}},   {kBerlin, {1, -0.1}},   {kBerlin, {180.5, 1}}, {kBerlin, {1, 360.5}},
        {kBerlin, {kNaN, 1}},   {kBerlin, {1, INFINITY}}, {{90.5, 0}, {1, 1}},  {{0, 181}, {1, 1}},
        {{kNaN, 0}, {1, 1}},
    };
    for (const CoordinateRegion& region : refused) {
        SCOPED_TRACE(region.description());
        map->setRegion(region, true);
        EXPECT_EQ(map->region(), kept);
    }
    map->setCenterCoordinate({95, 0});
    map->setVisibleMapRect({0, 0, kNaN, 10});
    runMainLoop();
    EXPECT_EQ(map->region(), kept);
    EXPECT_TRUE(delegate->events.empty());  // no change was begun
}

TEST_F(MapViewTest, TheRegionShownHoldsTheOneAskedForAtTheViewsProportions) {
    struct Case {
        CoordinateRegion asked;
        CoordinateRegion shown;
    };
    // 320 × 240 points: 4 : 3.
    const Case cases[] = {
        {{kBerlin, {3, 1}}, {kBerlin, {3, 4}}},           // too narrow: widened
        {{kBerlin, {0.3, 4}}, {kBerlin, {3, 4}}},         // too flat: heightened
        {{{89, 10}, {3, 4}}, {{88.5, 10}, {3, 4}}},       // kept between the poles
        {{{0, 0}, {180, 360}}, {{0, 0}, {180, 240}}},     // pole to pole, no more: no band beyond the map
        {{kBerlin, {0, 0}}, {kBerlin, {240e-6, 320e-6}}}, // no closer than the closest zoom
    };
    // In numbers: 3 degrees of height need 3 x 4/3 = 4 of width, and 4 of width need 3 of height.
    // Centred on 89 the top would be 90.5, so the centre goes down to 90 - 1.5 = 88.5. At full
    // height the width is 180 x 4/3 = 240, short of the 360 asked for. The closest zoom is a
    // millionth of a degree per point, 240e-6 over 240 points.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked.description());
        map->setRegion(c.asked);
        const CoordinateRegion shown = map->region();
        EXPECT_NEAR(shown.center.latitude, c.shown.center.latitude, 1e-9);
        EXPECT_NEAR(shown.center.longitude, c.shown.center.longitude, 1e-9);
        EXPECT_NEAR(shown.span.latitudeDelta, c.shown.span.latitudeDelta, 1e-9);
        EXPECT_NEAR(shown.span.longitudeDelta, c.shown.span.longitudeDelta, 1e-9);
        EXPECT_EQ(map->regionThatFits(c.asked), shown);
    }
}

TEST_F(MapViewTest, AcrossThe180thMeridianTheWorldGoesOn) {
    map->setRegion({{0, 179.5}, {3, 4}});
    // The view runs from 177.5 to 181.5 degrees at 0.0125 per point, so one degree is 80 points
    // and the place comes out at x = 240.
    const double degreesPerPoint = 4.0 / 320;
    // Half a degree east of the meridian is one degree east of the centre, not 359 west.
    const Point east = map->convertCoordinateToPoint({0, -179.5}, nullptr);
    EXPECT_NEAR(east.x, 160 + 1 / degreesPerPoint, 1e-6);
    const LocationCoordinate2D back = map->convertPointToCoordinate(east, nullptr);
    // The longitude comes back folded into -180 to 180, not as 180.5.
    EXPECT_NEAR(back.longitude, -179.5, 1e-9);
    auto fiji = place({-1, -179.9}, "Across the meridian");
    map->addAnnotation(fiji);
    map->layoutIfNeeded();
    ASSERT_TRUE(map->viewForAnnotation(*fiji));
    // -179.9 counts as 180.1 here, 0.6 degrees past the centre or 48 points, so the pin stands
    // near x = 208 and not a world away.
    EXPECT_GT(map->viewForAnnotation(*fiji)->frame().midX(), 160);

    // The flat map's plane and back.
    for (const LocationCoordinate2D c : {LocationCoordinate2D{52.52, 13.405}, {-90, -180}, {90, 180}, {0, 0}}) {
        // 180 has to come back as 180 and -180 as -180, though they name the same meridian.
        const LocationCoordinate2D round = pf::ui::coordinateForMapPoint(pf::ui::mapPointForCoordinate(c));
        EXPECT_NEAR(round.latitude, c.latitude, 1e-9);
        EXPECT_NEAR(round.longitude, c.longitude, 1e-9);
    }
    EXPECT_TRUE(map->visibleMapRect().containsPoint(pf::ui::mapPointForCoordinate({0, 179.9})));
    // This point lies at the other end of the flat plane, yet the rectangle running past the
    // meridian holds it.
    EXPECT_TRUE(map->visibleMapRect().containsPoint(pf::ui::mapPointForCoordinate({0, -179.9})));
    EXPECT_FALSE(map->visibleMapRect().containsPoint(pf::ui::mapPointForCoordinate({0, 170})));
}

TEST_F(MapViewTest, AVisibleRectWithPaddingLandsInsideThePadding) {
    const pf::ui::MapRect rect = pf::ui::mapRectForRegion({kBerlin, {2, 4}});
    map->setVisibleMapRect(rect, {20, 20, 20, 20});
    // The wider side of the rectangle fills the width less the padding, centred.
    const Point west = map->convertCoordinateToPoint({kBerlin.latitude, kBerlin.longitude - 2}, nullptr);
    const Point east = map->convertCoordinateToPoint({kBerlin.latitude, kBerlin.longitude + 2}, nullptr);
    // Of the 320 points 280 are left, 70 to a degree. The two degrees of height then take 140 of
    // the 200 left, so the width decides the zoom.
    EXPECT_NEAR(west.x, 20, 1e-6);
    EXPECT_NEAR(east.x, 300, 1e-6);
    EXPECT_NEAR(west.y, 120, 1e-6);

    // Uneven padding moves the rectangle off the middle, towards the smaller insets.
    map->setVisibleMapRect(rect, {0, 100, 0, 20});
    // The insets go top, left, bottom, right: 100 on the left and 20 on the right leave 200
    // points, from x = 100 to 300.
    const Point w2 = map->convertCoordinateToPoint({kBerlin.latitude, kBerlin.longitude - 2}, nullptr);
    const Point e2 = map->convertCoordinateToPoint({kBerlin.latitude, kBerlin.longitude + 2}, nullptr);
    EXPECT_NEAR(w2.x, 100, 1e-6);
    EXPECT_NEAR(e2.x, 300, 1e-6);

    // Set again to itself with a margin, the region grows around the same place.
    map->setRegion({kBerlin, {1, 1}});
    const CoordinateRegion before = map->region();
    // The margin leaves 280 x 200 points for 4/3 x 1 degrees. The height is the tighter side at
    // 0.005 degrees a point, so the span grows to 1.6 x 1.2.
    map->setVisibleMapRect(map->visibleMapRect(), {20, 20, 20, 20});
    EXPECT_NEAR(map->region().center.latitude, before.center.latitude, 1e-9);
    EXPECT_GT(map->region().span.longitudeDelta, before.span.longitudeDelta);
    const Point centre = map->convertCoordinateToPoint(map->centerCoordinate(), nullptr);
    EXPECT_NEAR(centre.x, 160, 1e-6);
    EXPECT_NEAR(map->convertPointToCoordinate(centre, nullptr).longitude, kBerlin.longitude, 1e-9);
}

TEST_F(MapViewTest, RegionChangesAreToldBeforeAndAfterTheAnimationsTime) {
    map->setRegion({kBerlin, {1, 1}}, false);
    // Without animation the region changes at once, but the second message waits for a turn of the
    // run loop.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"will"}));
    runMainLoop();
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"will", "did"}));

    delegate->events.clear();
    map->setRegion({{48.14, 11.58}, {1, 1}}, true);
    EXPECT_NEAR(map->centerCoordinate().latitude, 48.14, 1e-9);  // the model value is final at once
    // The clock is the environment's, so the test need not wait in real time. A hundredth short of
    // the duration the change must not yet be reported as done.
    environment.clock().advance(MapView::kRegionAnimationDuration - 0.01);
    runMainLoop();
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"will animated"}));
    environment.clock().advance(0.01);
    runMainLoop();
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"will animated", "did animated"}));
}

TEST_F(MapViewTest, AnnotationViewsComeAtLayoutAndAreReusedByIdentifier) {
    map->setRegion({kBerlin, {10, 10}});
    auto berlin = place(kBerlin);
    map->addAnnotation(berlin);
    map->addAnnotation(berlin);  // once only
    EXPECT_EQ(map->annotations().size(), 1u);
    // Adding an annotation makes no view yet; the delegate is asked for one at layout.
    EXPECT_FALSE(map->viewForAnnotation(*berlin));
    map->layoutIfNeeded();
    const std::shared_ptr<AnnotationView> first = map->viewForAnnotation(*berlin);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->mapView(), map.get());
    EXPECT_EQ(delegate->added, (std::vector<std::size_t>{1}));
    // The pin's tip stands on the place.
    const Point point = map->convertCoordinateToPoint(kBerlin, nullptr);
    EXPECT_NEAR(first->frame().midX(), point.x, 1e-9);
    EXPECT_NEAR(first->frame().maxY(), point.y, 1e-9);

    // The selection has to go with the annotation, and the view must not carry it into its next
    // use.
    first->setSelected(true);
    map->removeAnnotation(berlin);
    EXPECT_FALSE(first->superview());
    EXPECT_TRUE(map->selectedAnnotations().empty());
    EXPECT_FALSE(first->annotation());  // the queue keeps no annotation alive

    auto potsdam = place({52.39, 13.06}, "Potsdam");
    map->addAnnotation(potsdam);
    map->layoutIfNeeded();
    EXPECT_EQ(map->viewForAnnotation(*potsdam), first);
    ASSERT_EQ(delegate->reused.size(), 1u);
    EXPECT_FALSE(first->isSelected());  // prepared for reuse
    EXPECT_EQ(first->annotation(), potsdam);

    // Out of sight, a view goes back to the queue; the next place in sight takes it.
    auto sydney = place({-33.87, 151.21}, "Sydney");
    map->addAnnotation(sydney);
    map->layoutIfNeeded();
    EXPECT_FALSE(map->viewForAnnotation(*sydney));
    // Potsdam leaves the view in the same layout in which Sydney comes in, so departing views must
    // be queued before new ones are asked for. Otherwise a second pin would be made.
    map->setCenterCoordinate(sydney->coordinate());
    map->layoutIfNeeded();
    EXPECT_FALSE(map->viewForAnnotation(*potsdam));
    EXPECT_EQ(map->viewForAnnotation(*sydney), first);
    EXPECT_EQ(delegate->reused.size(), 2u);
}

TEST_F(MapViewTest, ASelectedViewOpensItsCalloutWithTitleSubtitleAndAccessory) {
    // Must be on before the layout, since the selection happens in the call that reports the new
    // views.
    delegate->selectAdded = true;
    map->setRegion({kBerlin, {10, 10}});
    auto berlin = place(kBerlin);
    map->addAnnotation(berlin);
    map->layoutIfNeeded();
    ASSERT_EQ(map->selectedAnnotations().size(), 1u);
    const std::shared_ptr<AnnotationView> view = map->viewForAnnotation(*berlin);
    EXPECT_TRUE(view->isSelected());
    const std::shared_ptr<pf::ui::CalloutView> callout = map->calloutView();
    ASSERT_TRUE(callout);
    EXPECT_EQ(callout->titleLabel().text(), "Berlin");
    EXPECT_EQ(callout->subtitleLabel().text(), "Germany");
    EXPECT_EQ(callout->rightView(), view->rightCalloutAccessoryView());
    EXPECT_EQ(callout->rightView()->superview(), callout.get());
    EXPECT_NEAR(callout->frame().maxY(), view->frame().minY() + view->calloutOffset().y, 1e-9);

    // One selection at a time; the view's own selection drives the map's.
    auto potsdam = place({52.39, 13.06}, "Potsdam");
    map->addAnnotation(potsdam);
    map->layoutIfNeeded();
    EXPECT_EQ(map->selectedAnnotations().front(), potsdam);
    EXPECT_FALSE(view->isSelected());
    EXPECT_EQ(map->calloutView()->titleLabel().text(), "Potsdam");
    map->viewForAnnotation(*potsdam)->setSelected(false);
    EXPECT_TRUE(map->selectedAnnotations().empty());
    EXPECT_FALSE(map->calloutView());
    view->setSelected(true);
    EXPECT_EQ(map->selectedAnnotations().front(), berlin);
    EXPECT_TRUE(map->calloutView());
    // Without a title there is nothing to show.
    berlin->setTitle(std::nullopt);
    // The flag was true already; with the title gone, setting it again must not bring a callout
    // up, although the view was selected.
    view->setCanShowCallout(true);
    EXPECT_FALSE(map->calloutView());
}

// The map in a window, for a person's fingers.
class MapTouchTest : public MapViewTest {
protected:
    // Layout makes the pin's view and the run loop delivers what the region change left waiting;
    // clearing the events last lets each test start from an empty list.
    MapTouchTest() {
        window->addSubview(map);
        window->makeKeyAndVisible();
        map->setRegion({kBerlin, {10, 10}});
        map->addAnnotation(berlin);
        window->layoutIfNeeded();
        runMainLoop();
        delegate->events.clear();
    }

    // As large as the map, so window points and map points are the same. It is declared before the
    // fingers, which are built from it.
    std::shared_ptr<pf::ui::Window> window =
        std::make_shared<pf::ui::Window>(std::make_shared<pf::ui::Screen>(Rect{0, 0, 320, 240}, 2));
    pf::ui::testing::TouchDriver fingers{*window};
    std::shared_ptr<PointAnnotation> berlin = place(kBerlin, "Drag Pin");
};

TEST_F(MapTouchTest, ATapOnAPinSelectsItAndATapOnTheGroundDeselects) {
    const std::shared_ptr<AnnotationView> view = map->viewForAnnotation(*berlin);
    ASSERT_TRUE(view);
    fingers.tap(*view);
    ASSERT_EQ(map->selectedAnnotations().size(), 1u);
    EXPECT_TRUE(view->isSelected());
    ASSERT_TRUE(map->calloutView());
    fingers.tap(map->calloutView()->frame().center());  // on the callout: stays
    EXPECT_TRUE(view->isSelected());
    // The pin's tip is at (160, 120) with the callout above it, so this corner is open ground.
    fingers.tap(Point{20, 220});
    EXPECT_TRUE(map->selectedAnnotations().empty());
    EXPECT_FALSE(map->calloutView());
}

TEST_F(MapTouchTest, ADraggedPinMovesItsAnnotationThroughTheDragStates) {
    const std::shared_ptr<AnnotationView> view = map->viewForAnnotation(*berlin);
    ASSERT_TRUE(view);
    const Point tip = map->convertCoordinateToPoint(kBerlin, nullptr);
    // Fingers take the pin by its head and move it by (40, -30).
    const Point head{view->frame().midX(), view->frame().minY() + 8};
    fingers.drag(head, {head.x + 40, head.y - 30});
    using State = AnnotationView::DragState;
    EXPECT_EQ(delegate->drags, (std::vector{State::Starting, State::Dragging, State::Ending, State::None}));
    const LocationCoordinate2D dropped = berlin->coordinate();
    // The pin moves by as much as the finger did, keeping its distance from it: the tip goes from
    // (160, 120) to (200, 90), though the finger held the head. At 1/24 degree a point that is
    // 1.25 degrees north and about 1.67 east.
    const LocationCoordinate2D expected = map->convertPointToCoordinate({tip.x + 40, tip.y - 30}, nullptr);
    EXPECT_NEAR(dropped.latitude, expected.latitude, 1e-9);
    EXPECT_NEAR(dropped.longitude, expected.longitude, 1e-9);
    window->layoutIfNeeded();
    EXPECT_NEAR(view->frame().midX(), tip.x + 40, 1e-6);
    EXPECT_NEAR(view->frame().maxY(), tip.y - 30, 1e-6);
    EXPECT_TRUE(delegate->events.empty());  // the map itself stayed

    // A view that may not be dragged: the fingers scroll the map instead.
    view->setDraggable(false);
    delegate->drags.clear();
    const LocationCoordinate2D centre = map->centerCoordinate();
    // The finger comes down 30 points above the tip of the dropped pin. Moving left pulls the map
    // along, so the centre goes east.
    fingers.drag({200, 60}, {160, 60});
    EXPECT_TRUE(delegate->drags.empty());
    EXPECT_GT(map->centerCoordinate().longitude, centre.longitude);
}

TEST_F(MapTouchTest, PansScrollAndPinchesZoomWhileAllowedTellingTheDelegateOnce) {
    const CoordinateRegion before = map->region();
    fingers.drag({200, 200}, {120, 180});
    runMainLoop();
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"will", "did"}));
    // A degree is the same length both ways on this map, so one factor serves both axes; 80 points
    // left and 20 up move the centre about 3.33 degrees east and 0.83 south.
    const double degreesPerPoint = before.span.longitudeDelta / 320;
    EXPECT_NEAR(map->centerCoordinate().longitude, before.center.longitude + 80 * degreesPerPoint, 1e-9);
    EXPECT_NEAR(map->centerCoordinate().latitude, before.center.latitude - 20 * degreesPerPoint, 1e-9);

    delegate->events.clear();
    const CoordinateRegion scrolled = map->region();
    fingers.pinch({160, 120}, 40, 80);
    runMainLoop();
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"will", "did"}));
    // Fingers spread from 40 to 80 apart double the scale, so half the span is left.
    EXPECT_NEAR(map->region().span.longitudeDelta, scrolled.span.longitudeDelta / 2, 1e-6);

    map->setScrollEnabled(false);
    map->setZoomEnabled(false);
    delegate->events.clear();
    const CoordinateRegion kept = map->region();
    fingers.drag({200, 200}, {120, 180});
    fingers.pinch({160, 120}, 40, 80);
    runMainLoop();
    EXPECT_EQ(map->region(), kept);
    EXPECT_TRUE(delegate->events.empty());
}

TEST_F(MapViewTest, TheUserLocationJoinsTheAnnotationsOnceTheMapHasAFix) {
    auto device = pf::LocationSimulator::current();
    device->setAuthorizationStatus(pf::LocationAuthorizationStatus::AuthorizedWhenInUse);
    map->setRegion({kBerlin, {10, 10}});
    map->setShowsUserLocation(true);
    runMainLoop();
    EXPECT_TRUE(map->annotations().empty());  // no fix yet
    // The user location object exists before a fix, with a coordinate of (0, 0) that says nothing
    // of where the device is; the empty list above is what tells.
    EXPECT_EQ(map->userLocation()->coordinate(), (LocationCoordinate2D{0, 0}));

    ASSERT_FALSE(device->deliverLocations({pf::Location(kBerlin, 20)}));
    runMainLoop();
    ASSERT_EQ(map->annotations().size(), 1u);
    EXPECT_EQ(map->annotations().front(), map->userLocation());
    EXPECT_EQ(map->userLocation()->coordinate(), kBerlin);
    EXPECT_TRUE(map->isUserLocationVisible());
    map->layoutIfNeeded();
    // The delegate answered none: the platform's own dot, not a pin.
    const std::shared_ptr<AnnotationView> dot = map->viewForAnnotation(*map->userLocation());
    ASSERT_TRUE(dot);
    // The delegate's own views are pins, so a view of another type did not come from it.
    EXPECT_FALSE(std::dynamic_pointer_cast<PinAnnotationView>(dot));
    // Removing annotations leaves the device position; only showsUserLocation takes it away.
    map->removeAnnotations(map->annotations());
    EXPECT_EQ(map->annotations().size(), 1u);
    map->setShowsUserLocation(false);
    EXPECT_TRUE(map->annotations().empty());
    map->layoutIfNeeded();
    EXPECT_FALSE(dot->superview());
}

TEST_F(MapViewTest, AccessWithdrawnTakesTheUserLocationOff) {
    auto device = pf::LocationSimulator::current();
    device->setAuthorizationStatus(pf::LocationAuthorizationStatus::AuthorizedWhenInUse);
    ASSERT_FALSE(device->deliverLocations({pf::Location(kBerlin, 20)}));
    runMainLoop();
    map->setShowsUserLocation(true);
    EXPECT_EQ(map->annotations().size(), 1u);  // the device's newest fix, at once
    device->setAuthorizationStatus(pf::LocationAuthorizationStatus::Denied);
    runMainLoop();
    EXPECT_TRUE(map->annotations().empty());
}

}  // namespace
