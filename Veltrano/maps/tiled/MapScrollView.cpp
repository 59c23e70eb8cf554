/*
 * Shows a zoomable map of tiles inside a scroll view that is its own scroll delegate. Places are
 * turned from longitude and latitude into plane points, the coordinates of the zooming container
 * at scale 1; tiles lie in the container, while the markers lie beside it and are moved by hand. A
 * settled zoom picks a resolution level, which sets the tile size and empties the tile range, and
 * the next layout pass fills the range again from the data source. While an area zoom is under
 * way, a flag holds reloads back until the move has settled. Finished moves report the visible
 * longitudes and latitudes to the map's own delegate.
 */
#include "Veltrano/maps/tiled/MapScrollView.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "Veltrano/maps/tiled/MapBackgroundView.h"
#include "Veltrano/maps/tiled/MapImages.h"
#include "Veltrano/maps/tiled/MapTile.h"
#include "Veltrano/maps/tiled/PositionMarker.h"
#include "Veltrano/maps/tiled/SinglePrecision.h"
#include "Veltrano/maps/tiled/TiledScrollViewDataSource.h"
#include "Veltrano/maps/tiled/TiledScrollViewDelegate.h"
#include "Veltrano/shell/analytics/CrashReportLog.h"
#include "VeltranoBaseFramework/maps/menu/BoundingRect.h"
#include "VeltranoBaseFramework/maps/menu/MapArea.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "VeltranoBaseFramework/maps/pictures/OVMapCityAnnotation.h"
#include "platform/foundation/FlagScope.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Path.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/view/Screen.h"

