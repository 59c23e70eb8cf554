#pragma once

#include <memory>
#include <optional>

#include "platform/graphics/Point.h"
#include "platform/ui/map/CoordinateRegion.h"

namespace pf::ui {

class AnnotationView;
class GestureRecognizer;
class MapView;

// What a person's fingers do on a map view: a tap on an annotation view selects its annotation
// and a tap elsewhere (not on the callout) deselects; a pan that starts on a draggable view drags
// it through the drag states and leaves its annotation where it was dropped, any other pan
// scrolls the map while scrolling is enabled; a pinch zooms while zooming is enabled. A scroll or
// zoom tells the delegate once before and once after. Owned by its map view.
class MapGestures {
public:
    explicit MapGestures(MapView& map);
    MapGestures(const MapGestures&) = delete;
    MapGestures& operator=(const MapGestures&) = delete;

private:
    void tapped(GestureRecognizer& recognizer);
    void panned(GestureRecognizer& recognizer);
    void pinched(GestureRecognizer& recognizer);
    // The topmost enabled annotation view under the point; null on empty ground.
    AnnotationView* viewAt(const Point& point) const;

    MapView& map_;
    // The view being dragged, with where its anchor started.
    std::weak_ptr<AnnotationView> dragged_;
    Point dragStart_{};
    // The regions a scroll and a zoom started from.
    std::optional<CoordinateRegion> scrollStart_;
    std::optional<CoordinateRegion> zoomStart_;
};

}  // namespace pf::ui
