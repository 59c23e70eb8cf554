/*
 * Shows the current location as a small orange marker on the projected picture and posts
 * notifications for finished touches. A new configuration goes into the projector and asks for a
 * redraw; drawing then reads the location from the store, projects it and moves or hides the
 * marker. A changed location alone therefore shows only at the next draw.
 */
#include "Veltrano/maps/player/MapView.h"

#include <cmath>

#include "Veltrano/maps/player/ProjectorConf.h"
#include "Veltrano/maps/tiled/PositionMarker.h"
#include "Veltrano/maps/tiled/SinglePrecision.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/input/Touch.h"

namespace app {
namespace {

const pf::Color kMarkerOrange{1.0, 0.262, 0.0, 1};

}  // namespace

MapView::MapView(const pf::Rect& frame) : View(frame) {}

MapView::~MapView() = default;

void MapView::setProjectorConf(std::shared_ptr<ProjectorConf> conf) {
    // Compared by pointer: a new object with equal values still configures the projector and
    // redraws.
    if (conf == projectorConf_) return;
    projectorConf_ = std::move(conf);
    const ProjectorConf values = projectorConf_ ? *projectorConf_ : ProjectorConf{};
    if (projector_) {
        projector_->setConfig(values);
    } else {
        projector_ = Projector::initProjectorWithConf(values);
    }
    setNeedsDisplay();
}

std::shared_ptr<pf::ui::View> MapView::makeMarker() const {
    auto marker = makePositionMarker(kMarkerOrange, kMarkerSide);
    // With all four margins flexible the marker keeps its size when the view is resized.
    marker->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin | FlexibleBottomMargin);
    return marker;
}

std::optional<pf::Point> MapView::markerPointFor(const Projector& projector, float longitude, float latitude) {
    if (projector.documentWidth == 0 || projector.documentHeight == 0) return std::nullopt;
    const pf::Point point = projector.projectionTransform({longitude, latitude});
    const pf::Point rounded{nearestWholeInSinglePrecision(point.x), nearestWholeInSinglePrecision(point.y)};
    if (!rounded.isFinite()) return std::nullopt;
    return rounded;
}

// The current location's picture point; none without a location.
std::optional<pf::Point> MapView::markerPoint() {
    DataStore& store = store_ ? *store_ : DataStore::sharedManager();
    const auto location = store.cityObject();
    if (!location || !location->longitude() || !location->latitude() || !projector_) return std::nullopt;
    return markerPointFor(*projector_, singlePrecision(location->longitude()->doubleValue()),
                          singlePrecision(location->latitude()->doubleValue()));
}

void MapView::drawRect(const pf::Rect&) {
    if (!projectorConf_) return;
    if (!cityPointView_) cityPointView_ = makeMarker();
    addSubview(cityPointView_);
    const auto point = markerPoint();
    // Without a point the marker is hidden, not left at its former place.
    cityPointView_->setHidden(!point);
    if (point) cityPointView_->setCenter(*point);
}

void MapView::touchesEnded(const pf::ui::Touches& touches, const pf::ui::Event* event) {
    auto& centre = pf::NotificationCenter::defaultCenter();
    bool doubleTap = false;
    for (const auto& touch : touches) {
        // A one-finger double tap ends as two events with tap counts 1 and 2, so this goes out
        // twice before zoomIn.
        centre.post(kStartStopNotification, this);
        if (touch && touch->tapCount() == 2) doubleTap = true;
    }
    // The number of fingers decides first: a double tap with two fingers that end together posts
    // zoomOut, not zoomIn.
    if (touches.size() < 2 && doubleTap) {
        centre.post(kZoomInNotification, this);
    } else if (touches.size() >= 2) {
        centre.post(kZoomOutNotification, this);
    }
    View::touchesEnded(touches, event);
}

}  // namespace app