namespace app {
namespace {

constexpr const char* kMapImageName = "map";
// More tiles than a pass could ever show at a sane tile size: a pass that would place more
// places none (a tile size gone wrong must not stall the main thread).
constexpr std::int64_t kMostTilesPerPass = 1024;
const pf::Color kLocationBlue{0, 0.262, 1, 1};
const pf::Color kStationOrange{1, 0.262, 0, 1};
// Half a level and a little more (log2 of 1.5 is about 0.585), so that rounding after the
// multiplication or division leaves a whole level for its neighbour: 2 × 1.5 = 3 rounds to level
// 2, scale 4.
constexpr double kDoubleTapFactor = 1.5;

double powerOfTwo(std::int64_t exponent) { return std::exp2(static_cast<double>(exponent)); }

pf::Rect planeRect(const vbase::MapRect& rect) { return {rect.origin.x, rect.origin.y, rect.width, rect.height}; }

vbase::MapRect mapRect(const pf::Rect& rect) { return {{rect.x, rect.y}, rect.width, rect.height}; }

// The zero rectangle stands for "no area" throughout; an empty rectangle that lies elsewhere on
// the plane does not count as one.
bool isZeroRect(const pf::Rect& rect) { return rect == pf::Rect{}; }

// The level numbers of an area; a missing one reads 0.
std::int64_t levelOf(const std::optional<vbase::MenuNumber>& number) {
    return vbase::intValue(number);
}

double nearestWhole(double value) { return nearestWholeInSinglePrecision(value); }

}  // namespace

MapScrollView::MapScrollView(const pf::Rect& frame) : ScrollView(frame), cities_(*this) { commonSetup(); }

// Blocks still waiting on the run loop read this flag before they touch the view.
MapScrollView::~MapScrollView() {
    *alive_ = false;
    // Named by the base class, as this class's own setDelegate only logs and would leave the
    // pointer in place.
    ScrollView::setDelegate(nullptr);
}

// The container has to be there before the markers and before the first layout, since both work
// from its frame.
void MapScrollView::commonSetup() {
    restoreChecker();
    setBouncesZoom(false);
    setDecelerationRate(kDecelerationRateFast);
    setScrollsToTop(false);
    reusableTiles_.clear();

    tileContainerView_ = std::make_shared<MapBackgroundView>(kMapImageName, pf::Size{kPlaneWidth, kPlaneHeight});
    tileContainerView_->setAnnotates(false);
    addSubview(tileContainerView_);
    setContentSize({kPlaneWidth, kPlaneHeight});
    tileSize_ = {kTileSide, kTileSide};
    // An empty range: the next layout pass must find no tile in it, so that it places every tile
    // it needs.
    firstVisibleRow_ = firstVisibleColumn_ = kEmptyFirst;
    lastVisibleRow_ = lastVisibleColumn_ = kEmptyLast;
    isReloading_ = false;
    // The zoom and scroll events below arrive only because the view is its own delegate; the call
    // goes past the override, which refuses any delegate.
    ScrollView::setDelegate(this);

    // The recognisers live as long as the view, so their actions may hold it by pointer.
    doubleTap_ = std::make_shared<pf::ui::TapGestureRecognizer>([this](auto& r) { handleDoubleTap(r); });
    doubleTap_->setNumberOfTapsRequired(2);
    twoFingerTap_ = std::make_shared<pf::ui::TapGestureRecognizer>([this](auto& r) { handleTwoFingerTap(r); });
    twoFingerTap_->setNumberOfTouchesRequired(2);
    singleTap_ = std::make_shared<pf::ui::TapGestureRecognizer>([this](auto& r) { handleSimpleTap(r); });
    // A single tap waits until a double tap is ruled out; otherwise the first tap of a double
    // would already open a city or reach the delegate.
    singleTap_->requireGestureRecognizerToFail(doubleTap_);
    addGestureRecognizer(doubleTap_);
    addGestureRecognizer(twoFingerTap_);
    addGestureRecognizer(singleTap_);

    // The location marker starts hidden and is shown by the first valid position.
    locationView_ = makeMarker(kLocationBlue, true);
    stationView_ = makeMarker(kStationOrange, false);
    boundingRects_.clear();
}

// Subviews of the scroll view, not of the zooming content, so they keep their size.
std::shared_ptr<pf::ui::View> MapScrollView::makeMarker(const pf::Color& colour, bool hidden) {
    auto marker = makePositionMarker(colour, kMarkerSide);
    pf::ui::Layer& layer = marker->layer();
    layer.setShouldRasterize(true);
    // The cached picture of the marker is made at the screen's scale, so that it is not drawn
    // coarser than the screen and then enlarged.
    layer.setRasterizationScale(pf::ui::Screen::mainScreen().scale());
    marker->setHidden(hidden);
    addSubview(marker);
    return marker;
}

// Undoes the plain grey that scrollViewDidZoom sets. Each way a zoom can end has to come through
// here, or the grey stays behind the map.
void MapScrollView::restoreChecker() {
    if (const auto checker = MapImages::named(MapImages::kChecker)) {
        setBackgroundColor(pf::Color::colorWithPatternImage(checker));
    }
}

void MapScrollView::setMapService(std::shared_ptr<vbase::MapService> service) {
    tileContainerView_->setMapService(std::move(service));
}

// Another delegate would cut the map off from its own zoom events, so the call is logged and has
// no effect. Listeners use the tiled delegate instead.
void MapScrollView::setDelegate(pf::ui::ScrollViewDelegate*) { crashReportLog(kRefusedDelegateMessage); }

vbase::MapRect MapScrollView::currentBounds() const {
    // The copy is made under the lock, so a reader on another thread gets one whole rectangle,
    // never half of an old one and half of a new one.
    std::lock_guard lock(boundsMutex_);
    return currentBounds_;
}

void MapScrollView::setCurrentBounds(const vbase::MapRect& bounds) {
    std::lock_guard lock(boundsMutex_);
    currentBounds_ = bounds;
}

std::int64_t MapScrollView::clampedLevel(std::int64_t level) {
    // A level out of range is moved to the nearer end and logged, not refused, so callers always
    // go on with a usable level.
    const std::int64_t clamped = std::clamp<std::int64_t>(level, 0, kDeepestResolution);
    if (clamped != level) crashReportLog(pf::format("map level %ld taken as %ld", level, clamped));
    return clamped;
}

// ---- Zoom limits and resolution -----------------------------------------------------------------

void MapScrollView::setMinimumResolution(std::int64_t resolution) {
    minimumResolution_ = clampedLevel(resolution);
    // One level below the power of two, because updateResolution rounds up: with a minimum of 3
    // the zoom may go down to 4, and everything above 4 up to 8 shows level 3. At exactly 4 the
    // rounding gives 2, which the lower limit raises to 3.
    const double scale = std::exp2(static_cast<float>(minimumResolution_ - 1));
    setMinimumZoomScale(scale);
    if (zoomScale() < scale) {
        // The resolution follows when the animation ends; changing it now would reload tiles for a
        // scale not reached yet.
        setZoomScale(scale, true);
    } else {
        updateResolution();
    }
}

void MapScrollView::setMaximumResolution(std::int64_t resolution) {
    maximumResolution_ = clampedLevel(resolution);
    // The largest zoom that still rounds up to this level: with a maximum of 5 that is 32, and
    // anything above would call for level 6.
    const double scale = powerOfTwo(maximumResolution_);
    setMaximumZoomScale(scale);
    if (zoomScale() > scale) {
        setZoomScale(scale, true);
    } else {
        updateResolution();
    }
}

// The level is the base-two logarithm of the zoom, rounded up, so tiles are drawn reduced rather
// than enlarged within the limits. From level 0 at zoom 3, log2 is 1.58 and the level 2; the
// tile's side falls to a quarter in plane points and, drawn at 3, covers three quarters of its
// full size.
void MapScrollView::updateResolution() {
    float target = std::ceil(std::log2(singlePrecision(zoomScale())));
    target = std::max(target, static_cast<float>(minimumResolution_));
    // The upper limit is applied last, so it wins when the minimum has been set above it.
    target = std::min(target, static_cast<float>(maximumResolution_));
    const auto delta = static_cast<std::int64_t>(target) - resolution_;
    if (delta != 0) {
        // The tile size changes by the same step as the level, and a step down works too: from
        // level 3 to 1 the factor is a quarter and the side grows fourfold. The data source hears
        // of the new level before any tile of it is asked for.
        const double factor = powerOfTwo(delta);
        tileSize_ = {tileSize_.width / factor, tileSize_.height / factor};
        resolution_ += delta;
        if (dataSource_) dataSource_->resolutionWillChangeTo(*this, resolution_);
    }
    // Runs even when the level is unchanged: callers rely on this to have the tiles placed again
    // after a zoom.
    reloadData();
}

// ---- Map area ------------------------------------------------------------------------------------

pf::Rect MapScrollView::unionOfFrames(const vbase::MapArea* area, bool keep) {
    // Stays the zero rectangle when there is no area, no list or no usable rectangle in it;
    // callers test for that.
    pf::Rect united;
    if (!area || !area->boundingRects()) return united;
    for (const auto& rect : *area->boundingRects()) {
        if (!rect) continue;
        // Corners given in the other order make a negative width or height; standardizing turns
        // them round before the union and the tile tests use them.
        const pf::Rect frame = calculateScaledBoundingRect(*rect).standardized();
        if (!frame.isFinite()) {
            crashReportLog("map area rectangle skipped: " + rect->description());
            continue;
        }
        // The plane frame is written into the shared rectangle itself, even when it is not kept;
        // isTileValidAtRow reads it from there.
        rect->setFrame(mapRect(frame));
        // The first frame replaces the zero rectangle instead of being united with it, as that
        // would count the plane's corner as part of the area.
        united = isZeroRect(united) ? frame : united.unionWith(frame);
        if (keep) boundingRects_.push_back(rect);
    }
    return united;
}

// The smaller of the lowest level's scale and the scale at which the area's width fills the view,
// so the whole width can be brought into view. With a view 400 wide and a lowest level of 1 (scale
// 2), an area 800 wide gives 0.5, one 100 wide gives 2. The lowest level has to be set before the
// call.
double MapScrollView::minimumScaleFor(const pf::Rect& planeUnion) const {
    const double width = isZeroRect(planeUnion) ? tileContainerView_->bounds().width : planeUnion.width;
    const double fit = frame().width / width;
    const double levelScale = powerOfTwo(minimumResolution_);
    // A view without width yet, or an area without any, leaves the level's scale.
    if (!(fit > 0) || !std::isfinite(fit)) return levelScale;
    return std::min(levelScale, fit);
}

void MapScrollView::setMapArea(const std::shared_ptr<vbase::MapArea>& area, bool forceZoom) {
    // Emptied before the union, which fills the list again; from then on only tiles that meet
    // these rectangles are asked of the data source.
    boundingRects_.clear();
    const pf::Rect united = unionOfFrames(area.get(), true);
    if (area) {
        maximumResolution_ = clampedLevel(levelOf(area->maxZoom()));
        // A lowest level above the highest ends at the highest.
        minimumResolution_ = std::min(clampedLevel(levelOf(area->minZoom())), maximumResolution_);
    } else {
        minimumResolution_ = kDefaultMinimumResolution;
        maximumResolution_ = kDefaultMaximumResolution;
    }
    // Worked out after the levels above have changed, since both scales come from them.
    const double minimum = minimumScaleFor(united);
    const double maximum = powerOfTwo(maximumResolution_);
    setMinimumZoomScale(minimum);
    setMaximumZoomScale(maximum);
    if (zoomScale() < minimum) {
        // Raised before the zoom starts, so that reloads on the way are skipped and the tiles are
        // fetched once, for the final scale.
        zoomingToMapArea_ = true;
        setZoomScale(minimum, true);
    } else if (zoomScale() > maximum) {
        zoomingToMapArea_ = true;
        setZoomScale(maximum, true);
    }
    if (isZeroRect(united)) {
        reloadData();
        if (forceZoom) notifiyMapBoundsDidChange();
    } else if (forceZoom) {
        zoomingToMapArea_ = true;
        zoomToRect(united, true);
        // Lands on the rectangle at once; the animated zoom only announced the change.
        zoomToRect(united, false);
        notifiyMapBoundsDidChange();
    }
    // When no animation is running, no end event will lower the flag, and reloadData would go on
    // returning early; this lowers it and reloads.
    settleAreaZoom();
}

void MapScrollView::setVisibleArea(const std::shared_ptr<vbase::MapArea>& area, bool animated, bool forceZoom) {
    // The rectangles are not kept: the area only steers the view here, and which tiles count as
    // valid stays as setMapArea left it.
    const pf::Rect united = unionOfFrames(area.get(), false);
    const double minimum = minimumScaleFor(united);
    setMinimumZoomScale(minimum);
    if (zoomScale() < minimum) {
        setZoomScale(minimum, animated);
        // The zoom had to change anyway, so the view also moves to the area.
        forceZoom = true;
    }
    const double maximum = powerOfTwo(maximumResolution_);
    setMaximumZoomScale(maximum);
    if (zoomScale() > maximum) setZoomScale(maximum, animated);
    if (isZeroRect(united)) {
        reloadData();
    } else if (forceZoom) {
        const pf::Size b = bounds().size();
        const pf::Size content{tileContainerView_->bounds().width * maximum, tileContainerView_->bounds().height * maximum};
        // Not std::clamp, which is undefined when the lower bound exceeds the upper: the limit is
        // negative for a map narrower than the view.
        const auto axis = [](double wanted, double limit) { return std::min(std::max(wanted, 0.0), limit); };
        // Puts the area's north-west corner in the middle of the view at the maximum scale, kept
        // within the map. With the corner at 100, scale 8 and a view 400 wide, the offset is 800 -
        // 200 = 600.
        const pf::Point offset{axis(united.x * maximum - b.width / 2, content.width - b.width),
                               axis(united.y * maximum - b.height / 2, content.height - b.height)};
        if (animated) {
            zoomingToMapArea_ = true;
            // One animation to the scale and the offset together: a second animated move would
            // stop the first before it arrives.
            zoomToRect({offset.x / maximum, offset.y / maximum, b.width / maximum, b.height / maximum}, true);
        } else {
            // Scale first, then offset: the offset is measured in points at the maximum scale.
            setZoomScale(maximum, false);
            setContentOffset(offset, false);
        }
    }
    if (!animated) {
        updateLocations();
        // Without an animation no end event announces the move, so the notice is posted to run in
        // a later turn of the loop. By then the view may be gone, hence the weakly held flag.
        std::weak_ptr<bool> alive = alive_;
        pf::RunLoop::main().post([this, alive] {
            if (const auto still = alive.lock(); still && *still) notifiyMapBoundsDidChange();
        });
    }
    settleAreaZoom();
}

void MapScrollView::settleAreaZoom() {
    if (!zoomingToMapArea_ || zoomAnimationRunning_) return;
    // The flag falls before the update, because reloadData does nothing while it is up. With an
    // animation still running, the end events do this work instead.
    zoomingToMapArea_ = false;
    updateResolution();
}

// No end notice comes for the stopped animation: the map no longer counts as zooming. Within its
// own zoom calls a new zoom follows (and setMapArea and setVisibleArea settle the area zoom after
// their last move); any other move (an offset set, a drag, a pinch) leaves the map where the
// animation stopped, so an area zoom settles now.
void MapScrollView::zoomAnimationStopped() {
    animationReplaced();
    if (!inOwnZoom_) settleAreaZoom();
}

// Does the part of scrollViewDidEndZooming that is still owed when an animation is cut short. A
// zoom the base class still reports is left alone, as its own end event will come. The area zoom
// flag is left to the caller.
void MapScrollView::animationReplaced() {
    if (!zoomAnimationRunning_ || ScrollView::isZooming()) return;
    zoomAnimationRunning_ = false;
    isZoomingAnimation_ = false;
    restoreChecker();
}

// ---- Geometry ------------------------------------------------------------------------------------

pf::Point MapScrollView::calculateScaledPosition(const pf::Point& position) {
    // x carries the longitude and y the latitude. Level 0 is used whatever the current one, so
    // plane points stay valid when the zoom or the level changes.
    return {vbase::MapService::xForLongitude(singlePrecision(position.x), 0) * kTileSide,
            vbase::MapService::yForLatitude(singlePrecision(position.y), 0) * kTileSide};
}

// The way back from calculateScaledPosition: divided by the tile side first, then from level 0
// numbers to degrees.
pf::Point MapScrollView::invCalculateScaledPosition(const pf::Point& plane) {
    const float side = static_cast<float>(kTileSide);
    return {vbase::MapService::longitudeForX(singlePrecision(plane.x) / side, 0),
            vbase::MapService::latitudeForY(singlePrecision(plane.y) / side, 0)};
}

pf::Rect MapScrollView::calculateScaledBoundingRect(const vbase::BoundingRect& rect) {
    const pf::Point northWest = calculateScaledPosition({rect.longitude1(), rect.latitude1()});
    const pf::Point southEast = calculateScaledPosition({rect.longitude2(), rect.latitude2()});
    // Width or height comes out negative when the corners are not given as north-west and
    // south-east.
    return {northWest.x, northWest.y, southEast.x - northWest.x, southEast.y - northWest.y};
}

// The point is in the scroll view's content coordinates. The container's origin is taken off
// first, as it is not zero for a map centred in a larger view: with origin 50 and zoom 2, x 250 is
// plane x 100. pointForCoordinate goes the other way, 100 × 2 + 50.
pf::Point MapScrollView::coordinateForPoint(const pf::Point& point) const {
    const pf::Point origin = tileContainerView_->frame().origin();
    const double zoom = zoomScale();
    return invCalculateScaledPosition({(point.x - origin.x) / zoom, (point.y - origin.y) / zoom});
}

pf::Point MapScrollView::pointForCoordinate(const pf::Point& coordinate) const {
    const pf::Point plane = calculateScaledPosition(coordinate);
    const pf::Point origin = tileContainerView_->frame().origin();
    return {plane.x * zoomScale() + origin.x, plane.y * zoomScale() + origin.y};
}

// ---- Location and station markers ----------------------------------------------------------------

namespace {

// Both parts have to be finite and above the "no position" value; one bad part makes the whole
// position invalid.
bool isPosition(const pf::Point& position) {
    return position.isFinite() && position.x > MapScrollView::kNoPosition && position.y > MapScrollView::kNoPosition;
}

}  // namespace

void MapScrollView::placeMarker(pf::ui::View& marker, const pf::Point& scaled, bool round) const {
    const pf::Point origin = tileContainerView_->frame().origin();
    pf::Point centre{scaled.x * zoomScale() + origin.x, scaled.y * zoomScale() + origin.y};
    // A centre that cannot be drawn leaves the marker where it was.
    if (!centre.isFinite()) return;
    if (round) centre = {nearestWhole(centre.x), nearestWhole(centre.y)};
    marker.setCenter(centre);
}

void MapScrollView::setCurrentLocation(const pf::Point& position) {
    // An invalid position only hides the marker; the last good one is kept. During a zoom the new
    // place is only stored, and the next zoom step's updateLocations puts the marker there.
    const bool valid = isPosition(position);
    if (valid) {
        currentLocationOriginal_ = position;
        currentLocationScaled_ = calculateScaledPosition(position);
        if (!isZooming()) placeMarker(*locationView_, currentLocationScaled_, false);
    }
    locationView_->setHidden(!valid);
}

void MapScrollView::setStationLocation(const pf::Point& position) {
    const bool valid = isPosition(position);
    if (valid) {
        currentStationOriginal_ = position;
        currentStationScaled_ = calculateScaledPosition(position);
        placeMarker(*stationView_, currentStationScaled_, false);
    }
    stationView_->setHidden(!valid);
}

void MapScrollView::updateLocations() {
    // Whole points at rest, exact ones during a zoom, where rounding would make the markers jitter
    // against the map.
    const bool round = !isZooming();
    placeMarker(*locationView_, currentLocationScaled_, round);
    placeMarker(*stationView_, currentStationScaled_, round);
}

// ---- Tiles ---------------------------------------------------------------------------------------

bool MapScrollView::isTileValidAtRow(std::int64_t row, std::int64_t column) const {
    // Without rectangles the whole map is valid.
    if (boundingRects_.empty()) return true;
    // In plane points at the current tile size, the same units as the frames unionOfFrames stored.
    const pf::Rect tile{tileSize_.width * static_cast<double>(column), tileSize_.height * static_cast<double>(row),
                        tileSize_.width, tileSize_.height};
    for (std::size_t i = 0; i < boundingRects_.size(); ++i) {
        const pf::Rect frame = planeRect(boundingRects_[i]->frame());
        if (frame.intersects(tile)) return true;
        // A zero frame in first place means no limit; further down the list it does not.
        if (i == 0 && isZeroRect(frame)) return true;
    }
    return false;
}

bool MapScrollView::isTileVisibleAtRow(std::int64_t row, std::int64_t column) const {
    const pf::Rect tile{tileSize_.width * static_cast<double>(column), tileSize_.height * static_cast<double>(row),
                        tileSize_.width, tileSize_.height};
    return tileContainerView_->convertRectToView(tile, this).intersects(bounds());
}

// Finds a tile by comparing origins exactly. This works because placeTile computes the position
// with the same product of tile size and index; both must change together.
MapTile* MapScrollView::getVisibleTileForRow(std::uint64_t row, std::uint64_t column) const {
    const pf::Point origin{tileSize_.width * static_cast<double>(column), tileSize_.height * static_cast<double>(row)};
    for (const auto& layer : tileContainerView_->layer().sublayers()) {
        auto* tile = dynamic_cast<MapTile*>(layer.get());
        if (tile && tile->frame().origin() == origin) return tile;
    }
    return nullptr;
}

// The tile leaves the pool as it is handed out, so it cannot be given to two places.
std::shared_ptr<MapTile> MapScrollView::dequeueReusableTile() {
    if (reusableTiles_.empty()) return std::make_shared<MapTile>();
    std::shared_ptr<MapTile> tile = std::move(reusableTiles_.back());
    reusableTiles_.pop_back();
    return tile;
}

void MapScrollView::recycleTile(const std::shared_ptr<MapTile>& tile) {
    if (!tile) return;
    try {
        // A tile already waiting is not added again, or two places on the map would later share
        // it.
        if (std::find(reusableTiles_.begin(), reusableTiles_.end(), tile) == reusableTiles_.end()) {
            reusableTiles_.push_back(tile);
        }
        tile->removeFromSuperlayer();
        // The pictures go now, so a reused tile does not show its former place before new ones
        // arrive.
        tile->setBackgroundImage(nullptr);
        tile->setOverlayImage(nullptr);
    } catch (const std::exception& e) {
        crashReportLog(std::string("tile not recycled: ") + e.what());
    }
}

void MapScrollView::didReceiveMemoryWarning() {
    reusableTiles_.clear();
    cities_.emptyPool();
}

void MapScrollView::recycleAllTiles() {
    // Walks a copy of the list, since recycling a tile takes it out of the container's sublayers.
    for (const auto& layer : std::vector(tileContainerView_->layer().sublayers())) {
        if (auto tile = std::dynamic_pointer_cast<MapTile>(layer)) recycleTile(tile);
    }
}

void MapScrollView::reloadData() {
    // An area zoom is under way; settleAreaZoom or an end event reloads once it is over.
    if (zoomingToMapArea_) return;
    try {
        // Only clears the map and asks for a layout pass, which places the tiles. The flag stays
        // up until that pass ends, so placeTile can tell the data source that these requests
        // belong to a reload.
        isReloading_ = true;
        recycleAllTiles();
        firstVisibleRow_ = firstVisibleColumn_ = kEmptyFirst;
        lastVisibleRow_ = lastVisibleColumn_ = kEmptyLast;
        setNeedsLayout();
    } catch (const std::exception& e) {
        crashReportLog(std::string("reload ended: ") + e.what());
    }
}

void MapScrollView::reloadBackground() { tileContainerView_->setNeedsDisplay(); }

void MapScrollView::reloadDataWithNewContentSize(const pf::Size& size) {
    setMinimumZoomScale(1);
    setMaximumZoomScale(1);
    // The base class's zoom is called directly, here and below: the map's own setZoomScale would
    // update the level, reload and notify while the sizes are only half changed.
    ScrollView::setZoomScale(1, false);
    resolution_ = 0;
    setContentSize(size);
    tileContainerView_->setFrame({0, 0, size.width, size.height});
    const double minimum = singlePrecision(frame().width) / singlePrecision(size.width);
    // A view without width yet, or a size without one, gives no usable scale; the limit then stays
    // 1.
    if (minimum > 0 && std::isfinite(minimum)) setMinimumZoomScale(minimum);
    setMaximumZoomScale(powerOfTwo(maximumResolution_));
    ScrollView::setZoomScale(minimumZoomScale(), false);
    reloadData();
}

void MapScrollView::notifiyMapBoundsDidChange() {
    // A map pulled past its top or left edge has a negative offset, which is read as the edge
    // itself.
    const pf::Point offset{std::max(contentOffset().x, 0.0), std::max(contentOffset().y, 0.0)};
    const pf::Size size = bounds().size();
    const pf::Point northWest = coordinateForPoint(offset);
    const pf::Point southEast = coordinateForPoint({offset.x + size.width, offset.y + size.height});
    // The origin is the north-west corner and latitude falls towards the south, so the height is
    // negative: from 50 down to 40 degrees it is -10.
    const vbase::MapRect visible{{northWest.x, northWest.y}, southEast.x - northWest.x, southEast.y - northWest.y};
    // Stored before the delegate is called, so currentBounds already agrees with the rectangle it
    // receives.
    setCurrentBounds(visible);
    if (tiledScrollViewDelegate_) tiledScrollViewDelegate_->mapBoundDidChangeToRect(*this, visible);
}

// ---- Layout --------------------------------------------------------------------------------------

void MapScrollView::layoutSubviews() {
    ScrollView::layoutSubviews();
    tileContainerView_->setContentScaleFactor(1.0);
    const pf::Rect map = tileContainerView_->frame();
    const pf::Rect b = bounds();
    // Centres a map smaller than the view and keeps a larger one at the origin: 200 wide in a view
    // of 400 gets centre 200 and origin 100, 1000 wide gets centre 500 and origin 0.
    tileContainerView_->setCenter({std::max(map.width, b.width) / 2, std::max(map.height, b.height) / 2});
    // Markers are placed from the map's corner: when centring moved it (a map smaller than the
    // view, after a zoom without animation or a new size), they move with it.
    const pf::Point moved = tileContainerView_->frame().origin();
    if (moved != map.origin()) {
        cities_.moveBy({moved.x - map.x, moved.y - map.y});
        if (!isZooming()) updateLocations();
    }
    // Tiles are left alone while the scale is changing: those present grow and shrink with the
    // container until the zoom ends.
    if (!isZooming() && !zoomingToMapArea_) {
        for (const auto& layer : std::vector(tileContainerView_->layer().sublayers())) {
            auto tile = std::dynamic_pointer_cast<MapTile>(layer);
            if (tile && !tileContainerView_->convertRectToView(tile->frame(), this).intersects(b)) recycleTile(tile);
        }
        // The size of a tile on the screen, in the view's points, the units of the bounds used
        // below.
        const float w = singlePrecision(zoomScale() * tileSize_.width);
        const float h = singlePrecision(zoomScale() * tileSize_.height);
        const pf::Rect container = tileContainerView_->frame();
        std::int64_t firstRow = kEmptyFirst, firstColumn = kEmptyFirst, lastRow = kEmptyLast, lastColumn = kEmptyLast;
        if (w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h)) {
            const auto floorOf = [](double value, float side) { return tileIndex(singlePrecision(value) / side); };
            const auto top = floorOf(b.minY(), h), left = floorOf(b.minX(), w);
            // One point is taken off the far edges so that an edge lying exactly between tiles
            // does not ask for the next one: with tiles of 256 and an edge at 512, 511 / 256 gives
            // index 1, not 2. If any index is missing, the range stays empty.
            const auto bottom = floorOf(b.maxY() - 1, h), mapBottom = floorOf(container.height - 1, h);
            const auto right = floorOf(b.maxX() - 1, w), mapRight = floorOf(container.width - 1, w);
            if (top && left && bottom && mapBottom && right && mapRight) {
                firstRow = std::max<std::int64_t>(*top, 0);
                firstColumn = std::max<std::int64_t>(*left, 0);
                lastRow = std::min(*bottom, *mapBottom);
                lastColumn = std::min(*right, *mapRight);
            }
        }
        if (firstRow <= lastRow && firstColumn <= lastColumn) {
            const std::int64_t rows = lastRow - firstRow + 1;
            const std::int64_t columns = lastColumn - firstColumn + 1;
            // Each count is tested alone before the product, which therefore cannot overflow.
            if (rows > kMostTilesPerPass || columns > kMostTilesPerPass || rows * columns > kMostTilesPerPass) {
                crashReportLog(pf::format("%ld × %ld tiles asked for at once; none placed", rows, columns));
                firstRow = firstColumn = kEmptyFirst;
                lastRow = lastColumn = kEmptyLast;
            }
        }
        for (std::int64_t row = firstRow; row <= lastRow; ++row) {
            for (std::int64_t column = firstColumn; column <= lastColumn; ++column) {
                // Tiles of the last pass's range are already there, so moving from columns 0–3 to
                // 1–4 asks only for column 4. A place the data source left empty is also not asked
                // for again until it leaves the range or the map reloads.
                const bool placed = firstVisibleRow_ <= row && row <= lastVisibleRow_ && firstVisibleColumn_ <= column &&
                                    column <= lastVisibleColumn_;
                if (placed) continue;
                try {
                    placeTile(row, column);
                } catch (const std::exception& e) {
                    crashReportLog(pf::format("tile %ld/%ld not placed: %@", row, column, std::string(e.what())));
                }
            }
        }
        // The new range is recorded even if some tiles failed, and an empty one makes the next
        // pass start afresh.
        firstVisibleRow_ = firstRow;
        firstVisibleColumn_ = firstColumn;
        lastVisibleRow_ = lastRow;
        lastVisibleColumn_ = lastColumn;
    }
    if (isZooming()) updateLocations();
    isReloading_ = false;
}

