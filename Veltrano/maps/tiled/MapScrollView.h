#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Veltrano/maps/tiled/MapCityMarkers.h"
#include "VeltranoBaseFramework/maps/geometry/MapRect.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/scroll/ScrollViewDelegate.h"

namespace pf::ui {
class GestureRecognizer;
class TapGestureRecognizer;
}
namespace vbase {
class BoundingRect;
class MapArea;
class MapService;
}

namespace app {

class MapBackgroundView;
class MapTile;
class TiledScrollViewDataSource;
class TiledScrollViewDelegate;

// The zoomable, scrollable map of the maps tab. Its zooming content is the background world map
// (MapBackgroundView, the 1024 × 512 point map plane at zoom scale 1); over it lie the square
// weather tiles its data source supplies for the current resolution level, the device-location
// and station markers (which keep their size at every zoom) and the city markers with their
// labels and weather badges (MapCityMarkers). This view decides which tiles exist, where they
// go, when they are asked for and when they are recycled; the data source decides what they
// show. It is its own scroll-view delegate and refuses any other.
//
// Geographic positions are points (x longitude, y latitude) in degrees; −9999 in either
// coordinate means none. Level r shows the world as 2^(r+1) × 2^r tiles of 512 / 2^r plane
// points; the owner sets the tile size to 512 × 512 and the limits to 0 and 5 before use.
//
// Data source and delegate are not owned. Main thread only, except currentBounds, which may be
// read from any thread.
class MapScrollView : public pf::ui::ScrollView, public pf::ui::ScrollViewDelegate {
public:
    static constexpr double kNoPosition = -9999;
    static constexpr double kPlaneWidth = 1024;
    static constexpr double kPlaneHeight = 512;
    static constexpr double kTileSide = 512;
    static constexpr double kMarkerSide = 8;
    static constexpr std::int64_t kDefaultMinimumResolution = 0;
    static constexpr std::int64_t kDefaultMaximumResolution = 5;
    // Deeper levels than the map service has tiles for are taken as this one: 2^level stays a
    // sensible zoom scale whatever a menu says.
    static constexpr std::int64_t kDeepestResolution = 20;
    static constexpr std::int64_t kEmptyFirst = std::numeric_limits<std::int64_t>::max();
    static constexpr std::int64_t kEmptyLast = std::numeric_limits<std::int64_t>::min();
    static constexpr double kZoomingGrey = 0.75;
    // A tap this close to a city marker's top-left corner is a tap on the city.
    static constexpr double kTapReachX = 30;
    static constexpr double kTapReachY = 25;
    static constexpr const char* kRefusedDelegateMessage =
        "You can't set the delegate of a TiledZoomableScrollView. It is its own delegate.";

    explicit MapScrollView(const pf::Rect& frame = {});
    ~MapScrollView() override;

    // ---- Set-up and properties ----
    void setMapService(std::shared_ptr<vbase::MapService> service);
    pf::Size tileSize() const { return tileSize_; }
    void setTileSize(const pf::Size& size) { tileSize_ = size; }
    std::int64_t minimumResolution() const { return minimumResolution_; }
    void setMinimumResolution(std::int64_t resolution);
    std::int64_t maximumResolution() const { return maximumResolution_; }
    void setMaximumResolution(std::int64_t resolution);
    std::int64_t resolution() const { return resolution_; }
    TiledScrollViewDelegate* tiledScrollViewDelegate() const { return tiledScrollViewDelegate_; }
    void setTiledScrollViewDelegate(TiledScrollViewDelegate* delegate) { tiledScrollViewDelegate_ = delegate; }
    TiledScrollViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(TiledScrollViewDataSource* dataSource) { dataSource_ = dataSource; }
    // West longitude, north latitude, longitude span, negative latitude span.
    vbase::MapRect currentBounds() const;
    void setCurrentBounds(const vbase::MapRect& bounds);
    MapBackgroundView& tileContainerView() const { return *tileContainerView_; }
    // The rectangles of the current map area, each with its plane frame filled in.
    const std::vector<std::shared_ptr<vbase::BoundingRect>>& boundingRects() const { return boundingRects_; }
    // A pooled tile, else a new one.
    std::shared_ptr<MapTile> dequeueReusableTile();
    std::size_t reusableTileCount() const { return reusableTiles_.size(); }
    // Refused: logs the refusal and keeps this view as its own delegate.
    void setDelegate(pf::ui::ScrollViewDelegate* delegate) override;

