/*
 * Keeps a map's region, annotations, selection, callout and user location, and shows them as
 * subviews over a drawn ground. Most changes only record new state and ask for layout;
 * layoutSubviews() then makes, places and retires annotation views, positions the callout and
 * tells the delegate about new views. annotations_ holds what was added, views_ the views in
 * place, keyed by annotation address, and reuseQueue_ the retired views by identifier. The
 * delegate may change this state while it answers, so the code looks again after asking it.
 */
#include "platform/ui/map/MapView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/location/LocationError.h"
#include "platform/location/LocationManager.h"
#include "platform/location/LocationManagerDelegate.h"
#include "platform/ui/map/CalloutView.h"
#include "platform/ui/map/MapBackground.h"
#include "platform/ui/map/MapGestures.h"
#include "platform/ui/map/PinAnnotationView.h"

namespace pf::ui {
namespace {

// Default pins carry this identifier, so retireView() queues them and defaultView() finds them
// again.
constexpr const char* kDefaultPinIdentifier = "pf.defaultPin";
constexpr double kUserDotSize = 22;
// Views the reuse queue keeps per identifier; more are let go.
constexpr std::size_t kReuseQueueLimit = 32;
// Rounds of views and delegate answers one layout pass goes through before leaving the rest to
// the next pass.
constexpr int kLayoutRounds = 4;
// The callout keeps this far from the map's sides.
constexpr double kCalloutMargin = 4;

// The empty reuse identifier keeps the dot out of the reuse queue, so it is built anew each time
// it comes into sight.
std::shared_ptr<AnnotationView> userLocationDot(const std::shared_ptr<MapAnnotation>& annotation) {
    auto dot = std::make_shared<AnnotationView>(annotation, "");
    dot->setBounds({0, 0, kUserDotSize, kUserDotSize});
    dot->setBackgroundColor(Color{0, 0.48, 1});
    // Half the side makes the square a circle: 22 / 2 = 11.
    dot->layer().setCornerRadius(kUserDotSize / 2);
    dot->layer().setBorderWidth(3);
    dot->layer().setBorderColor(Color::whiteColor());
    dot->layer().setShadowOpacity(0.3);
    dot->layer().setShadowOffset({0, 1});
    dot->layer().setShadowRadius(2);
    dot->layer().setShadowPath(Path::ellipseInRect(dot->bounds()));
    dot->setCanShowCallout(true);
    return dot;
}

}  // namespace

// Hands the map's location manager's news to the map; the map owns it, and the manager holds it
// weakly, so nothing reaches a map that has gone.
class MapView::LocationRelay : public LocationManagerDelegate {
public:
    explicit LocationRelay(MapView& map) : map_(map) {}