void MapScrollView::placeTile(std::int64_t row, std::int64_t column) {
    std::shared_ptr<MapTile> tile;
    // Outside the area the data source is not asked; a pooled tile with the hatched picture takes
    // the place.
    if (isTileValidAtRow(row, column)) {
        if (dataSource_) tile = dataSource_->tileForRow(*this, row, column, resolution_, !isReloading_);
    } else {
        tile = dequeueReusableTile();
        tile->setBackgroundImage(MapImages::named(MapImages::kInvalidTile));
    }
    if (!tile) return;
    // With the anchor in the corner, the position is the tile's top left, which
    // getVisibleTileForRow compares. At a side of 64, row 2 and column 3 lie at x 192, y 128.
    tile->setAnchorPoint({0, 0});
    tile->setPosition({tileSize_.width * static_cast<double>(column), tileSize_.height * static_cast<double>(row)});
    tile->setBounds({0, 0, tileSize_.width, tileSize_.height});
    // Inserted at the bottom, so that whatever else the container's layer holds stays above the
    // tiles.
    tileContainerView_->layer().insertSublayer(tile, 0);
}

// ---- Zoom and scroll events ----------------------------------------------------------------------

bool MapScrollView::isZooming() const { return isZoomingAnimation_ || ScrollView::isZooming(); }