    // ---- Geometry and markers ----
    // (longitude, latitude) → plane point, and back.
    static pf::Point calculateScaledPosition(const pf::Point& position);
    static pf::Point invCalculateScaledPosition(const pf::Point& plane);
    // From the plane position of its north-west corner to that of its south-east corner.
    static pf::Rect calculateScaledBoundingRect(const vbase::BoundingRect& rect);
    // A point of this view ↔ (longitude, latitude), at the current zoom.
    pf::Point coordinateForPoint(const pf::Point& point) const;
    pf::Point pointForCoordinate(const pf::Point& coordinate) const;
    // A position with −9999 (or one that is not finite) hides its marker and keeps the last one.
    void setCurrentLocation(const pf::Point& position);
    void setStationLocation(const pf::Point& position);
    void updateLocations();
    pf::ui::View& locationView() const { return *locationView_; }
    pf::ui::View& stationView() const { return *stationView_; }

    // ---- Map area, tiles and reloads ----
    // The area of the shown layer or region: its rectangles (none: the world), its level limits
    // (none: 0 and 5), zoomed to fit when `forceZoom`.
    void setMapArea(const std::shared_ptr<vbase::MapArea>& area, bool forceZoom);
    // Centres the area's north-west corner at the largest zoom (when forced or needed).
    void setVisibleArea(const std::shared_ptr<vbase::MapArea>& area, bool animated, bool forceZoom);
    bool isTileValidAtRow(std::int64_t row, std::int64_t column) const;
    bool isTileVisibleAtRow(std::int64_t row, std::int64_t column) const;
    MapTile* getVisibleTileForRow(std::uint64_t row, std::uint64_t column) const;
    // Every visible tile is asked for again at the next layout pass.
    void reloadData();
    void reloadBackground();
    void reloadDataWithNewContentSize(const pf::Size& size);
    void updateResolution();
    void notifiyMapBoundsDidChange();
    void recycleTile(const std::shared_ptr<MapTile>& tile);
    void didReceiveMemoryWarning();

    // The tile range the last layout pass placed (first > last when empty).
    std::int64_t firstVisibleRow() const { return firstVisibleRow_; }
    std::int64_t firstVisibleColumn() const { return firstVisibleColumn_; }
    std::int64_t lastVisibleRow() const { return lastVisibleRow_; }
    std::int64_t lastVisibleColumn() const { return lastVisibleColumn_; }
    bool isReloading() const { return isReloading_; }
    bool isZoomingAnimation() const { return isZoomingAnimation_; }
    bool zoomingToMapArea() const { return zoomingToMapArea_; }

    // ---- City markers (MapCityMarkers) ----
    MapCityMarkers& cities() { return cities_; }
    const MapCityMarkers& cities() const { return cities_; }
    using Cities = MapCityMarkers::Cities;
    void addLocations(const std::optional<Cities>& cities, const std::optional<Cities>& weatherCities) {
        cities_.addLocations(cities, weatherCities);
    }
    void displayLocations(const std::optional<Cities>& cities, double duration) {
        cities_.displayLocations(cities, duration);
    }
    void displayLabelsAnimateDuration(double duration) { cities_.displayLabelsAnimateDuration(duration); }
    void removeLabels() { cities_.removeLabels(); }
    void displayWeatherLocations(const std::optional<Cities>& weatherCities, double duration) {
        cities_.displayWeatherLocations(weatherCities, duration);
    }
    void removeWeatherLocations() { cities_.removeWeatherLocations(); }
    const Cities& locations() const { return cities_.locations(); }
    bool displaysWeather() const { return cities_.displaysWeather(); }
    void setDisplaysWeather(bool displays) { cities_.setDisplaysWeather(displays); }

    // ---- Overrides ----
    void layoutSubviews() override;
    bool isZooming() const override;
    void setZoomScale(double scale, bool animated = false) override;
    void zoomToRect(const pf::Rect& rect, bool animated) override;