    void didUpdateLocations(LocationManager&, const std::vector<Location>& locations) override {
        // Only the last location of the batch counts, and back() needs a batch that is not empty.
        map_.userLocationUpdated(locations.back());
    }
    void didFailWithError(LocationManager&, const Error& error) override {
        // Only a denial clears the user location; after other errors the last one stays on the
        // map.
        if (error.domain() == LocationError::kDomain && error.code() == LocationError::kDenied) {
            map_.userLocationUpdated(std::nullopt);
        }
    }
    void didChangeAuthorization(LocationManager& manager, LocationAuthorizationStatus status) override {
        // Gaining authorization shows the manager's present location without waiting for an
        // update; losing it clears the dot.
        map_.userLocationUpdated(isLocationAuthorized(status) ? manager.location() : std::nullopt);
    }

private:
    MapView& map_;
};

MapView::MapView(const Rect& frame) : View(frame) {
    setClipsToBounds(true);
    setOpaque(true);
    gestures_ = std::make_unique<MapGestures>(*this);
}

MapView::~MapView() {
    if (locationManager_) locationManager_->stopUpdatingLocation();
    // Others may still hold these views after the map has gone, so they are not left looking
    // selected.
    for (auto& [annotation, view] : views_) view->applySelected(false);
}

void MapView::setMapType(MapType type) {
    // Only the ground depends on the type, so a redraw is enough and no layout is asked for.
    mapType_ = type;
    setNeedsDisplay();
}

// --- Region ---

void MapView::setRegion(const CoordinateRegion& region, bool animated) {
    // A refused region changes nothing, and the delegate hears nothing of it.
    if (!region.isValid()) {
        Log::write("map view: refused the region " + region.description() + "; the map keeps " +
                   this->region().description());
        return;
    }
    changeRegion(region, animated);
}

CoordinateRegion MapView::regionThatFits(const CoordinateRegion& region) const {
    // Tries the region in a viewport of this view's size and returns what it settles on; the map
    // itself does not change.
    return MapViewport(region, bounds().size()).region();
}

void MapView::setCenterCoordinate(const LocationCoordinate2D& center, bool animated) {
    setRegion({center, region().span}, animated);
}

void MapView::setVisibleMapRect(const MapRect& rect, bool animated) { setVisibleMapRect(rect, {}, animated); }

void MapView::setVisibleMapRect(const MapRect& rect, const EdgeInsets& padding, bool animated) {
    // NaN makes every comparison false, so the tests for negative sizes alone would let it
    // through.
    const bool finite = std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
                        std::isfinite(rect.height) && padding.isFinite();
    if (!finite || rect.width < 0 || rect.height < 0) {
        Log::write("map view: refused a visible rectangle that is not finite or has a negative size");
        return;
    }
    setRegion(viewport().regionShowing(rect, padding), animated);
}

// An animated change still takes the new region at once: the flag only goes to the delegate and
// delays the closing call. The first delegate call comes before asked_ is replaced.
void MapView::changeRegion(const CoordinateRegion& region, bool animated) {
    if (auto target = delegate()) target->regionWillChangeAnimated(*this, animated);
    asked_ = region;
    setNeedsLayout();
    setNeedsDisplay();
    tellRegionDidChange(animated);
}

// Serves the single steps of a scroll or pinch, so it makes no delegate calls;
// beginGestureChange() and endGestureChange() do that around the whole gesture. A step to an
// invalid region is dropped and the map keeps the one before.
void MapView::moveRegion(const CoordinateRegion& region) {
    if (!region.isValid()) return;
    asked_ = region;
    setNeedsLayout();
    setNeedsDisplay();
}

void MapView::beginGestureChange() {
    if (auto target = delegate()) target->regionWillChangeAnimated(*this, false);
}

void MapView::endGestureChange() { tellRegionDidChange(false); }

void MapView::tellRegionDidChange(bool animated) {
    // The queued block may run after the map is destroyed, so it holds only a weak handle to the
    // map and does nothing once that no longer locks.
    std::weak_ptr<MapView*> alive = self_;
    auto tell = [alive, animated] {
        const std::shared_ptr<MapView*> map = alive.lock();
        if (!map) return;
        MapView& self = **map;
        // Views are in place by the time the delegate looks at them.
        self.layoutIfNeeded();
        if (auto target = self.delegate()) target->regionDidChangeAnimated(self, animated);
    };
    if (animated) {
        DispatchQueue::main().after(kRegionAnimationDuration, std::move(tell));
    } else {
        // Queued even without animation, so the delegate is told after the present call is done
        // and not from inside it.
        DispatchQueue::main().async(std::move(tell));
    }
}

Point MapView::convertCoordinateToPoint(const LocationCoordinate2D& coordinate, const View* toView) const {
    // The viewport works in this view's own points, so the change to another view comes last here
    // and first in the opposite conversion.
    return convertPointToView(viewport().pointForCoordinate(coordinate), toView);
}

LocationCoordinate2D MapView::convertPointToCoordinate(const Point& point, const View* fromView) const {
    return viewport().coordinateForPoint(convertPointFromView(point, fromView));
}

// --- Annotations ---

std::vector<std::shared_ptr<MapAnnotation>> MapView::annotations() const {
    std::vector<std::shared_ptr<MapAnnotation>> all = annotations_;
    // The user's annotation is not kept in annotations_; it joins the list only while it is shown
    // and has a location.
    if (showsUserLocation_ && userLocation_->location()) all.push_back(userLocation_);
    return all;
}

bool MapView::contains(const MapAnnotation& annotation) const {
    if (&annotation == userLocation_.get()) return showsUserLocation_ && userLocation_->location().has_value();
    // Annotations are told apart by address: two with the same place and title are still two.
    return std::any_of(annotations_.begin(), annotations_.end(),
                       [&](const std::shared_ptr<MapAnnotation>& a) { return a.get() == &annotation; });
}

void MapView::addAnnotation(std::shared_ptr<MapAnnotation> annotation) {
    // Null, repeated annotations and the map's own user annotation are ignored, so each annotation
    // is listed once.
    if (!annotation || annotation == userLocation_ || contains(*annotation)) return;
    annotations_.push_back(std::move(annotation));
    setNeedsLayout();
}

void MapView::addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations) {
    for (const auto& annotation : annotations) addAnnotation(annotation);
}