void MapScrollView::setZoomScale(double scale, bool animated) {
    // The first test catches infinity and not-a-number, the second zero and negative scales, none
    // of which the level's logarithm could use.
    if (!std::isfinite(scale) || !(scale > 0)) {
        crashReportLog(pf::format("zoom scale %@ refused", std::to_string(scale)));
        return;
    }
    {
        // Tells zoomAnimationStopped that a new zoom follows, so an area zoom is not settled
        // between the two.
        const pf::FlagScope own(inOwnZoom_);
        ScrollView::setZoomScale(scale, animated);
    }
    // An animated zoom is finished by scrollViewDidEndZooming; an immediate one does the same work
    // here.
    if (animated) return;
    restoreChecker();
    updateResolution();
    notifiyMapBoundsDidChange();
}

// The rectangle is in the container's plane points, not in the view's. The follow-up is split as
// in setZoomScale.
void MapScrollView::zoomToRect(const pf::Rect& rect, bool animated) {
    if (!rect.isFinite()) {
        crashReportLog("zoom rectangle refused: not finite");
        return;
    }
    {
        const pf::FlagScope own(inOwnZoom_);
        ScrollView::zoomToRect(rect, animated);
    }
    if (animated) return;
    restoreChecker();
    updateResolution();
    notifiyMapBoundsDidChange();
}