    pf::ui::View* viewForZoomingInScrollView(pf::ui::ScrollView& scrollView) override;
    void scrollViewWillBeginZooming(pf::ui::ScrollView& scrollView, pf::ui::View* view) override;
    void scrollViewDidZoom(pf::ui::ScrollView& scrollView) override;
    void scrollViewDidEndZooming(pf::ui::ScrollView& scrollView, pf::ui::View* view, double scale) override;
    void scrollViewDidEndScrollingAnimation(pf::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(pf::ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(pf::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ui::ScrollView& scrollView, bool willDecelerate) override;

    // ---- Gestures ----
    void handleDoubleTap(pf::ui::GestureRecognizer& recognizer);
    void handleTwoFingerTap(pf::ui::GestureRecognizer& recognizer);
    void handleSimpleTap(pf::ui::GestureRecognizer& recognizer);
    pf::ui::TapGestureRecognizer& doubleTapRecognizer() const { return *doubleTap_; }
    pf::ui::TapGestureRecognizer& twoFingerTapRecognizer() const { return *twoFingerTap_; }
    pf::ui::TapGestureRecognizer& singleTapRecognizer() const { return *singleTap_; }

protected:
    void zoomAnimationStopped() override;

private:
    void commonSetup();
    std::shared_ptr<pf::ui::View> makeMarker(const pf::Color& colour, bool hidden);
    void restoreChecker();
    // Plane positions of the area's rectangles, written into the records; the zero rectangle
    // when there are none.
    pf::Rect unionOfFrames(const vbase::MapArea* area, bool keep);
    double minimumScaleFor(const pf::Rect& planeUnion) const;
    void recycleAllTiles();
    void placeTile(std::int64_t row, std::int64_t column);
    void placeMarker(pf::ui::View& marker, const pf::Point& scaled, bool round) const;
    // The map-area zoom flag is cleared, and the tiles asked again, once no animation of the call
    // that set it is running.
    void settleAreaZoom();
    // A move stopped the running animation without an end notice.
    void animationReplaced();
    static std::int64_t clampedLevel(std::int64_t level);

    std::vector<std::shared_ptr<MapTile>> reusableTiles_;
    std::shared_ptr<pf::ui::View> locationView_;
    std::shared_ptr<pf::ui::View> stationView_;
    pf::Point currentLocationOriginal_{kNoPosition, kNoPosition};
    pf::Point currentLocationScaled_;
    pf::Point currentStationOriginal_{kNoPosition, kNoPosition};
    pf::Point currentStationScaled_;
    bool isReloading_ = false;
    bool isZoomingAnimation_ = false;
    bool zoomingToMapArea_ = false;
    // Whether a zoom animation that the platform will report the end of is running (the map
    // moves its offset only within a zoom, so no offset animation of its own is followed).
    bool zoomAnimationRunning_ = false;
    // Set while this view's own setZoomScale or zoomToRect runs: they go on from an animation
    // they stop themselves.
    bool inOwnZoom_ = false;
    MapCityMarkers cities_;
    std::int64_t firstVisibleRow_ = kEmptyFirst;
    std::int64_t firstVisibleColumn_ = kEmptyFirst;
    std::int64_t lastVisibleRow_ = kEmptyLast;
    std::int64_t lastVisibleColumn_ = kEmptyLast;
    std::shared_ptr<MapBackgroundView> tileContainerView_;
    TiledScrollViewDataSource* dataSource_ = nullptr;
    TiledScrollViewDelegate* tiledScrollViewDelegate_ = nullptr;
    std::int64_t resolution_ = 0;
    std::vector<std::shared_ptr<vbase::BoundingRect>> boundingRects_;
    std::int64_t minimumResolution_ = kDefaultMinimumResolution;
    std::int64_t maximumResolution_ = kDefaultMaximumResolution;
    pf::Size tileSize_{kTileSide, kTileSide};
    mutable std::mutex boundsMutex_;
    vbase::MapRect currentBounds_;
    std::shared_ptr<pf::ui::TapGestureRecognizer> doubleTap_;
    std::shared_ptr<pf::ui::TapGestureRecognizer> twoFingerTap_;
    std::shared_ptr<pf::ui::TapGestureRecognizer> singleTap_;
    // Tells a report queued for the next loop turn whether the view is still there.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace app