void MapView::removeAnnotation(const std::shared_ptr<MapAnnotation>& annotation) {
    if (!annotation || annotation == userLocation_) return;
    const auto found = std::find(annotations_.begin(), annotations_.end(), annotation);
    if (found == annotations_.end()) return;
    annotations_.erase(found);
    // The selection goes before updateCallout() runs, which then finds nothing selected and closes
    // the callout.
    if (selected_ == annotation) selected_.reset();
    retire(*annotation);
    updateCallout();
    setNeedsLayout();
}

void MapView::removeAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations) {
    for (const auto& annotation : annotations) removeAnnotation(annotation);
}

std::shared_ptr<AnnotationView> MapView::viewForAnnotation(const MapAnnotation& annotation) const {
    const auto found = views_.find(&annotation);
    return found == views_.end() ? nullptr : found->second;
}

std::shared_ptr<AnnotationView> MapView::dequeueReusableAnnotationView(const std::string& identifier) {
    const auto queue = reuseQueue_.find(identifier);
    if (queue == reuseQueue_.end() || queue->second.empty()) return nullptr;
    // The view leaves the queue as it is handed out, so no second caller can get it. Null, for an
    // unknown or empty queue, means the caller has to make a view.
    std::shared_ptr<AnnotationView> view = std::move(queue->second.back());
    queue->second.pop_back();
    view->prepareForReuse();
    return view;
}

void MapView::retire(const MapAnnotation& annotation) {
    const auto found = views_.find(&annotation);
    if (found == views_.end()) return;
    // Moved out first, because erase() destroys the entry and found with it.
    std::shared_ptr<AnnotationView> view = std::move(found->second);
    views_.erase(found);
    retireView(view);
}

// Also takes a view that never got onto the map, when its annotation was removed while the
// delegate was answering.
void MapView::retireView(const std::shared_ptr<AnnotationView>& view) {
    view->applySelected(false);
    view->removeFromSuperview();
    // A queued view does not keep its old annotation alive.
    view->annotation_.reset();
    if (view->reuseIdentifier().empty()) return;
    std::vector<std::shared_ptr<AnnotationView>>& queue = reuseQueue_[view->reuseIdentifier()];
    if (queue.size() < kReuseQueueLimit) queue.push_back(view);
}

bool MapView::inSight(const MapAnnotation& annotation, const MapViewport& viewport) const {
    if (!viewport.hasSize()) return false;
    const Point point = viewport.pointForCoordinate(annotation.coordinate());
    // The negative inset widens the bounds on all sides, so an annotation just outside still has a
    // view whose body can reach into the map.
    const Rect sight = Rect{0, 0, bounds().width, bounds().height}.insetBy(-kSightMargin, -kSightMargin);
    return sight.contains(point);
}

