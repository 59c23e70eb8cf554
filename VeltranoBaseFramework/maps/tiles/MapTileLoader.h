#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/maps/tiles/MapTileTransfer.h"
#include "platform/foundation/Error.h"

namespace pf {
class Image;
}

namespace vbase {

class KEImageDescriptor;
class MapService;
class MapTileState;

// The tile half of a map service: a request is looked up on disk, else downloaded from the
// address of its layer (or of the background map), stored and handed back. A tile address is
// downloaded once at a time across the process; a load that finds it in flight receives that
// download's result. Every load with a block answers it exactly once.
class MapTileLoader {
public:
    static constexpr double kTimeout = 40;
    static constexpr const char* kErrorDomain = "MapTileErrorDomain";
    enum ErrorCode : std::int64_t {
        kNoAddress = 1,         // the layer is unknown (or no fresh menu), the background has no configuration
                                // yet, or the address cannot be built
        kMissingTiles = 2,      // a composed picture lacks some of its tiles
        kInvalidRegion = 3,     // a composed picture of a region without area
    };

    using DownloadCompletion = std::function<void(pf::Error error)>;
    using ImageCompletion = std::function<void(std::shared_ptr<pf::Image> image, pf::Error error)>;
    using IndexCompletion =
        std::function<void(std::shared_ptr<pf::Image> image, std::size_t index, pf::Error error)>;
    using Pictures = std::map<std::size_t, std::shared_ptr<pf::Image>>;
    using GroupCompletion = std::function<void(Pictures pictures, pf::Error error)>;
    using Request = std::shared_ptr<KEImageDescriptor>;

    explicit MapTileLoader(MapService& service);
    ~MapTileLoader();
    MapTileLoader(const MapTileLoader&) = delete;
    MapTileLoader& operator=(const MapTileLoader&) = delete;

    // Where the request is fetched from; none for an unknown layer or an unusable configuration.
    std::optional<std::string> tileAddress(const KEImageDescriptor& request);

    void downloadImage(const Request& request, bool decompress, DownloadCompletion completion);
    // The same on the calling thread; a download in flight elsewhere is waited for (at most the timeout).
    void downloadImage(const Request& request, bool decompress);

    // The map screen's load: the disk now (`async` NO) or in the tile queue's operation, which
    // asks whether the tile is still visible and downloads it, telling the delegate by
    // didLoadImageForImageDescriptor. A tile dropped unseen, or by a cancel, is marked not loading.
    void loadImageForImageDescriptor(const Request& request, bool async);
    // The same with `asyncCache` in the role of `async`; a layer tile's operation runs at once on
    // the caller's thread when `asyncDownload` is NO.
    // (Only two real flags select it: a completion block would otherwise also pass for a flag.)
    template <std::same_as<bool> Flag>
    void loadImageForImageDescriptor(const Request& request, Flag asyncDownload, Flag asyncCache) {
        loadWithFlags(request, asyncDownload, asyncCache);
    }
    void loadImageForImageDescriptor(const Request& request, bool decompress, ImageCompletion completion);
    void loadImageForImageDescriptor(const Request& request, bool decompress, std::size_t index,
                                     IndexCompletion completion);
    // One answer when every request has answered, on the thread of the last; an empty list
    // answers at once. The error is the first a request reported.
    void loadImageForImagesDescriptors(const std::vector<Request>& requests, bool decompress,
                                       GroupCompletion completion);
    std::shared_ptr<pf::Image> syncLoadImageForImageDescriptor(const Request& request, bool decompress);

    static pf::Error error(ErrorCode code, const std::string& description);

private:
    // Marks the request loading and, unless `async`, reads the disk at once; true when the load
    // must go on.
    bool beginQueuedLoad(const Request& request, bool async);
    void loadWithFlags(const Request& request, bool asyncDownload, bool asyncCache);
    // Tells the delegate a download starts and works out its address; a background tile without
    // one is reported failed at once.
    std::optional<std::string> startDownload(const Request& request);
    void runQueuedLoad(const Request& request);
    bool askIsTileVisible(const Request& request);
    // Stores what the request keeps, answers every waiter, then the request itself.
    void finishTransfer(const Request& request, const std::string& address, const MapTileTransfer& transfer,
                        const DownloadCompletion& completion);
    // Fills `request` from the transfer and tells the delegate, as for a download of its own.
    void applyTransfer(const Request& request, const MapTileTransfer& transfer, const DownloadCompletion& completion);
    void postDidFail(const Request& request);

    MapService& service_;
    std::shared_ptr<MapTileState> state_;
};

}  // namespace vbase
