/*
 * Turns a coordinate into a place identifier by reading one cell of a world grid cut into square
 * tiles. A lookup works out the tile number and the cell, then takes the tile from memory, from
 * the caches folder or from the delegate's server, in that order. Tiles are cached compressed and
 * inflated for reading. One tile is held at a time, without a lock, so download results move to
 * the main queue before they replace it. The lookup with a completion waits for a download, while
 * the plain one answers 0 and the delegate hears when the tile has come.
 */
#include "VeltranoBaseFramework/data/location/OVLocationIDService.h"

#include <algorithm>
#include <cmath>

#include "VeltranoBaseFramework/data/protocols/WeakDelegate.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Gzip.h"
#include "platform/foundation/Log.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLSession.h"

namespace vbase {
namespace {

constexpr int kColumns = 360 * stepsPerDegree;  // grid points from -180 to +180, the last one excluded
constexpr int kRows = 180 * stepsPerDegree;     // from +90 to -90, the last one excluded
// Tiles are numbered row by row, this many to a row. The column count has to be a multiple of the
// tile side: with a remainder, the last partial tile would share its number with the first tile of
// the next row.
constexpr int kTilesAcross = kColumns / OVLocationIDService::kTileSide;
constexpr const char* kLocationsFolder = "locations";

// Far beyond the globe, yet small enough that no column or row sum overflows.
constexpr float kStepLimit = 1e6f;

// Halves away from zero, the product formed in single precision as the grid was made. A
// position off the globe (NaN included) gives a grid point off it too, never a wrong tile's.
int gridSteps(float degrees) {
    const float steps = static_cast<float>(stepsPerDegree) * degrees;
    // NaN has to be caught before the clamp, which would pass it on to lround, whose result for
    // NaN is unspecified.
    if (std::isnan(steps)) return static_cast<int>(kStepLimit);
    return static_cast<int>(std::lround(std::clamp(steps, -kStepLimit, kStepLimit)));
}

// Both edges count as on the globe. NaN fails each comparison and so is off it.
bool isOnGlobe(float latitude, float longitude) {
    return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180;
}

// The identifier in the cell at grid point (x, y) of a tile; 0 for an empty cell or a short tile.
std::int64_t cellValue(int x, int y, const pf::Data& tile) {
    // Tested before the casts, since a negative value would turn into a huge unsigned offset. x
    // isn't compared with the tile's width, where too large a value would read from a later row;
    // callers reduce it modulo kTileSide.
    if (x < 0 || y < 0) return 0;
    const std::size_t offset = static_cast<std::size_t>(y) * OVLocationIDService::kRowBytes +
                               static_cast<std::size_t>(x) * OVLocationIDService::kCellBytes;
    if (offset + OVLocationIDService::kCellBytes > tile.size()) return 0;
    const std::uint8_t* cell = tile.data() + offset;
    // Three bytes, highest first, form the lower digits, and the fourth gives the number put in
    // front of them. Bytes 01 E2 40 make 123456; a fourth byte of 251 gives (255 - 251) / 2 = 2,
    // so the identifier is 2123456. 255 and 254 both give 0, meaning no prefix. The largest
    // result, 127 before 16777215, is 12716777215 and needs more than 32 bits.
    const std::int64_t base = (std::int64_t{cell[0]} << 16) | (std::int64_t{cell[1]} << 8) | cell[2];
    if (base == 0) return 0;
    const std::int64_t leading = (255 - cell[3]) / 2;
    return OVLocationIDService::prependNumber(leading, base);
}

// The domain tells these errors apart, as they share one code.
pf::Error locationError(const char* domain, const char* reason) {
    return pf::Error(domain, OVLocationIDService::kErrorCode,
                     {{OVLocationIDService::kReasonKey, pf::Value(reason)}});
}

std::filesystem::path locationsFolder() {
    return pf::FileManager::defaultManager().cachesDirectory() / kLocationsFolder;
}

void createLocationsFolder() {
    if (pf::Error error = pf::FileManager::defaultManager().createDirectory(locationsFolder())) {
        pf::Log::write("Location grid: cannot create the tile folder: " + error.description());
    }
}

// An error status or an empty body counts as a failure although result.error is empty then.
bool isUsable(const pf::URLTransferResult& result) {
    return !result.error && OVLocationIDService::isResponseValid(result.response) && !result.data.empty();
}

}  // namespace

// The shared_ptr is needed even for the single instance, because downloads and delegate messages
// call shared_from_this(). The local static is created on first use, once even if several threads
// arrive together.
OVLocationIDService& OVLocationIDService::sharedManager() {
    static const std::shared_ptr<OVLocationIDService> shared = create();
    return *shared;
}

std::shared_ptr<OVLocationIDService> OVLocationIDService::create() {
    return std::make_shared<OVLocationIDService>(Key());
}

// Lookups

void OVLocationIDService::findLocationIdForLat(float latitude, float longitude, LocationCompletion completion) {
    if (!isOnGlobe(latitude, longitude)) {
        // Here and for a tile already held, the completion runs before this method returns;
        // otherwise it comes later on the main queue.
        completion(0, locationError(kInvalidLocationDomain, "invalid location given"));
        return;
    }
    const int tile = imageForLat(latitude, longitude);
    if (latestImgNumber_ == tile) {
        // Dereferencing is fine because hold() sets a tile number only together with data.
        completion(calculateLocationIdForLat(latitude, longitude, *locationData_), pf::Error());
        return;
    }
    // dataForTileID holds the tile it delivers, so the answer only has to be read from it.
    dataForTileID(tile, [latitude, longitude, completion = std::move(completion)](std::optional<pf::Data> data,
                                                                                  pf::Error error) mutable {
        // A cached tile makes dataForTileID call back at once, a downloaded one later; queuing
        // here lets both answer after the method has returned.
        pf::DispatchQueue::main().async([latitude, longitude, completion = std::move(completion),
                                         data = std::move(data), error = std::move(error)]() mutable {
            // Read from the delivered tile, not from locationData_: another lookup may have
            // replaced the held tile before this block runs.
            const std::int64_t id = data ? calculateLocationIdForLat(latitude, longitude, *data) : 0;
            // A transfer error is kept. The not-found error covers an empty cell as well as a
            // failure that brought no error of its own, such as a 404.
            if (id == 0 && !error) error = locationError(kNotFoundDomain, "no location found for coordinates");
            completion(id, std::move(error));
        });
    });
}

std::int64_t OVLocationIDService::findLocationIdForLat(float latitude, float longitude) {
    // A position off the globe would name a tile that does not exist, or the wrong one.
    if (!isOnGlobe(latitude, longitude)) return 0;
    // Each grid point once: a look-up in the held tile is the map screen's hot path.
    const int column = picPositionForLon(longitude);
    const int row = picPositionForLat(latitude);
    // The same number as imageForLat gives. With a side of 450, column 1000 and row 460 lie in
    // tile column 2 and tile row 1, at cell (100, 10), so the tile is 2 + kTilesAcross.
    const int tile = column / kTileSide + kTilesAcross * (row / kTileSide);
    if (latestImgNumber_ != tile) {
        // A miss also drops the tile held before. The download started by it isn't put in memory
        // when it arrives; a later call finds it in the caches folder and holds it then.
        hold(tile, dataForTileID(tile));
        if (!locationData_) return 0;  // on its way
    }
    return cellValue(column % kTileSide, row % kTileSide, *locationData_);
}

// The tile must be the one imageForLat names for this position. Nothing checks that, and a
// different tile would answer with its own cell at the same place.
std::int64_t OVLocationIDService::calculateLocationIdForLat(float latitude, float longitude, const pf::Data& tile) {
    return cellValue(xPositionInTileForLon(longitude), yPositionInTileForLat(latitude), tile);
}

// Geometry

int OVLocationIDService::picPositionForLon(float longitude) {
    const int column = gridSteps(longitude) + kColumns / 2;
    // +180 and -180 are the same meridian, so the far edge wraps to column 0. This includes
    // longitudes just below +180 that round up to it.
    return column == kColumns ? 0 : column;
}

int OVLocationIDService::picPositionForLat(float latitude) {
    const int row = kRows / 2 - gridSteps(latitude);
    // Rows count down from the north pole, +90 being row 0. The south pole doesn't wrap like the
    // date line but joins the last row.
    return row == kRows ? kRows - 1 : row;
}

int OVLocationIDService::imageForLat(float latitude, float longitude) {
    return picPositionForLon(longitude) / kTileSide + kTilesAcross * (picPositionForLat(latitude) / kTileSide);
}

int OVLocationIDService::xPositionInTileForLon(float longitude) { return picPositionForLon(longitude) % kTileSide; }

int OVLocationIDService::yPositionInTileForLat(float latitude) { return picPositionForLat(latitude) % kTileSide; }

std::int64_t OVLocationIDService::indexForCoordinate(float latitude, float longitude) {
    // Counts 4 for each grid point, row by row from +90, -180: that corner is 0 and its eastern
    // neighbour 4. Unlike the pic positions it neither wraps +180 nor pulls in -90, so +180 gives
    // the start of the next row. The 64-bit row keeps the product from overflowing.
    return 4 * ((std::int64_t{kRows / 2} - gridSteps(latitude)) * kColumns + gridSteps(longitude) + kColumns / 2);
}

std::int64_t OVLocationIDService::prependNumber(std::int64_t leading, std::int64_t base) {
    if (leading == 0) return base;
    // Grows to the first power of ten above base, so the digits line up: leading 3 and base 10
    // need scale 100 and give 310. Stopping at a scale equal to base would give 40.
    std::int64_t scale = 10;
    while (scale <= base) scale *= 10;
    return leading * scale + base;
}

// Tiles

std::filesystem::path OVLocationIDService::cachedTilePath(int tile) {
    return locationsFolder() / pf::format("%d.plist.gz", tile);
}

void OVLocationIDService::dataForTileID(int tile, TileCompletion completion) {
    if (pf::FileManager::defaultManager().fileExists(cachedTilePath(tile))) {
        // A cached file that can't be read or inflated isn't an error for the caller: control
        // falls through to the download.
        if (auto data = readCachedTile(tile)) {
            tellDelegateOnMainQueue([](OVServiceDelegate& d, const pf::Object& s) { d.downloadNotNeededForService(s); });
            // hold() gets a copy, so it must come before the tile is moved into the completion.
            hold(tile, data);
            completion(std::move(data), pf::Error());
            return;
        }
    }
    createLocationsFolder();
    startDownloadTile(tile, [self = shared_from_this(), tile, completion = std::move(completion)](
                                std::optional<pf::Data> data, pf::Error error) mutable {
        const bool arrived = !error && data && !data->empty();
        std::optional<pf::Data> inflated;
        // Inflated before the hop, so the main queue receives a finished tile. The captured self
        // keeps the service alive until then.
        if (arrived) inflated = inflateTile(*data);
        pf::DispatchQueue::main().async([self, tile, arrived, completion = std::move(completion),
                                         inflated = std::move(inflated), error = std::move(error)]() mutable {
            if (!arrived) {
                completion(std::nullopt, std::move(error));
                return;
            }
            // If the bytes arrived but didn't inflate, this clears the held tile and the
            // completion gets neither data nor an error, so receivers must test the data. The bad
            // file is removed when it is next read.
            self->hold(tile, inflated);
            completion(std::move(inflated), pf::Error());
        });
    });
}

// Doesn't hold the tile; that is left to the caller. No value means a download was started.
std::optional<pf::Data> OVLocationIDService::dataForTileID(int tile) {
    if (pf::FileManager::defaultManager().fileExists(cachedTilePath(tile))) {
        if (auto data = readCachedTile(tile)) {
            tellDelegateOnMainQueue([](OVServiceDelegate& d, const pf::Object& s) { d.downloadNotNeededForService(s); });
            return data;
        }
    }
    createLocationsFolder();
    startDownloadTile(tile);
    return std::nullopt;
}

void OVLocationIDService::startDownloadTile(int tile, TileCompletion completion) {
    transfer(tile, std::move(completion));
}

void OVLocationIDService::startDownloadTile(int tile) {
    // This variant reports start and outcome to the delegate, whereas the one with a completion
    // answers through that alone.
    tellDelegateOnMainQueue([](OVServiceDelegate& d, const pf::Object& s) { d.downloadStartedForService(s); });
    downloadTile(tile, [self = shared_from_this()](std::optional<pf::Data> data, pf::Error) {
        // transfer() tries to write the file before calling back, so a delegate that repeats its
        // lookup on completion can find the tile on disk.
        const bool arrived = data.has_value();
        self->tellDelegateOnMainQueue([arrived](OVServiceDelegate& d, const pf::Object& s) {
            if (arrived) {
                d.downloadCompleteForService(s);
            } else {
                d.downloadFailedForService(s, pf::Error());
            }
        });
    });
}

void OVLocationIDService::downloadTile(int tile, TileCompletion completion) {
    if (tile < 0) {
        if (completion) completion(std::nullopt, pf::Error(kInvalidTileDomain, kErrorCode));
        return;
    }
    transfer(tile, std::move(completion));
}

std::optional<pf::Data> OVLocationIDService::downloadTile(int tile) {
    if (tile < 0) return std::nullopt;
    const pf::URLRequest request(tileAddress(tile), pf::URLRequestCachePolicy::UseProtocolCachePolicy,
                                 kTimeoutInterval);
    // Blocks the calling thread until the transfer ends or times out. The result is the compressed
    // tile, as in the variant with a completion.
    pf::URLTransferResult result = pf::URLSession::shared().sendSynchronous(request);
    if (!isUsable(result)) return std::nullopt;
    writeCachedTile(tile, result.data);
    return std::move(result.data);
}

// Only a complete answer is cached: errors and error statuses leave no file behind.
void OVLocationIDService::transfer(int tile, TileCompletion completion) {
    const pf::URLRequest request(tileAddress(tile), pf::URLRequestCachePolicy::UseProtocolCachePolicy,
                                 kTimeoutInterval);
    // The handler captures no service object, so a caller that needs the service afterwards must
    // keep it alive in its completion, as startDownloadTile does.
    auto task = pf::URLSession::shared().dataTaskWithRequest(
        request, [tile, completion = std::move(completion)](pf::Data data, std::optional<pf::HTTPURLResponse> response,
                                                            pf::Error error) {
            pf::URLTransferResult result{std::move(data), std::move(response), std::move(error)};
            if (!isUsable(result)) {
                if (result.error) pf::Log::write("Location grid: tile download failed: " + result.error.description());
                // The error is empty when the server answered with an error status or an empty
                // body; missing data is the reliable sign of failure.
                if (completion) completion(std::nullopt, std::move(result.error));
                return;
            }
            writeCachedTile(tile, result.data);
            if (completion) completion(std::move(result.data), pf::Error());
        });
    // A data task is created suspended and sends nothing until resumed.
    task->resume();
}

std::string OVLocationIDService::tileAddress(int tile) const {
    std::optional<std::string> server =
        askDelegate<OVServiceDelegate>(delegate_, [this](OVServiceDelegate& d) { return d.serverForService(*this); });
    if (!server) return {};
    std::optional<std::string> path =
        askDelegate<OVServiceDelegate>(delegate_, [this](OVServiceDelegate& d) { return d.pathForService(*this); });
    if (!path) return {};
    // Server and path are joined as they are, so the delegate supplies the slashes: path "/grid/"
    // and tile 12 end in "/grid/12.plist.gz". Without a server or path the address is empty.
    return pf::format("%@%@%d.plist.gz", *server, *path, tile);
}

std::optional<pf::Data> OVLocationIDService::readCachedTile(int tile) {
    const std::filesystem::path path = cachedTilePath(tile);
    pf::Error error;
    std::optional<pf::Data> compressed = pf::FileManager::defaultManager().readFile(path, &error);
    // A file that can't be read stays in place, unlike one that doesn't inflate.
    if (!compressed) {
        pf::Log::write("Location grid: cannot read " + path.string() + ": " + error.description());
        return std::nullopt;
    }
    std::optional<pf::Data> data = inflateTile(*compressed);
    if (!data) {
        // Kept, a damaged tile would answer nothing for good; fetched again, it heals.
        pf::FileManager::defaultManager().removeItem(path);
    }
    return data;
}

void OVLocationIDService::writeCachedTile(int tile, const pf::Data& data) {
    // Needed here as well, because downloadTile can reach this without dataForTileID having made
    // the folder.
    createLocationsFolder();
    // Written atomically so that a reader can't meet half a tile. A failure costs just the cached
    // copy: the caller still gets its data.
    if (pf::Error error = pf::FileManager::defaultManager().writeAtomically(cachedTilePath(tile), data)) {
        pf::Log::write("Location grid: cannot cache tile " + std::to_string(tile) + ": " + error.description());
    }
}

// A tile is never larger than its 450 by 450 cells: anything bigger is not one.
std::optional<pf::Data> OVLocationIDService::inflateTile(const pf::Data& compressed) {
    pf::Error error;
    // The limit sets only an upper bound; a tile that comes out shorter is accepted, and cellValue
    // answers 0 for cells beyond its end.
    std::optional<pf::Data> data = pf::Gzip::inflate(compressed, &error, kTileBytes);
    if (!data) pf::Log::write("Location grid: a tile does not inflate: " + error.description());
    return data;
}

void OVLocationIDService::hold(int tile, std::optional<pf::Data> data) {
    // The number is set exactly when there is data, which lets the lookups compare numbers and
    // then read locationData_ without a further test.
    latestImgNumber_ = data ? std::optional<int>(tile) : std::nullopt;
    locationData_ = std::move(data);
}

bool OVLocationIDService::isResponseValid(const std::optional<pf::HTTPURLResponse>& response) {
    // Any status below 400 passes, so 200 and 304 do and 404 doesn't; no response at all fails.
    return response && response->statusCode() < 400;
}

void OVLocationIDService::tellDelegateOnMainQueue(std::function<void(OVServiceDelegate&, const pf::Object&)> message) {
    // The block owns the service until the message is sent, and reads delegate_ when it runs, so a
    // delegate changed in the meantime gets the message.
    pf::DispatchQueue::main().async([self = shared_from_this(), message = std::move(message)] {
        sendToDelegate<OVServiceDelegate>(self->delegate_, [&](OVServiceDelegate& d) { message(d, *self); });
    });
}

}  // namespace vbase