std::shared_ptr<AnnotationView> MapView::makeView(const std::shared_ptr<MapAnnotation>& annotation) {
    std::shared_ptr<AnnotationView> view;
    if (auto target = delegate()) {
        // No answer and an answer that holds null come to the same: the default view is used.
        if (auto answer = target->viewForAnnotation(*this, annotation)) view = std::move(*answer);
    }
    // A view can stand for one annotation at a time. One from the reuse queue passes, since
    // retireView() took it off the map.
    if (view && view->superview() == this) {
        Log::write("map view: the delegate gave a view that already shows another annotation; the default view "
                   "stands in");
        view.reset();
    }
    if (!view) view = defaultView(annotation);
    // A reused view lost its annotation when it was retired, so it is set here for views of every
    // origin.
    view->annotation_ = annotation;
    return view;
}

std::shared_ptr<AnnotationView> MapView::defaultView(const std::shared_ptr<MapAnnotation>& annotation) {
    if (annotation == userLocation_) return userLocationDot(annotation);
    std::shared_ptr<AnnotationView> view = dequeueReusableAnnotationView(kDefaultPinIdentifier);
    if (!view) {
        view = std::make_shared<PinAnnotationView>(annotation, kDefaultPinIdentifier);
        view->setCanShowCallout(true);
    }
    return view;
}

// Brings views_ in line with the annotations: views of unlisted annotations go first, then those
// out of sight are retired and missing ones made. Returns the views added, for layoutSubviews() to
// report.
std::vector<std::shared_ptr<AnnotationView>> MapView::syncViews() {
    std::vector<std::shared_ptr<AnnotationView>> added;
    const MapViewport shown = viewport();
    const std::vector<std::shared_ptr<MapAnnotation>> listed = annotations();
    for (auto it = views_.begin(); it != views_.end();) {
        // The key is only compared, not followed. This step catches the user location once it is
        // hidden or lost; removeAnnotation() retires its view itself.
        const bool stillListed = std::any_of(listed.begin(), listed.end(),
                                             [&](const auto& a) { return a.get() == it->first; });
        if (stillListed) {
            ++it;
            continue;
        }
        std::shared_ptr<AnnotationView> view = std::move(it->second);
        it = views_.erase(it);
        retireView(view);
    }
    for (const std::shared_ptr<MapAnnotation>& annotation : listed) {
        const bool hasView = views_.count(annotation.get()) > 0;
        if (!inSight(*annotation, shown)) {
            if (hasView) retire(*annotation);
            continue;
        }
        // listed is a copy from the start of the pass. The delegate may have removed this
        // annotation while answering for an earlier one, so the current list is asked.
        if (hasView || !contains(*annotation)) continue;
        std::shared_ptr<AnnotationView> view = makeView(annotation);
        // The delegate may have taken the annotation off while it answered.
        if (!contains(*annotation)) {
            retireView(view);
            continue;
        }
        views_[annotation.get()] = view;
        // New views go beneath an open callout, which would otherwise be covered.
        if (callout_ && callout_->superview() == this) {
            insertSubviewBelow(view, callout_.get());
        } else {
            addSubview(view);
        }
        // A view that arrives selected makes its annotation the map's selection. In the other case
        // the annotation was selected while it had no view, and the new view takes on the selected
        // look.
        if (view->isSelected()) {
            if (selected_ && selected_ != annotation) {
                if (auto previous = viewForAnnotation(*selected_)) previous->applySelected(false);
            }
            selected_ = annotation;
        } else if (selected_ == annotation) {
            view->applySelected(true);
        }
        added.push_back(view);
    }
    return added;
}

