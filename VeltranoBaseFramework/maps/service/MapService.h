#pragma once

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/protocols/MapServiceDelegate.h"
#include "VeltranoBaseFramework/maps/tiles/KEImageDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapGribParserDelegate.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuUtilities.h"
#include "VeltranoBaseFramework/maps/menu/MapParserDelegate.h"
#include "VeltranoBaseFramework/maps/pictures/MapPictureComposer.h"
#include "VeltranoBaseFramework/maps/service/MapServiceState.h"
#include "VeltranoBaseFramework/maps/pictures/MapSyncPictureComposer.h"
#include "VeltranoBaseFramework/maps/tiles/MapTileCache.h"
#include "VeltranoBaseFramework/maps/tiles/MapTileGeometry.h"
#include "VeltranoBaseFramework/maps/tiles/MapTileLoader.h"
#include "VeltranoBaseFramework/maps/tiles/OVGContainer.h"
#include "VeltranoBaseFramework/maps/frames/ProductionParserDelegate.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Value.h"

namespace vbase {

// The client of the map server: the map menu, the pressure-level menu and each layer's frame
// list, from its MapService.php. Every user makes its own instance (with std::make_shared: the
// parsers hold it weakly) and sets itself as delegate; all instances of the process share the
// caches, so what one downloaded serves the others.
//
// Threads: answers from a cache reach the delegate at once on the caller's thread, while the
// cache's lock is held (the delegate may call the service again from inside them); downloaded
// results reach it on the main queue. Completion blocks run on a URL-session thread after a
// download (the pressure-level menu's on the main thread), at once on the caller's for a cached
// answer. The loading queues only build addresses and start requests.
//
// Tiles come from a disk cache below the caches folder or from the layer's address (Threads:
// see MapTileLoader); composed map pictures from groups of tiles (MapPictureComposer).
//
// A menu is fresh for one day (the block form also serves one up to five days old while it loads
// a new one), a frame list for 360 s. A document broken off by an XML error reaches a block with
// what was read before the break but is never stored. A map menu without entries, like an answer
// other than 2xx to any of the three requests, is a failed download: nothing is stored, the block
// gets none, the delegate hears downloadFailedForService (kInvalidFeedError for the empty menu).
// An empty pressure-level menu or frame list is stored.
class MapService : public MapMenuUtilities,
                   public MapParserDelegate,
                   public ProductionParserDelegate,
                   public MapGribParserDelegate,
                   public std::enable_shared_from_this<MapService> {
public:
    static constexpr int kImageQueueWidth = 2;
    static constexpr int kProductionQueueWidth = 2;
    static constexpr int kMenuQueueWidth = 1;

    // A frame list without a layer, or a map menu without entries, in delegate form.
    static constexpr const char* kInvalidFeedDomain = "MapInvalidFeedDomain";
    static constexpr std::int64_t kInvalidFeedError = 1313;
    static constexpr const char* kInvalidFeedDescriptionKey = "description";
    // A frame-list request that could not be queued, in block form.
    static constexpr const char* kParseQueueExceptionDomain = "OVParseQueueExceptionError";
    static constexpr std::int64_t kParseQueueExceptionError = 13;

    // The menu's top-level entries; none after a failed transfer or when the menu has no entries.
    using MenuCompletion = std::function<void(std::optional<pf::Array> menu)>;
    // The frame dictionaries in ascending time, none after a failed transfer; with the transfer's
    // error, or the XML error that broke the list off (then the frames are those read before it).
    using FramesCompletion = std::function<void(std::optional<pf::Array> frames, pf::Error error)>;

    // Makes the five queues; empties the pending-tile list that all instances share.
    MapService();
    ~MapService() override;
    MapService(const MapService&) = delete;
    MapService& operator=(const MapService&) = delete;

    std::shared_ptr<MapServiceDelegate> serviceDelegate() const;
    void setServiceDelegate(std::weak_ptr<MapServiceDelegate> delegate);

    // The requests whose failures reach the delegate through downloadFailedForService.
    enum class Request { Menu, PressureLevelMenu, FrameList };
    // Inside downloadFailedForService (main thread): the request that failed; none outside it.
    // One delegate hears the menu and the frame lists through the same message.
    std::optional<Request> failedRequest() const { return failedRequest_; }

    // Tile work (at most two each), frame-list starts (two), menu starts (one each).
    pf::OperationQueue& imageQueueMap() const { return *imageQueueMap_; }
    pf::OperationQueue& imageQueueOverlay() const { return *imageQueueOverlay_; }
    pf::OperationQueue& productionLoadingQueue() const { return *productionLoadingQueue_; }
    pf::OperationQueue& menuLoadingQueue() const { return *menuLoadingQueue_; }
    pf::OperationQueue& menuGribLoadingQueue() const { return *menuGribLoadingQueue_; }

    // The tile cache's root folder and background map, and the composed pictures' folder.
    static std::optional<std::filesystem::path> getRootDirectory() { return MapTileCache::getRootDirectory(); }
    static std::filesystem::path getCacheDirectory() { return MapTileCache::getCacheDirectory(); }
    std::filesystem::path rootDir() { return tileCache_.rootDir(); }
    void setRootDir(std::filesystem::path root) { tileCache_.setRootDir(std::move(root)); }
    bool clearBackground() { return tileCache_.clearBackground(); }
    MapTileCache& tileCache() { return tileCache_; }

    // Tile geometry, as MapTileGeometry has it.
    static double xForLongitude(float longitude, std::uint64_t zoom) { return MapTileGeometry::xForLongitude(longitude, zoom); }
    static double yForLatitude(float latitude, std::uint64_t zoom) { return MapTileGeometry::yForLatitude(latitude, zoom); }
    static double longitudeForX(float x, float zoom) { return MapTileGeometry::longitudeForX(x, zoom); }
    static double latitudeForY(float y, float zoom) { return MapTileGeometry::latitudeForY(y, zoom); }
    static float degPerTileInZoom(std::uint64_t zoom) { return MapTileGeometry::degPerTileInZoom(zoom); }
    static bool isTileValidAtRow(std::int64_t row, std::int64_t col, const MapParameterDescriptor& layer,
                                 std::int64_t zoom) {
        return MapTileGeometry::isTileValidAtRow(row, col, layer, zoom);
    }
    std::int64_t columnForLongitude(float longitude, std::uint64_t zoom) const {
        return MapTileGeometry::columnForLongitude(longitude, zoom);
    }
    std::int64_t rowForLatitude(float latitude, std::uint64_t zoom) const {
        return MapTileGeometry::rowForLatitude(latitude, zoom);
    }
    MapPoint calculateScaledPosition(MapPoint position, std::uint64_t zoom) const {
        return MapTileGeometry::calculateScaledPosition(position, zoom);
    }
    // The tile container, as OVGContainer has it.
    bool validateOVG(std::span<const std::uint8_t> bytes) const { return OVGContainer::validateOVG(bytes); }
    std::optional<pf::Image> createImageFromOVG(std::span<const std::uint8_t> bytes) const {
        return OVGContainer::createImageFromOVG(bytes);
    }
    ImageData createImageDataFromImage(const pf::Image& image, bool loadAsGrayscale) const {
        return OVGContainer::createImageDataFromImage(image, loadAsGrayscale);
    }

    // --- tiles (MapTileLoader, MapTileCache) ---
    void loadImageFromDisk(KEImageDescriptor& request, bool decompress) { tileCache_.loadImageFromDisk(request, decompress); }
    static std::shared_ptr<pf::Image> imageImmediateLoadWithContentsOfFile(const std::filesystem::path& path,
                                                                          bool decompress) {
        return MapTileCache::imageImmediateLoadWithContentsOfFile(path, decompress);
    }
    static std::shared_ptr<pf::Image> imageImmediateLoadWithData(const pf::Data& data, bool decompress) {
        return MapTileCache::imageImmediateLoadWithData(data, decompress);
    }
    static std::shared_ptr<pf::Image> imagePreLoad(std::shared_ptr<pf::Image> picture) {
        return MapTileCache::imagePreLoad(std::move(picture));
    }
    static std::optional<pf::Data> dataImmediateLoadWithContentsOfFile(const std::filesystem::path& path) {
        return MapTileCache::dataImmediateLoadWithContentsOfFile(path);
    }
    static bool writeData(const pf::Data& data, const std::filesystem::path& folder, const std::string& name) {
        return MapTileCache::writeData(data, folder, name);
    }
    bool saveImageToDisk(const pf::Data& data, const KEImageDescriptor& request) {
        return tileCache_.saveImageToDisk(data, request);
    }
    void downloadImage(const MapTileLoader::Request& request, bool decompress, MapTileLoader::DownloadCompletion completion) {
        tileLoader_.downloadImage(request, decompress, std::move(completion));
    }
    void downloadImage(const MapTileLoader::Request& request, bool decompress) { tileLoader_.downloadImage(request, decompress); }
    void loadImageForImageDescriptor(const MapTileLoader::Request& request, bool async) {
        tileLoader_.loadImageForImageDescriptor(request, async);
    }
    template <std::same_as<bool> Flag>
    void loadImageForImageDescriptor(const MapTileLoader::Request& request, Flag asyncDownload, Flag asyncCache) {
        tileLoader_.loadImageForImageDescriptor(request, asyncDownload, asyncCache);
    }
    void loadImageForImageDescriptor(const MapTileLoader::Request& request, bool decompress,
                                     MapTileLoader::ImageCompletion completion) {
        tileLoader_.loadImageForImageDescriptor(request, decompress, std::move(completion));
    }
    void loadImageForImageDescriptor(const MapTileLoader::Request& request, bool decompress, std::size_t index,
                                     MapTileLoader::IndexCompletion completion) {
        tileLoader_.loadImageForImageDescriptor(request, decompress, index, std::move(completion));
    }
    void loadImageForImagesDescriptors(const std::vector<MapTileLoader::Request>& requests, bool decompress,
                                       MapTileLoader::GroupCompletion completion) {
        tileLoader_.loadImageForImagesDescriptors(requests, decompress, std::move(completion));
    }
    std::shared_ptr<pf::Image> syncLoadImageForImageDescriptor(const MapTileLoader::Request& request, bool decompress) {
        return tileLoader_.syncLoadImageForImageDescriptor(request, decompress);
    }
    // True while a tile download of any instance is open or a tile queue holds an operation.
    bool hasPendingDownloads() const;
    // Drops the queued tile operations; running ones and sent requests go on to their end.
    void cancelAllPendingDownloads();
    // The maintenance clean-up: frame folders older than two days, all composed pictures.
    void clearCache();

    // --- composed pictures (MapPictureComposer) ---
    void backgroundImageForParameter(const std::shared_ptr<MapParameterDescriptor>& layer, const MapRect& region,
                                     const MapSize& size, double screenScale, MapPictureComposer::Completion completion) {
        composer_.backgroundImageForParameter(layer, region, size, screenScale, std::move(completion));
    }
    void overlayImageForParameter(const std::shared_ptr<MapParameterDescriptor>& layer, pf::Date dtg,
                                  const MapRect& region, const MapSize& size, double screenScale,
                                  const std::vector<MapPoint>& places, MapPictureComposer::Completion completion) {
        composer_.overlayImageForParameter(layer, dtg, region, size, screenScale, places, std::move(completion));
    }
    void overlayImageForParameter(const std::shared_ptr<MapParameterDescriptor>& layer, pf::Date dtg,
                                  const MapRect& region, const MapSize& size, double screenScale,
                                  MapPictureComposer::Completion completion) {
        composer_.overlayImageForParameter(layer, dtg, region, size, screenScale, {}, std::move(completion));
    }
    // The synchronous and combined forms (MapSyncPictureComposer).
    std::shared_ptr<pf::Image> backgroundImageForParameter(const std::shared_ptr<MapParameterDescriptor>& layer,
                                                           const MapRect& region, const MapSize& size,
                                                           double screenScale, pf::Error* error = nullptr) {
        return syncComposer_.backgroundImageForParameter(layer, region, size, screenScale, error);
    }
    std::shared_ptr<pf::Image> overlayImageForParameter(const std::shared_ptr<MapParameterDescriptor>& layer,
                                                        pf::Date dtg, const MapRect& region, const MapSize& size,
                                                        double screenScale, pf::Error* error = nullptr) {
        return syncComposer_.overlayImageForParameter(layer, dtg, region, size, screenScale, error);
    }
    std::shared_ptr<pf::Image> overlayImageForParameter(const std::shared_ptr<MapParameterDescriptor>& layer,
                                                        pf::Date dtg, const MapRect& region, const MapSize& size,
                                                        double screenScale, const std::vector<MapPoint>& places,
                                                        pf::Error* error = nullptr) {
        return syncComposer_.overlayImageForParameter(layer, dtg, region, size, screenScale, places, error);
    }
    std::shared_ptr<pf::Image> imageForParameter(const std::shared_ptr<MapParameterDescriptor>& layer, pf::Date dtg,
                                                 const MapRect& region, const MapSize& size, double screenScale,
                                                 const std::vector<MapPoint>& places, pf::Error* error = nullptr) {
        return syncComposer_.imageForParameter(layer, dtg, region, size, screenScale, places, error);
    }
    std::shared_ptr<pf::Image> imageForParameter(const std::shared_ptr<MapParameterDescriptor>& layer, pf::Date dtg,
                                                 const MapRect& region, const MapSize& size,
                                                 pf::Error* error = nullptr) {
        return syncComposer_.imageForParameter(layer, dtg, region, size, error);
    }
    static bool haveCacheForArea(const MapRect& region) { return MapSyncPictureComposer::haveCacheForArea(region); }
    std::optional<pf::Data> composeImageForDescriptor(const std::shared_ptr<KEImageDescriptor>& request,
                                                      const pf::Data& data, pf::Error* error = nullptr) {
        return syncComposer_.composeImageForDescriptor(request, data, error);
    }

    // The state every instance shares (the tile code's pending list and byte count among it).
    MapServiceState& sharedState() const { return *state_; }

    // The menu by delegate: didFinishDownloadWithResult, at once from a fresh cache (after
    // downloadNotNeededForService), else after a download. While a menu request is being started
    // by this instance, another adds nothing.
    void startMapParameterMenuDownload();
    // The menu to `completion`: at once when one up to five days old is stored, and when it is
    // older than a day, once more after a download. A request while this instance starts another
    // is not answered at all.
    void startMapParameterMenuDownload(MenuCompletion completion);

    // A layer's frames by delegate: didFinishProductionDownloadWithResult (the frame-time window)
    // then didFinishProductionDownloadWithDicts. A request for a layer whose request is being
    // started is ignored, forced or not.
    void startMapParameterProductionFeedDownload(const std::string& layerID, bool forceDownload = false);
    // A layer's frames to `completion`. When another caller is starting the same layer, waits for
    // the frame-list queue; throws OVMapDownloadAlreadyInProgressException when it is still busy.
    void startMapParameterProductionFeedDownload(const std::string& layerID, FramesCompletion completion);
    // The frame dictionaries of a fresh stored list; none when there is none.
    std::optional<pf::Array> fetchMapParameterProductionFromCacheForParameter(const std::string& layerID);

    // The pressure-level menu by delegate: didFinishGribMenuDownloadWithResult.
    void startMapParameterGribMenuDownload();
    // The same, and to `completion` (on the main thread). A download tells the delegate twice.
    void startMapParameterGribMenuDownload(MenuCompletion completion);
    // A layer's frames at one level, stored under the id followed by the level: a list up to five
    // days old at once (frame dictionaries only), and a new one after a download unless the stored
    // one is fresh.
    void startMapGribParameterProductionFeedDownload(const std::string& layerID, std::int32_t pressureLevel,
                                                     bool forceDownload);

    // The layer of that id in a fresh stored menu. Without a fresh menu: none, and a menu download
    // by delegate starts.
    std::shared_ptr<MapParameterDescriptor> parameterDescriptorForParameterID(const std::string& layerID);
    std::shared_ptr<MapParameterDescriptor> parameterGribDescriptorForParameterID(const std::string& layerID);

    // Copies of the shared caches, loaded from the delegate's files on first use.
    pf::Dictionary mapParameterMenuCache();
    pf::Dictionary mapParameterProductionCache();
    pf::Dictionary mapGribParameterMenuCache();
    // The map menu's configuration: "version", "backgroundBaseURL", "ext" and whatever else it sends.
    pf::Dictionary config();

    // True when something exists at `folder` or it was created.
    static bool createCacheDirIfNeccessary(const std::filesystem::path& folder);
    // Bytes of tile bodies downloaded by the services of the environment's caches folder.
    static std::uint64_t downloadedBytesCount();

    // Reports of the parsers this service starts.
    void didFinishDownloadWithResult(const pf::Object& parser, const pf::Array& result) override;
    void didFinishDownloadWithResult(const pf::Object& parser, const pf::Dictionary& result) override;
    void didFailWithError(const pf::Object& parser, const pf::Error& error) override;

private:
    friend class MapTileLoader;
    enum class Menu { Map, Grib };

    using DelegateMessage = std::function<void(MapServiceDelegate&, const MapService&)>;
    // Queues `message` on the main queue for the delegate of that moment.
    void postToDelegate(DelegateMessage message);
    void tellDelegate(const DelegateMessage& message);
    // Queues downloadFailedForService, with failedRequest() naming `request` while it runs.
    void postFailure(Request request, pf::Error error);

    MapLockedDictionary& menuCache(Menu menu);
    // Tells the delegate at once, lock held, when the stored menu is fresh for a day; the menu then.
    std::optional<pf::Array> answerMenuFromCache(Menu menu);
    std::shared_ptr<MapParameterDescriptor> lookUp(Menu menu, const std::string& layerID);
    MapLockedDictionary& productionCache();
    std::optional<pf::Dictionary> readMenuCacheFile(Menu menu);

    // Adds `operation` when the queue holds none; false when one was there.
    bool startMenuOperation(pf::OperationQueue& queue, std::function<void()> operation);
    void menuDownloadByDelegate();
    void menuDownloadWithCompletion(MenuCompletion completion);
    void gribMenuDownload(MenuCompletion completion);

    void storeConfiguration(const std::optional<pf::Dictionary>& parserConfig);
    void storeGribConfiguration(const std::optional<pf::Dictionary>& parserConfig);
    void storeMenu(Menu menu, const pf::Array& entries);
    void receiveMenu(const pf::Array& entries);
    void receiveGribMenu(const pf::Array& entries, const std::optional<pf::Dictionary>& parserConfig);
    void receiveFrameList(const pf::Dictionary& result);
    // Stores the list under its "parameter"; false when it has none.
    bool storeFrameList(const pf::Dictionary& result);
    void writeProductionCache();
    void finishFramesWithCompletion(const std::string& layerID, const std::optional<pf::Dictionary>& result,
                                    const pf::Error& error, const FramesCompletion& completion);
    void startFrameListParser(const std::string& layerID, std::optional<std::int32_t> pressureLevel);
    // Tells the delegate the stored frames of `key` when fresh for `seconds`; true when it did.
    bool answerFramesFromCache(const std::string& key, double seconds, bool withWindow);

    std::shared_ptr<MapServiceState> state_;
    std::shared_ptr<pf::OperationQueue> imageQueueMap_;
    std::shared_ptr<pf::OperationQueue> imageQueueOverlay_;
    std::shared_ptr<pf::OperationQueue> productionLoadingQueue_;
    std::shared_ptr<pf::OperationQueue> menuLoadingQueue_;
    std::shared_ptr<pf::OperationQueue> menuGribLoadingQueue_;
    mutable std::mutex delegateMutex_;
    std::weak_ptr<MapServiceDelegate> serviceDelegate_;
    // Written and read on the main thread only, around one failure message.
    std::optional<Request> failedRequest_;
    // Makes "no menu operation queued, so add one" a single step.
    std::mutex menuStartMutex_;
    MapTileCache tileCache_;
    MapTileLoader tileLoader_{*this};
    MapPictureComposer composer_{*this};
    MapSyncPictureComposer syncComposer_{*this};
};

}  // namespace vbase
