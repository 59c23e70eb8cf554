// The map screen as tile source of its map view: the tile requests of the frame shown (and, while
// playing, of the next one), the small cache of requests of a still frame, and the map service's
// questions about queued and arrived tiles.

#include <exception>

#include "Veltrano/maps/screen/OVMapViewController.h"
#include "Veltrano/maps/tiled/MapImages.h"
#include "Veltrano/maps/tiled/MapScrollView.h"
#include "Veltrano/maps/tiled/MapTile.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "VeltranoBaseFramework/maps/tiles/KEImageDescriptor.h"
#include "VeltranoBaseFramework/maps/tiles/MapTileCache.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"

namespace app {

using vbase::KEImageDescriptor;

// Column comes before row in both the arguments and the key. Layer 12 at 1700000000.5 seconds,
// zoom 3, column 4, row 5 gives p12_1700000000.500_z3_x4_y5.
std::string OVMapViewController::tileKey(const std::string& layer, pf::Date time, std::int64_t zoom,
                                         std::int64_t column, std::int64_t row) {
    // The time to the millisecond: different frames never share a key.
    const std::string when = pf::format("%.3f", time.timeIntervalSince1970());
    return pf::format("p%@_%@_z%ld_x%ld_y%ld", layer, when, static_cast<long>(zoom), static_cast<long>(column),
                      static_cast<long>(row));
}

// ---- The request cache ----------------------------------------------------------------------

void OVMapViewController::emptyTileCache() {
    // The map and the order list must be emptied together: a key left in the list would later use
    // up an eviction without freeing an entry.
    tileCache_.clear();
    tileCacheOrder_.clear();
    tileCacheSize_ = 0;
}

// Evicts in order of first insertion; a lookup does not renew an entry. If the limit were 3,
// adding d to a, b and c would drop a, even if a had just been used.
void OVMapViewController::cacheImageDescriptor(const std::shared_ptr<KEImageDescriptor>& request,
                                               const std::string& key) {
    // The test has to precede the assignment below, after which the key would always be found. It
    // keeps each key in the order list once, and a replaced request keeps its old place.
    if (!tileCache_.contains(key)) tileCacheOrder_.push_back(key);
    tileCache_[key] = request;
    ++tileCacheSize_;
    while (tileCache_.size() > kTileCacheCountLimit && !tileCacheOrder_.empty()) {
        tileCache_.erase(tileCacheOrder_.front());
        tileCacheOrder_.pop_front();
    }
}

std::shared_ptr<KEImageDescriptor> OVMapViewController::cachedImageDescriptor(const std::string& key) const {
    const auto found = tileCache_.find(key);
    return found == tileCache_.end() ? nullptr : found->second;
}

// ---- A tile for a place ---------------------------------------------------------------------

std::shared_ptr<MapTile> OVMapViewController::tileForRow(MapScrollView& view, std::int64_t row, std::int64_t column,
                                                         std::int64_t, bool allowBackgroundLoad) {
    // 1.
    auto tile = view.dequeueReusableTile();
    // With no tile to hand out there is nothing to fill, and the caller gets null.
    if (!tile) return nullptr;
    // A reused tile still carries the pictures of its former place, which would show through until
    // a new one arrives.
    tile->setOverlayImage(nullptr);
    tile->setBackgroundImage(nullptr);
    // 2. A chosen group without frames has no data here.
    if (!currentParameterID_ || !currentParameterDesc_) {
        if (currentGroup_) tile->setBackgroundImage(MapImages::named(MapImages::kInvalidTile));
        return tile;
    }
    // 3.
    std::vector<std::pair<pf::Date, std::optional<pf::Date>>> times;
    // The index is checked against this list on its own, so a frame without a matching entry gets
    // no modification time instead of a read past the end.
    auto mtimeAt = [this](std::int64_t index) -> std::optional<pf::Date> {
        if (index < 0 || static_cast<std::size_t>(index) >= mtimes_.size()) return std::nullopt;
        return mtimes_[static_cast<std::size_t>(index)].dateValue();
    };
    // The frame shown goes first, and the loop below puts that first entry alone on the tile.
    // Playing with current index 4 and next index 5, frame 4 is displayed and frame 5 is merely
    // requested ahead.
    if (auto current = frameOnScreen()) {
        times.emplace_back(*current, mtimeAt(currentDtg_));
        if (isPlaying_ && nextDtg_ >= 0 && static_cast<std::size_t>(nextDtg_) < dtgs_.size())
            times.emplace_back(dtgs_[static_cast<std::size_t>(nextDtg_)], mtimeAt(nextDtg_));
    }
    // 5. A layer without time steps is served at time 0.
    if (times.empty()) times.emplace_back(pf::Date(0), std::nullopt);
    // 4.
    for (std::size_t k = 0; k < times.size(); ++k) {
        // Caught per time, so a failure for one frame neither stops the other nor loses the tile.
        try {
            serveTileTime(*tile, row, column, times[k].first, times[k].second, k == 0, allowBackgroundLoad);
        } catch (const std::exception& error) {
            pf::Log::write(std::string("map tile not served: ") + error.what());
        }
    }
    return tile;
}

// Needs a current layer description, which tileForRow() checks before calling. A cached request
// brings its picture and loading state along, so asking again for the same place does not start a
// second load.
void OVMapViewController::serveTileTime(MapTile& tile, std::int64_t row, std::int64_t column, pf::Date time,
                                        std::optional<pf::Date> mtime, bool first, bool allowBackgroundLoad) {
    const std::string layer = currentParameterDesc_->paramID().value_or("");
    const std::string key = tileKey(layer, time, currentZoomLevel_, column, row);
    auto request = cachedImageDescriptor(key);
    if (!request) {
        request = std::make_shared<KEImageDescriptor>();
        request->setRow(row);
        request->setCol(column);
        request->setZoomLevel(currentZoomLevel_);
        request->setParameter(layer);
        request->setDtg(time);
        request->setMtime(mtime);
        request->setKey(key);
        request->setName(pf::format("tile_%ld", static_cast<long>(row)));
        request->setOpacity(currentParameterDesc_->opacity());
        // Requests of a playing animation change every tick: nothing to keep.
        if (!isPlaying_) cacheImageDescriptor(request, key);
    }
    if (!request->image() && !request->isLoading()) mapService_->loadImageForImageDescriptor(request, allowBackgroundLoad);
    // The picture is looked at after the load call, so one supplied during that call shows at
    // once. Otherwise the overlay stays empty until didLoadImageForImageDescriptor() fills it.
    if (first) tile.setOverlayImage(request->image() ? request : nullptr);
}

// ---- Level changes and the map service's questions ------------------------------------------

void OVMapViewController::resolutionWillChangeTo(MapScrollView&, std::int64_t resolution) {
    // The new level is what later keys and visibility answers are built on; requests of the old
    // level still under way then fail the zoom comparison.
    currentZoomLevel_ = resolution;
    mapService_->cancelAllPendingDownloads();
}

// A missing time or an index outside the list matches no frame, so callers may pass a next index
// of -1 unchecked.
bool OVMapViewController::timeIsFrame(const std::optional<pf::Date>& time, std::int64_t index) const {
    if (!time || index < 0 || static_cast<std::size_t>(index) >= dtgs_.size()) return false;
    return *time == dtgs_[static_cast<std::size_t>(index)];
}

// A still map accepts the current frame, a playing one the next frame too, so that loading ahead
// counts as visible. With indexes 4 and 5, a tile of frame 5 is refused while still and accepted
// while playing. A request naming no layer is judged by level and place.
std::optional<bool> OVMapViewController::isTileVisible(const pf::Object&, const std::shared_ptr<KEImageDescriptor>& request) {
    if (!request) return false;
    const auto layer = request->parameter();
    const auto shownLayer = currentParameterDesc_ ? currentParameterDesc_->paramID() : std::nullopt;
    const bool visible = scrollView_->isTileVisibleAtRow(request->row(), request->col());
    if (!isPlaying_) {
        // Without a frame there is no time to compare, and the answer rests on the index alone,
        // before level and place are looked at.
        if (!frameOnScreen()) return currentDtg_ == 0;
        if (request->zoomLevel() != currentZoomLevel_) return false;
        if (layer && (layer != shownLayer || !timeIsFrame(request->dtg(), currentDtg_))) return false;
        return visible;
    }
    if (request->zoomLevel() != currentZoomLevel_) return false;
    if (!layer) return visible;
    if (layer != shownLayer) return false;
    if (timeIsFrame(request->dtg(), currentDtg_) || timeIsFrame(request->dtg(), nextDtg_)) return visible;
    return false;
}

// A next-frame picture changes no tile: it is found in the map service's store once it is shown.
void OVMapViewController::didLoadImageForImageDescriptor(const std::shared_ptr<KEImageDescriptor>& request) {
    if (!request) return;
    // 1.
    request->setIsLoading(false);
    // 2.
    if (!request->image() || request->zoomLevel() != currentZoomLevel_) return;
    if (request->parameter()) {
        const auto shownLayer = currentParameterDesc_ ? currentParameterDesc_->paramID() : std::nullopt;
        if (request->parameter() != shownLayer || !timeIsFrame(request->dtg(), currentDtg_)) return;
    }
    // 3.
    if (request->row() < 0 || request->col() < 0) return;
    if (MapTile* tile = scrollView_->getVisibleTileForRow(static_cast<std::uint64_t>(request->row()),
                                                          static_cast<std::uint64_t>(request->col())))
        tile->setOverlayImage(request);
}

}  // namespace app