void MapView::placeViews(const MapViewport& shown) {
    for (const auto& [annotation, view] : views_) {
        // A view under the user's finger goes where the finger takes it.
        const AnnotationView::DragState drag = view->dragState();
        if (!view->annotation() || drag == AnnotationView::DragState::Starting ||
            drag == AnnotationView::DragState::Dragging) {
            continue;
        }
        const Point point = shown.pointForCoordinate(view->annotation()->coordinate());
        // The offset moves the view off its annotation's point: a point of (100, 96) with an
        // offset of (0, -16) puts the centre at (100, 80).
        view->setCenter({point.x + view->centerOffset().x, point.y + view->centerOffset().y});
    }
}

// --- Selection and the callout ---

std::vector<std::shared_ptr<MapAnnotation>> MapView::selectedAnnotations() const {
    if (!selected_) return {};
    return {selected_};
}

// An annotation out of sight can be selected too; syncViews() marks its view once there is one. An
// unlisted annotation, one already selected or one with a disabled view changes nothing.
void MapView::selectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool) {
    if (!annotation || !contains(*annotation) || selected_ == annotation) return;
    std::shared_ptr<AnnotationView> view = viewForAnnotation(*annotation);
    if (view && !view->isEnabled()) return;
    if (selected_) {
        // At most one annotation is selected, so the former one's view is cleared before selected_
        // moves on.
        if (auto previous = viewForAnnotation(*selected_)) previous->applySelected(false);
    }
    selected_ = annotation;
    if (view) view->applySelected(true);
    updateCallout();
}

void MapView::deselectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool) {
    if (!annotation || selected_ != annotation) return;
    if (auto view = viewForAnnotation(*annotation)) view->applySelected(false);
    selected_.reset();
    updateCallout();
}

void MapView::annotationViewSelectionChanged(AnnotationView& view, bool) {
    const std::shared_ptr<MapAnnotation>& annotation = view.annotation();
    // Only the view in place for its annotation may change the selection; a retired view, or one
    // not yet added, is ignored.
    if (!annotation || viewForAnnotation(*annotation).get() != &view) return;
    if (view.isSelected()) {
        if (selected_ && selected_ != annotation) {
            if (auto previous = viewForAnnotation(*selected_)) previous->applySelected(false);
        }
        selected_ = annotation;
    } else if (selected_ == annotation) {
        selected_.reset();
    }
    updateCallout();
}

void MapView::annotationViewCalloutChanged(AnnotationView& view) {
    if (selected_ && viewForAnnotation(*selected_).get() == &view) updateCallout();
}

std::shared_ptr<CalloutView> MapView::calloutView() const {
    // callout_ is kept for the next use after it closes, so being a subview is what tells an open
    // callout from a closed one.
    return callout_ && callout_->superview() == this ? callout_ : nullptr;
}

void MapView::updateCallout() {
    const std::shared_ptr<AnnotationView> view = selected_ ? viewForAnnotation(*selected_) : nullptr;
    const std::optional<std::string> title = selected_ ? selected_->title() : std::nullopt;
    // Without a view in place, its consent and a title that is not empty, the callout closes, but
    // the annotation stays selected.
    const bool show = view && view->canShowCallout() && title && !title->empty();
    if (!show) {
        if (!callout_) return;
        // Accessories go back to their annotation views' keeping.
        callout_->setContent("", std::nullopt, nullptr, nullptr, 0);
        callout_->removeFromSuperview();
        return;
    }
    if (!callout_) callout_ = std::make_shared<CalloutView>();
    // A map 320 points wide leaves 320 - 2 * 4 = 312 for the callout; a map narrower than the two
    // margins gives 0, not a negative width.
    const double maxWidth = std::max(0.0, bounds().width - 2 * kCalloutMargin);
    callout_->setContent(*title, selected_->subtitle(), view->leftCalloutAccessoryView(),
                         view->rightCalloutAccessoryView(), maxWidth);
    if (callout_->superview() == this) {
        bringSubviewToFront(callout_.get());
    } else {
        addSubview(callout_);
    }
    placeCallout();
}

