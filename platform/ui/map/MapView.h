#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/EdgeInsets.h"
#include "platform/location/LocationCoordinate2D.h"
#include "platform/ui/map/AnnotationView.h"
#include "platform/ui/map/CoordinateRegion.h"
#include "platform/ui/map/MapRect.h"
#include "platform/ui/map/MapType.h"
#include "platform/ui/map/MapViewDelegate.h"
#include "platform/ui/map/MapViewport.h"
#include "platform/ui/map/UserLocation.h"
#include "platform/ui/view/View.h"

namespace pf {
class LocationManager;
}

namespace pf::ui {

class CalloutView;
class MapGestures;

// A map of the world: the flat (equirectangular) map in the look of its map type with a graticule,
// the annotations' views over it and the callout of the selected one. The region asked for is
// shown whole at the view's proportions (see MapViewport); a region no map can show is refused
// with a log line and the map keeps its own. Views come at the next layout pass for the
// annotations in sight (from the delegate, else the platform's), and go back to the reuse queue
// of their identifier when their annotation goes or leaves the sight. With showsUserLocation the
// map follows the device's fixes through a location manager and shows the user location among its
// annotations once it has one. Fingers select, drag, scroll and zoom (see MapGestures). Main
// thread only; make it with std::make_shared.
class MapView : public View {
public:
    // The region of a new map: the whole world.
    static CoordinateRegion worldRegion() { return {{0, 0}, {180, 360}}; }
    // How long an animated region change takes before regionDidChangeAnimated comes.
    static constexpr double kRegionAnimationDuration = 0.3;
    // How far, in points, beyond the bounds an annotation still counts as in sight.
    static constexpr double kSightMargin = 64;

    explicit MapView(const Rect& frame = {});
    ~MapView() override;

    std::shared_ptr<MapViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MapViewDelegate> delegate) { delegate_ = std::move(delegate); }

    MapType mapType() const { return mapType_; }
    void setMapType(MapType type);
    // Recorded for the input layer: whether a user may zoom and scroll the map.
    bool isZoomEnabled() const { return zoomEnabled_; }
    void setZoomEnabled(bool enabled) { zoomEnabled_ = enabled; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }

    // The region shown (as asked while the view has no size).
    CoordinateRegion region() const { return viewport().region(); }
    void setRegion(const CoordinateRegion& region, bool animated = false);
    // What region() would be after setRegion(region).
    CoordinateRegion regionThatFits(const CoordinateRegion& region) const;
    LocationCoordinate2D centerCoordinate() const { return region().center; }
    void setCenterCoordinate(const LocationCoordinate2D& center, bool animated = false);
    MapRect visibleMapRect() const { return mapRectForRegion(region()); }
    void setVisibleMapRect(const MapRect& rect, bool animated = false);
    // Shows `rect` within the bounds inset by `padding` points.
    void setVisibleMapRect(const MapRect& rect, const EdgeInsets& padding, bool animated = false);

    Point convertCoordinateToPoint(const LocationCoordinate2D& coordinate, const View* toView) const;
    LocationCoordinate2D convertPointToCoordinate(const Point& point, const View* fromView) const;

    // Annotations in the order added, the user location last while it is shown and has a fix.
    std::vector<std::shared_ptr<MapAnnotation>> annotations() const;
    // Adding one already on the map, or the user location, changes nothing.
    void addAnnotation(std::shared_ptr<MapAnnotation> annotation);
    void addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations);
    // The user location stays: showsUserLocation decides about it.
    void removeAnnotation(const std::shared_ptr<MapAnnotation>& annotation);
    void removeAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations);
    // The view showing the annotation; null while it has none (out of sight, or before layout).
    std::shared_ptr<AnnotationView> viewForAnnotation(const MapAnnotation& annotation) const;
    // A view of that identifier from the reuse queue, prepared for reuse; null when none waits.
    std::shared_ptr<AnnotationView> dequeueReusableAnnotationView(const std::string& identifier);

    // At most one annotation is selected; selecting one that has no view yet selects its view when
    // it comes.
    std::vector<std::shared_ptr<MapAnnotation>> selectedAnnotations() const;
    void selectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool animated = false);
    void deselectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool animated = false);
    // The open callout; null when none is shown.
    std::shared_ptr<CalloutView> calloutView() const;

    bool showsUserLocation() const { return showsUserLocation_; }
    void setShowsUserLocation(bool shows);
    const std::shared_ptr<UserLocation>& userLocation() const { return userLocation_; }
    // Shown, with a fix, within the visible rectangle.
    bool isUserLocationVisible() const;

    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;

private:
    friend class AnnotationView;
    friend class MapGestures;
    class LocationRelay;

    MapViewport viewport() const { return MapViewport(asked_, bounds().size()); }
    void changeRegion(const CoordinateRegion& region, bool animated);
    // A region the user's fingers move to: no delegate calls but those around the gesture.
    void moveRegion(const CoordinateRegion& region);
    void beginGestureChange();
    void endGestureChange();
    void tellRegionDidChange(bool animated);
    bool contains(const MapAnnotation& annotation) const;
    bool inSight(const MapAnnotation& annotation, const MapViewport& viewport) const;
    std::shared_ptr<AnnotationView> makeView(const std::shared_ptr<MapAnnotation>& annotation);
    std::shared_ptr<AnnotationView> defaultView(const std::shared_ptr<MapAnnotation>& annotation);
    // Puts views on the annotations in sight, queues the others; the views it added.
    std::vector<std::shared_ptr<AnnotationView>> syncViews();
    void placeViews(const MapViewport& viewport);
    void retire(const MapAnnotation& annotation);
    void retireView(const std::shared_ptr<AnnotationView>& view);
    void setDragState(AnnotationView& view, AnnotationView::DragState state);

    void annotationViewSelectionChanged(AnnotationView& view, bool animated);
    void annotationViewCalloutChanged(AnnotationView& view);
    void updateCallout();
    void placeCallout();

    void userLocationUpdated(const std::optional<Location>& fix);

    std::weak_ptr<MapViewDelegate> delegate_;
    MapType mapType_ = MapType::Standard;
    bool zoomEnabled_ = true;
    bool scrollEnabled_ = true;
    CoordinateRegion asked_ = worldRegion();

    std::vector<std::shared_ptr<MapAnnotation>> annotations_;
    std::map<const MapAnnotation*, std::shared_ptr<AnnotationView>> views_;
    std::map<std::string, std::vector<std::shared_ptr<AnnotationView>>> reuseQueue_;
    std::shared_ptr<MapAnnotation> selected_;
    std::shared_ptr<CalloutView> callout_;

    bool showsUserLocation_ = false;
    std::shared_ptr<UserLocation> userLocation_ = std::make_shared<UserLocation>();
    std::shared_ptr<LocationManager> locationManager_;
    std::shared_ptr<LocationRelay> relay_;
    std::unique_ptr<MapGestures> gestures_;
    // Lets work posted to the main loop find out whether the map is still there.
    std::shared_ptr<MapView*> self_ = std::make_shared<MapView*>(this);
};

}  // namespace pf::ui