pf::ui::View* MapScrollView::viewForZoomingInScrollView(pf::ui::ScrollView&) { return tileContainerView_.get(); }

void MapScrollView::scrollViewWillBeginZooming(pf::ui::ScrollView&, pf::ui::View*) {
    // Two flags, as they end differently: the end of a scrolling animation lowers only the first,
    // while the second tells settleAreaZoom and animationReplaced that an end event is still
    // expected.
    isZoomingAnimation_ = true;
    zoomAnimationRunning_ = true;
}

void MapScrollView::scrollViewDidZoom(pf::ui::ScrollView&) {
    setBackgroundColor(pf::Color::colorWithWhite(kZoomingGrey, 1));
    // City markers keep their size and do not follow the container, so each step would leave them
    // in the wrong place; they are taken off until they are asked for again.
    cities_.removeAll();
    if (isZoomingAnimation_) updateLocations();
}

void MapScrollView::scrollViewDidEndZooming(pf::ui::ScrollView&, pf::ui::View*, double) {
    restoreChecker();
    // All three flags fall before the update: reloadData returns early during an area zoom, and
    // the layout pass places no tiles while the map counts as zooming.
    isZoomingAnimation_ = false;
    zoomAnimationRunning_ = false;
    zoomingToMapArea_ = false;
    updateResolution();
    if (tiledScrollViewDelegate_) tiledScrollViewDelegate_->tiledScrollViewDidEndZooming(*this);
    notifiyMapBoundsDidChange();
}

