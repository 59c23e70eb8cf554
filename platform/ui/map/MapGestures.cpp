/*
 * Turns taps, one-finger pans and pinches on a map view into selection, annotation drags,
 * scrolling and zooming. Each callback reads its recognizer's state to tell the start of a gesture
 * from its progress and end. What is under way is remembered in dragged_, scrollStart_ and
 * zoomStart_, and a scroll and a zoom refuse to start while the other runs. Every step is worked
 * out from the position or region saved at the start, so steps do not add up errors.
 */
#include "platform/ui/map/MapGestures.h"

#include <algorithm>

#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/input/PinchGestureRecognizer.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/map/CalloutView.h"
#include "platform/ui/map/MapView.h"

namespace pf::ui {
namespace {

using State = GestureRecognizer::State;

bool finished(State state) { return state == State::Ended || state == State::Cancelled || state == State::Failed; }

}  // namespace

MapGestures::MapGestures(MapView& map) : map_(map) {
    map_.addGestureRecognizer(std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& r) { tapped(r); }));
    auto pan = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer& r) { panned(r); });
    // One finger only, which leaves two-finger movement to the pinch.
    pan->setMaximumNumberOfTouches(1);
    map_.addGestureRecognizer(pan);
    map_.addGestureRecognizer(std::make_shared<PinchGestureRecognizer>([this](GestureRecognizer& r) { pinched(r); }));
}

// Later subviews lie on top of earlier ones, so walking backwards meets the topmost view first.
// Hidden and disabled views are passed over, and a touch on them reaches a view below.
AnnotationView* MapGestures::viewAt(const Point& point) const {
    const auto& subviews = map_.subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        auto* view = dynamic_cast<AnnotationView*>(it->get());
        if (!view || view->isHidden() || !view->isEnabled()) continue;
        if (view->frame().contains(point)) return view;
    }
    return nullptr;
}

void MapGestures::tapped(GestureRecognizer& recognizer) {
    if (recognizer.state() != State::Ended) return;
    const Point point = recognizer.locationInView(&map_);
    // A tap on the callout must not reach a view it covers, nor clear the selection.
    if (const auto callout = map_.calloutView(); callout && callout->frame().contains(point)) return;
    if (AnnotationView* view = viewAt(point)) {
        map_.selectAnnotation(view->annotation(), true);
        return;
    }
    // selectedAnnotations() returns a new vector, so deselecting inside the loop does not disturb
    // the iteration.
    for (const auto& selected : map_.selectedAnnotations()) map_.deselectAnnotation(selected, true);
}

void MapGestures::panned(GestureRecognizer& recognizer) {
    auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
    const Point moved = pan.translationInView(&map_);
    using Drag = AnnotationView::DragState;
    if (pan.state() == State::Began) {
        // Where the fingers came down decides between dragging a pin and scrolling.
        const Point down{pan.locationInView(&map_).x - moved.x, pan.locationInView(&map_).y - moved.y};
        AnnotationView* view = viewAt(down);
        if (view && view->isDraggable() && view->annotation()) {
            // Held weakly: if the map lets the view go in the middle of the drag, lock() gives
            // null and the remaining steps do nothing.
            dragged_ = map_.viewForAnnotation(*view->annotation());
            // The anchor is the annotation's own point, the centre less the offset: a centre of
            // (100, 80) with an offset of (0, -16) gives (100, 96).
            dragStart_ = {view->center().x - view->centerOffset().x, view->center().y - view->centerOffset().y};
            map_.setDragState(*view, Drag::Starting);
            map_.setDragState(*view, Drag::Dragging);
            return;
        }
        // With scrollStart_ left unset, the later states of this pan have no effect.
        if (!map_.isScrollEnabled() || zoomStart_) return;
        scrollStart_ = map_.region();
        map_.beginGestureChange();
        return;
    }
    if (const std::shared_ptr<AnnotationView> view = dragged_.lock()) {
        const Point anchor{dragStart_.x + moved.x, dragStart_.y + moved.y};
        view->setCenter({anchor.x + view->centerOffset().x, anchor.y + view->centerOffset().y});
        if (!finished(pan.state())) return;
        dragged_.reset();
        if (pan.state() == State::Ended && view->annotation()) {
            // The coordinate is set before Ending is reported, so a delegate that reads it then
            // finds the result of the drop.
            view->annotation()->setCoordinate(map_.convertPointToCoordinate(anchor, &map_));
            map_.setDragState(*view, Drag::Ending);
        } else {
            map_.setDragState(*view, Drag::Canceling);
        }
        map_.setDragState(*view, Drag::None);
        // With the drag over, layout places the view by its annotation's coordinate again, which
        // takes it back after a cancelled drag.
        map_.setNeedsLayout();
        return;
    }
    if (!scrollStart_) return;
    const MapViewport start(*scrollStart_, map_.bounds().size());
    // A finger moved 50 points right brings ground from the left to the middle: on a map 400
    // points wide, the new centre is at x 200 - 50 = 150 of the starting viewport.
    const Point middle{map_.bounds().width / 2 - moved.x, map_.bounds().height / 2 - moved.y};
    map_.moveRegion({start.coordinateForPoint(middle), scrollStart_->span});
    if (!finished(pan.state())) return;
    scrollStart_.reset();
    map_.endGestureChange();
}

void MapGestures::pinched(GestureRecognizer& recognizer) {
    auto& pinch = static_cast<PinchGestureRecognizer&>(recognizer);
    if (pinch.state() == State::Began) {
        if (!map_.isZoomEnabled() || scrollStart_ || !dragged_.expired()) return;
        zoomStart_ = map_.region();
        map_.beginGestureChange();
    }
    if (!zoomStart_) return;
    // A scale of 2 turns a span of 10 degrees into 5, and a scale of zero or less counts as 1. The
    // caps keep a wide zoom out within the spans moveRegion() accepts.
    const double scale = pinch.scale() > 0 ? pinch.scale() : 1;
    CoordinateRegion zoomed = *zoomStart_;
    zoomed.span = {std::min(180.0, zoomed.span.latitudeDelta / scale),
                   std::min(360.0, zoomed.span.longitudeDelta / scale)};
    map_.moveRegion(zoomed);
    if (!finished(pinch.state())) return;
    zoomStart_.reset();
    map_.endGestureChange();
}

}  // namespace pf::ui
