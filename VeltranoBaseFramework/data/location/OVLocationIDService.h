#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/protocols/OVServiceDelegate.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/net/HTTPURLResponse.h"

namespace vbase {

// Grid points per degree of the world grid of location identifiers.
inline constexpr int stepsPerDegree = 10;

// Turns a position into the location identifier of the nearest place without a search request.
// The world grid of 0.1 degree is split into 32 tiles of 45 by 45 degrees (8 across, 4 down,
// tile 0 in the north-west), each downloaded once from the delegate's server as "<n>.plist.gz"
// and kept gzip-compressed in caches/locations for good. The service holds one inflated tile.
//
// Calls come from the main thread; downloads run on the shared URL session and hand their
// tiles back on the main queue, so nothing is locked. Made only by `create`, shared: a download
// keeps its service alive until it has been delivered.
class OVLocationIDService : public pf::Object, public std::enable_shared_from_this<OVLocationIDService> {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr int kTileCount = 32;
    static constexpr int kTileSide = 450;  // grid points
    static constexpr std::size_t kCellBytes = 4;
    static constexpr std::size_t kRowBytes = kTileSide * kCellBytes;
    static constexpr std::size_t kTileBytes = kTileSide * kRowBytes;
    static constexpr double kTimeoutInterval = 40;

    static constexpr const char* kInvalidLocationDomain = "de.orvenna.locationservice.invalidLocation";
    static constexpr const char* kNotFoundDomain = "de.orvenna.locationservice.notfound";
    static constexpr const char* kInvalidTileDomain = "OVInvalidTile";
    static constexpr std::int64_t kErrorCode = -9999;
    // The user-info key of the errors' reason, spelt as the application reads it.
    static constexpr const char* kReasonKey = "resason";

    // The identifier (0 for none) and an error or none.
    using LocationCompletion = std::function<void(std::int64_t locationID, pf::Error error)>;
    // The tile's bytes or none, and an error or none.
    using TileCompletion = std::function<void(std::optional<pf::Data> data, pf::Error error)>;

    static OVLocationIDService& sharedManager();
    static std::shared_ptr<OVLocationIDService> create();
    // Use `create`.
    explicit OVLocationIDService(Key) {}

    // Answers once: at once on the caller's thread when the position lies in the tile held,
    // otherwise on the main queue after the tile was read or fetched; identifier 0 then comes
    // with the "notfound" error. A position beyond ±90/±180 gets 0 and the "invalidLocation"
    // error at once.
    void findLocationIdForLat(float latitude, float longitude, LocationCompletion completion);
    // From the tile held; 0 while another tile is being fetched, and for a position off the globe.
    std::int64_t findLocationIdForLat(float latitude, float longitude);

    // The identifier of the cell in `tile` (inflated tile bytes); 0 for no place, no data or a
    // cell beyond the data's end.
    static std::int64_t calculateLocationIdForLat(float latitude, float longitude, const pf::Data& tile);

    // Grid geometry. Longitude +180 is the meridian of -180 (column 0) and latitude -90 counts
    // as the last row, so that every position on the globe falls into one of the 32 tiles.
    static int imageForLat(float latitude, float longitude);
    static int xPositionInTileForLon(float longitude);
    static int yPositionInTileForLat(float latitude);
    static int picPositionForLon(float longitude);
    static int picPositionForLat(float latitude);
    // The byte position of the point in one undivided world grid of 3600 by 1800 cells.
    static std::int64_t indexForCoordinate(float latitude, float longitude);
    // The decimal digits of `leading` written in front of those of `base` (0 leaves `base`).
    static std::int64_t prependNumber(std::int64_t leading, std::int64_t base);

    // The cached tile, inflated, to `completion` at once on the caller's thread; otherwise the
    // tile is fetched and handed over on the main queue. Either way it becomes the tile held. A
    // cached file that does not inflate is deleted and fetched again.
    void dataForTileID(int tile, TileCompletion completion);
    // The cached tile, inflated; none while it is fetched in the background.
    std::optional<pf::Data> dataForTileID(int tile);

    // Fetches the tile into the cache; `completion` gets the downloaded (compressed) bytes on
    // the URL session's queue, or none and the error (none for an HTTP error status or an empty
    // answer).
    void startDownloadTile(int tile, TileCompletion completion);
    // Fetches in the background, telling the delegate on the main queue that it started and
    // how it ended.
    void startDownloadTile(int tile);
    // As startDownloadTile with a completion (which may be empty), but a negative tile number
    // gets the "OVInvalidTile" error.
    void downloadTile(int tile, TileCompletion completion);
    // The same rules with a request that blocks the calling thread.
    std::optional<pf::Data> downloadTile(int tile);

    // An HTTP answer with a status below 400.
    static bool isResponseValid(const std::optional<pf::HTTPURLResponse>& response);

    // Where tile `tile` is cached: caches/locations/<tile>.plist.gz.
    static std::filesystem::path cachedTilePath(int tile);

    // The number of the tile held and its inflated cells: both or neither.
    std::optional<int> latestImgNumber() const { return latestImgNumber_; }
    const std::optional<pf::Data>& locationData() const { return locationData_; }
    // A list for downloads under way that the service itself never fills: it stays empty.
    pf::Array& downloadsInProcess() { return downloadsInProcess_; }
    std::shared_ptr<OVServiceDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<OVServiceDelegate> delegate) { delegate_ = std::move(delegate); }

private:
    // "<server><path><tile>.plist.gz"; empty (which no session can send) without a server or path.
    std::string tileAddress(int tile) const;
    void transfer(int tile, TileCompletion completion);
    // Reads and inflates the cached file; a file that does not inflate is deleted.
    static std::optional<pf::Data> readCachedTile(int tile);
    static void writeCachedTile(int tile, const pf::Data& data);
    static std::optional<pf::Data> inflateTile(const pf::Data& compressed);
    // Replaces the tile held and its number together, so that no lookup reads one tile's cells
    // for another's; with no data nothing is held and the next lookup reads or fetches its tile.
    void hold(int tile, std::optional<pf::Data> data);
    void tellDelegateOnMainQueue(std::function<void(OVServiceDelegate&, const pf::Object&)> message);

    std::optional<int> latestImgNumber_;
    std::optional<pf::Data> locationData_;
    std::weak_ptr<OVServiceDelegate> delegate_;
    pf::Array downloadsInProcess_;
};

}  // namespace vbase