void MapScrollView::scrollViewDidEndScrollingAnimation(pf::ui::ScrollView&) {
    isZoomingAnimation_ = false;
    // An area zoom may end as a scrolling animation; the reload held back for it happens here.
    if (zoomingToMapArea_) {
        zoomingToMapArea_ = false;
        updateResolution();
    }
    notifiyMapBoundsDidChange();
}

void MapScrollView::scrollViewDidEndDecelerating(pf::ui::ScrollView&) { notifiyMapBoundsDidChange(); }

// A drag stops any animation a program started, and no end of it is reported.
void MapScrollView::scrollViewWillBeginDragging(pf::ui::ScrollView&) {
    animationReplaced();
    settleAreaZoom();
}

void MapScrollView::scrollViewDidEndDragging(pf::ui::ScrollView&, bool willDecelerate) {
    // The map is still gliding; scrollViewDidEndDecelerating sends the notice when it stops.
    if (willDecelerate) return;
    notifiyMapBoundsDidChange();
    zoomingToMapArea_ = false;
}

// ---- Gestures ------------------------------------------------------------------------------------

void MapScrollView::handleDoubleTap(pf::ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != pf::ui::GestureRecognizer::State::Ended) return;
    // Taken in the container, so it is already a plane point, as zoomToRect needs.
    const pf::Point at = recognizer.locationInView(tileContainerView_.get());
    // To the nearest whole level after a factor of 1.5: from zoom 3, 4.5 has log2 2.17, giving
    // level 2 and scale 4. A view 400 wide then asks for 100 plane points centred on the tap. The
    // scale does not go below 1.
    const float n = std::round(std::log2(singlePrecision(zoomScale() * kDoubleTapFactor)));
    const double scale = std::exp2(std::max(n, 0.0f));
    const double width = frame().width / scale;
    const double height = frame().height / scale;
    zoomToRect({at.x - width / 2, at.y - height / 2, width, height}, true);
}

