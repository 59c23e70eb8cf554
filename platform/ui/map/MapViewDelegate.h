#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/map/AnnotationView.h"

namespace pf::ui {

class MapAnnotation;
class MapView;

// What a map view asks and tells its delegate, on the main thread.
class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;

    // The view for an annotation coming into sight; none (or a null view) gives the platform's:
    // the blue dot for the user location, a red pin for anything else.
    virtual std::optional<std::shared_ptr<AnnotationView>> viewForAnnotation(
        MapView& /*map*/, const std::shared_ptr<MapAnnotation>& /*annotation*/) {
        return std::nullopt;
    }
    // The views just put on the map, once per layout pass that added any.
    virtual void didAddAnnotationViews(MapView& /*map*/,
                                       const std::vector<std::shared_ptr<AnnotationView>>& /*views*/) {}
    // Around every change of the region; "did" comes on a later turn of the main loop, after the
    // animation's time when animated.
    virtual void regionWillChangeAnimated(MapView& /*map*/, bool /*animated*/) {}
    virtual void regionDidChangeAnimated(MapView& /*map*/, bool /*animated*/) {}
    virtual void didChangeDragState(MapView& /*map*/, AnnotationView& /*view*/, AnnotationView::DragState /*newState*/,
                                    AnnotationView::DragState /*oldState*/) {}
};

}  // namespace pf::ui