void MapView::placeCallout() {
    if (!calloutView() || !selected_) return;
    const std::shared_ptr<AnnotationView> view = viewForAnnotation(*selected_);
    if (!view) return;
    const Rect pin = view->frame();
    // The callout points at the top middle of the view, moved by the view's callout offset.
    const Point tip{pin.midX() + view->calloutOffset().x, pin.minY() + view->calloutOffset().y};
    const Size size = callout_->bounds().size();
    // std::clamp needs its upper bound to be no less than the lower one. For a callout too wide
    // for the map both become the margin, and it starts at the left.
    const double highest = std::max(kCalloutMargin, bounds().width - size.width - kCalloutMargin);
    const double x = std::clamp(tip.x - size.width / 2, kCalloutMargin, highest);
    callout_->setFrame({x, tip.y - size.height, size.width, size.height});
    // The arrow stays on the tip when the callout is pushed in: with the tip at 20 and a width of
    // 100, x goes from -30 to 4 and the arrow to 20 - 4 = 16.
    callout_->setArrowX(tip.x - x);
}

// --- The user location ---

void MapView::setShowsUserLocation(bool shows) {
    if (shows == showsUserLocation_) return;
    showsUserLocation_ = shows;
    if (shows) {
        // Made on first use and kept when the location is hidden, so showing it again only
        // restarts the updates.
        if (!locationManager_) {
            locationManager_ = LocationManager::create();
            relay_ = std::make_shared<LocationRelay>(*this);
            locationManager_->setDelegate(relay_);
        }
        // A location the manager already has puts the dot on the map before the first update
        // arrives.
        userLocation_->setLocation(locationManager_->location());
        locationManager_->startUpdatingLocation();
    } else {
        locationManager_->stopUpdatingLocation();
        userLocationUpdated(std::nullopt);
    }
    setNeedsLayout();
}

void MapView::userLocationUpdated(const std::optional<Location>& fix) {
    // News that comes in after the location was hidden is stored as no location, so the dot cannot
    // return.
    userLocation_->setLocation(showsUserLocation_ ? fix : std::nullopt);
    // Without a location the user's annotation is no longer listed, so it cannot stay selected.
    if (!userLocation_->location() && selected_ == userLocation_) {
        selected_.reset();
        updateCallout();
    }
    setNeedsLayout();
}

bool MapView::isUserLocationVisible() const {
    if (!showsUserLocation_ || !userLocation_->location()) return false;
    const Point point = viewport().pointForCoordinate(userLocation_->coordinate());
    // Tests the plain bounds, without the margin of inSight(), so the dot can have a view and
    // still not count as visible.
    return Rect{0, 0, bounds().width, bounds().height}.contains(point);
}

// --- Dragging ---

void MapView::setDragState(AnnotationView& view, AnnotationView::DragState state) {
    // Read before the change, because the delegate is given both the old and the new state.
    const AnnotationView::DragState old = view.dragState();
    view.setDragState(state, true);
    if (auto target = delegate()) target->didChangeDragState(*this, view, state, old);
}

// --- Layout and drawing ---

void MapView::layoutSubviews() {
    // The delegate may add or move annotations when told of new views, so another round follows
    // until one adds nothing. The limit keeps a delegate that adds more each time from holding up
    // layout for good.
    for (int round = 0; round < kLayoutRounds; ++round) {
        const std::vector<std::shared_ptr<AnnotationView>> added = syncViews();
        placeViews(viewport());
        updateCallout();
        if (added.empty()) return;
        if (auto target = delegate()) target->didAddAnnotationViews(*this, added);
    }
    // Reached when the last round still added views: the delegate has been called since they were
    // placed, so positions and callout are brought up to date once more.
    placeViews(viewport());
    updateCallout();
}

void MapView::drawRect(const Rect&) {
    // Without a current graphics context there is nothing to draw into, and the call does nothing.
    if (GraphicsContext* context = GraphicsContext::current()) MapBackground::draw(*context, viewport(), mapType_);
}

}  // namespace pf::ui