void MapScrollView::handleTwoFingerTap(pf::ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != pf::ui::GestureRecognizer::State::Ended) return;
    // The same step downwards: from 4, 2.67 has log2 1.42 and gives scale 2; from 1 the level
    // would be -1 and is held at 0, so the scale stays 1.
    const float n = std::round(std::log2(singlePrecision(zoomScale() / kDoubleTapFactor)));
    setZoomScale(std::exp2(std::max(n, 0.0f)), true);
}

void MapScrollView::handleSimpleTap(pf::ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != pf::ui::GestureRecognizer::State::Ended) return;
    const auto& views = cities_.locationViews();
    const auto& cities = cities_.locations();
    for (std::size_t i = 0; i < views.size(); ++i) {
        // Measured from each marker's own origin, with the same reach on either side. Where
        // reaches overlap, the marker earlier in the list wins.
        const pf::Point own = recognizer.locationInView(views[i].get());
        if (std::fabs(own.x) < kTapReachX && std::fabs(own.y) < kTapReachY && i < cities.size()) {
            if (tiledScrollViewDelegate_) tiledScrollViewDelegate_->presentWeatherForLocation(*this, cities[i], *views[i]);
            // A tap on a city ends here and is not also reported as a tap on the map.
            return;
        }
    }
    if (tiledScrollViewDelegate_) tiledScrollViewDelegate_->handleSingleTapAtPoint(*this, recognizer.locationInView(this));
}

}  // namespace app
