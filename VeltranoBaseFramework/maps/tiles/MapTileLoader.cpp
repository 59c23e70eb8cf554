/*
 * Loads map tiles from the disk cache or the network and reports the outcome to blocks and to the
 * service's delegate. The load functions mark a request as loading, try the disk, and fall back to
 * one of the two downloadImage forms. Those register the address with the shared MapTileState, so
 * one caller sends the request and the others leave a waiter. The sender ends in finishTransfer,
 * which stores the body, releases the address and runs applyTransfer for the waiters and for
 * itself. Blocks that outlive a call hold the service by shared pointer, so it must already be
 * owned by one when a load starts.
 */
#include "VeltranoBaseFramework/maps/tiles/MapTileLoader.h"

#include <atomic>
#include <future>
#include <mutex>

#include "VeltranoBaseFramework/maps/tiles/KEImageDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "VeltranoBaseFramework/maps/tiles/MapTileState.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLSession.h"

namespace vbase {

namespace {

constexpr const char* kBackgroundBaseKey = "backgroundBaseURL";
constexpr const char* kExtensionKey = "ext";
constexpr const char* kDefaultExtension = ".jpg";
constexpr const char* kDescriptionKey = "NSLocalizedDescription";

// A missing key and a value that is not a string both give an empty text, which tileAddress treats
// as not set.
std::string configText(const pf::Dictionary& config, const char* key) {
    const pf::Value* value = pf::find(config, key);
    const std::string* text = value ? value->string() : nullptr;
    return text ? *text : std::string();
}

pf::URLRequest tileRequest(const std::string& address) {
    return pf::URLRequest(address, pf::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, MapTileLoader::kTimeout);
}

// Marks a queued tile as no longer loading when its operation is dropped without running.
struct DropMark {
    explicit DropMark(MapTileLoader::Request r) : request(std::move(r)) {}
    ~DropMark() {
        // Once the operation has run, the flag belongs to the load: its download may still be in
        // flight when the operation is destroyed, and clearing the flag here would make the tile
        // look idle.
        if (!ran) request->setIsLoading(false);
    }
    DropMark(const DropMark&) = delete;
    DropMark& operator=(const DropMark&) = delete;

    MapTileLoader::Request request;
    // Atomic because the queue's thread sets it, while the last reference may be released on
    // another thread.
    std::atomic<bool> ran = false;
};

// A load that joins a download in flight: loading, and nothing of its own to fetch.
void markJoined(KEImageDescriptor& request) {
    // Called by beginDownload under its lock, before the waiter is listed. Done later, these flags
    // could overwrite what the finished download had already set and leave the tile loading.
    request.setIsLoading(true);
    request.setNeedDownload(false);
}

// A layer tile without address is unknown to the menu; a background tile without one has no
// configuration yet, which fails like a request that could not reach the server.
pf::Error noAddressError(const KEImageDescriptor& request) {
    return MapTileLoader::error(MapTileLoader::kNoAddress, request.parameter() ? "no address for the tile"
                                                                               : "no background map configuration");
}

// The request's picture once its load has ended: no longer loading when found, due for a
// download when not.
std::shared_ptr<pf::Image> endLoad(KEImageDescriptor& request) {
    auto picture = request.image();
    if (picture) {
        request.setIsLoading(false);
    } else {
        request.setNeedDownload(true);
    }
    return picture;
}

}  // namespace

MapTileLoader::MapTileLoader(MapService& service) : service_(service), state_(MapTileState::shared()) {}

MapTileLoader::~MapTileLoader() = default;

pf::Error MapTileLoader::error(ErrorCode code, const std::string& description) {
    return pf::Error(kErrorDomain, code, {{kDescriptionKey, description}});
}

std::optional<std::string> MapTileLoader::tileAddress(const KEImageDescriptor& request) {
    if (const auto layerID = request.parameter()) {
        // A request with a filename is resolved through the grib descriptors, others through the
        // ordinary ones.
        const auto layer = request.filename() ? service_.parameterGribDescriptorForParameterID(*layerID)
                                              : service_.parameterDescriptorForParameterID(*layerID);
        if (!layer || !layer->baseURL()) return std::nullopt;
        const auto pattern = layer->patternWithImageDescriptor(request);
        if (!pattern) return std::nullopt;
        return *layer->baseURL() + *pattern;
    }
    const pf::Dictionary config = service_.config();
    const std::string base = configText(config, kBackgroundBaseKey);
    if (base.empty()) return std::nullopt;
    const std::string extension = configText(config, kExtensionKey);
    // Columns are folders and rows are files, both padded to four digits: level 3, column 5, row 2
    // without a configured extension gives base/level3/0005/tile_0002.jpg.
    return pf::format("%@/level%ld/%04ld/tile_%04ld%@", base, request.zoomLevel(), request.col(), request.row(),
                      extension.empty() ? std::string(kDefaultExtension) : extension);
}

// --- downloads -----------------------------------------------------------------------------------

std::optional<std::string> MapTileLoader::startDownload(const Request& request) {
    // Posted before the address is known, so the delegate hears of a start even when nothing can
    // be fetched.
    service_.postToDelegate([](MapServiceDelegate& d, const MapService& s) { d.downloadStartedForService(s); });
    auto address = tileAddress(*request);
    if (!address && !request->parameter()) postDidFail(request);
    return address;
}

void MapTileLoader::downloadImage(const Request& request, bool /*decompress*/, DownloadCompletion completion) {
    const auto address = startDownload(request);
    if (!address) {
        if (completion) completion(noAddressError(*request));
        return;
    }
    auto self = service_.shared_from_this();
    // True makes this call the sender, which must reach finishTransfer on every path; false means
    // that the waiter will answer instead. The second lambda may capture by reference because it
    // is run, if at all, before beginDownload returns.
    const bool send = state_->beginDownload(
        service_.sharedState().pendingImageDownloads, *address,
        [this, self, request, completion](const MapTileTransfer& transfer) { applyTransfer(request, transfer, completion); },
        [&request] { markJoined(*request); });
    if (!send) return;
    // Without the handler a request that cannot be made would leave its address pending, and later
    // loads of the tile would join a download that never ends.
    try {
        auto task = pf::URLSession::shared().dataTaskWithRequest(
            tileRequest(*address), [this, self, request, address = *address, completion](
                                       pf::Data data, std::optional<pf::HTTPURLResponse> response, pf::Error failure) {
                finishTransfer(request, address, MapTileTransfer::make(std::move(data), std::move(response), failure),
                               completion);
            });
        task->resume();
    } catch (const std::exception& e) {
        // The request could not be made: its waiters and its own block still hear of it.
        pf::Log::write(std::string("tile request not sent: ") + e.what());
        finishTransfer(request, *address, MapTileTransfer::make({}, std::nullopt, error(kNoAddress, e.what())),
                       completion);
    }
}

void MapTileLoader::downloadImage(const Request& request, bool /*decompress*/) {
    const auto address = startDownload(request);
    if (!address) return;
    // Shared with the waiter, which can still run after this call has given up waiting and
    // returned.
    auto joined = std::make_shared<std::promise<void>>();
    auto self = service_.shared_from_this();
    const bool send = state_->beginDownload(
        service_.sharedState().pendingImageDownloads, *address,
        [this, self, request, joined](const MapTileTransfer& transfer) {
            // The request is filled before the promise is set, so the woken thread finds the
            // result in place.
            applyTransfer(request, transfer, nullptr);
            joined->set_value();
        },
        [&request] { markJoined(*request); });
    if (!send) {
        // Giving up does not remove the waiter: a download that ends later still fills the
        // request.
        const auto waited = joined->get_future().wait_for(std::chrono::duration<double>(kTimeout));
        if (waited != std::future_status::ready) pf::Log::write("gave up waiting for the tile " + *address);
        return;
    }
    pf::URLTransferResult result;
    try {
        result = pf::URLSession::shared().sendSynchronous(tileRequest(*address));
    } catch (const std::exception& e) {
        pf::Log::write(std::string("tile request not sent: ") + e.what());
        result.error = error(kNoAddress, e.what());
    }
    finishTransfer(request, *address,
                   MapTileTransfer::make(std::move(result.data), std::move(result.response), result.error), nullptr);
}

void MapTileLoader::finishTransfer(const Request& request, const std::string& address,
                                   const MapTileTransfer& transfer, const DownloadCompletion& completion) {
    // Counted once for each transfer, however many loads joined it.
    service_.sharedState().downloadCounter += transfer.body.size();
    // Stored before the address leaves the list, so a load that comes next finds it on disk.
    if (transfer.isStoredFor(*request)) service_.tileCache().saveImageToDisk(transfer.body, *request);
    // The address is released before the waiters run, and they run outside the lock, so a block
    // may start a new load of the same tile from here.
    for (const MapTileState::Waiter& waiter : state_->finishDownload(service_.sharedState().pendingImageDownloads, address)) {
        waiter(transfer);
    }
    applyTransfer(request, transfer, completion);
}

void MapTileLoader::postDidFail(const Request& request) {
    service_.postToDelegate(
        [request](MapServiceDelegate& d, const MapService& s) { d.didFailLoadForImageDescriptor(s, request); });
}

void MapTileLoader::applyTransfer(const Request& request, const MapTileTransfer& transfer,
                                  const DownloadCompletion& completion) {
    using Outcome = MapTileTransfer::Outcome;
    const Outcome outcome = transfer.outcomeFor(*request);
    // A failed transfer leaves the request's result and its need for a download as they were, and
    // is the one outcome that passes an error to the block. Other outcomes answer with an empty
    // error, so the block has to look at the request for its picture.
    if (outcome == Outcome::Failed) {
        postDidFail(request);
        if (completion) completion(transfer.error);
        return;
    }
    const bool kept = MapTileTransfer::keepsBody(*request);
    switch (outcome) {
        case Outcome::Picture:
            request->setResult(transfer.picture, kept ? std::optional(transfer.body) : std::nullopt);
            break;
        case Outcome::Container:
            request->setResult(nullptr, transfer.body);
            break;
        // The body is still handed over, although the delegate is told of a failure.
        case Outcome::InvalidContainer:
            request->setResult(nullptr, transfer.body);
            postDidFail(request);
            break;
        case Outcome::EmptyBody:
        case Outcome::NotAPicture:
            request->addFailedDownload();
            postDidFail(request);
            break;
        case Outcome::Failed:
            break;
    }
    // Cleared with the result, not later on the main queue, so that a block's own marking of a
    // missing picture is never undone behind its back.
    request->setNeedDownload(false);
    service_.postToDelegate([](MapServiceDelegate& d, const MapService& s) { d.downloadCompleteForService(s); });
    if (completion) completion({});
}

// --- loads ---------------------------------------------------------------------------------------

bool MapTileLoader::beginQueuedLoad(const Request& request, bool async) {
    request->setIsLoading(true);
    // With `async` the disk is left for runQueuedLoad, which reads it when the request is not yet
    // marked as needing a download.
    if (async) return true;
    service_.tileCache().loadImageFromDisk(*request, true);
    if (request->image()) {
        request->setIsLoading(false);
        return false;
    }
    // Besides asking for the download, this mark keeps runQueuedLoad from reading the disk a
    // second time.
    request->setNeedDownload(true);
    return true;
}

void MapTileLoader::loadImageForImageDescriptor(const Request& request, bool async) {
    if (!beginQueuedLoad(request, async)) return;
    pf::OperationQueue& queue = request->parameter() ? service_.imageQueueOverlay() : service_.imageQueueMap();
    // Held by the operation alone once this function returns, so destroying the operation unrun
    // triggers the mark's destructor. It is shared because the mark itself cannot be copied.
    auto mark = std::make_shared<DropMark>(request);
    queue.addOperation([this, self = service_.shared_from_this(), mark] {
        mark->ran = true;
        runQueuedLoad(mark->request);
    });
}

void MapTileLoader::loadWithFlags(const Request& request, bool asyncDownload, bool asyncCache) {
    // A background tile goes through the queue whatever `asyncDownload` says; only a layer tile
    // can run on the caller's thread.
    if (!request->parameter() || asyncDownload) return loadImageForImageDescriptor(request, asyncCache);
    if (beginQueuedLoad(request, asyncCache)) runQueuedLoad(request);
}

// The delegate is asked on the main thread. A caller already there asks directly, since a
// synchronous dispatch to its own queue would deadlock. Without a delegate the answer is no, and
// the tile is dropped.
bool MapTileLoader::askIsTileVisible(const Request& request) {
    std::optional<bool> visible;
    const auto ask = [&] {
        if (auto delegate = service_.serviceDelegate()) visible = delegate->isTileVisible(service_, request);
    };
    if (pf::RunLoop::isMainThread()) {
        ask();
    } else {
        pf::DispatchQueue::main().sync(ask);
    }
    return visible.value_or(false);
}

void MapTileLoader::runQueuedLoad(const Request& request) {
    if (!askIsTileVisible(request)) return request->setIsLoading(false);
    if (!request->needDownload()) service_.tileCache().loadImageFromDisk(*request, true);
    if (request->hasResult()) return;
    request->setNeedDownload(true);
    // The error is ignored here: the delegate gets didLoadImageForImageDescriptor after a failure
    // too, and has to check the request itself.
    downloadImage(request, true, [this, self = service_.shared_from_this(), request](const pf::Error&) {
        service_.postToDelegate([request](MapServiceDelegate& d, const MapService&) {
            d.didLoadImageForImageDescriptor(request);
        });
    });
}

// The block must not be empty, as it is called unchecked. A tile found on disk answers on the
// caller's thread before this returns; a downloaded one answers on the thread that ends the
// transfer.
void MapTileLoader::loadImageForImageDescriptor(const Request& request, bool decompress, ImageCompletion completion) {
    request->setIsLoading(true);
    service_.tileCache().loadImageFromDisk(*request, decompress);
    if (auto picture = request->image()) {
        request->setIsLoading(false);
        return completion(std::move(picture), {});
    }
    downloadImage(request, decompress,
                  [request, completion](const pf::Error& failure) { completion(endLoad(*request), failure); });
}

void MapTileLoader::loadImageForImageDescriptor(const Request& request, bool decompress, std::size_t index,
                                                IndexCompletion completion) {
    loadImageForImageDescriptor(request, decompress,
                                [index, completion](std::shared_ptr<pf::Image> picture, const pf::Error& failure) {
                                    completion(std::move(picture), index, failure);
                                });
}

void MapTileLoader::loadImageForImagesDescriptors(const std::vector<Request>& requests, bool decompress,
                                                  GroupCompletion completion) {
    if (requests.empty()) return completion({}, {});
    struct Group {
        std::mutex mutex;
        Pictures pictures;
        std::size_t answered = 0;
        pf::Error error;
    };
    auto group = std::make_shared<Group>();
    const std::size_t count = requests.size();
    for (std::size_t index = 0; index < count; ++index) {
        // Tiles found on disk answer inside this loop. The group still cannot finish early,
        // because the count was fixed beforehand and the last request has yet to answer.
        loadImageForImageDescriptor(
            requests[index], decompress, index,
            [group, count, completion](std::shared_ptr<pf::Image> picture, std::size_t at, const pf::Error& failure) {
                Pictures pictures;
                pf::Error error;
                {
                    std::lock_guard lock(group->mutex);
                    // A missing picture leaves a gap rather than a null entry: of three requests
                    // with the middle one failing, the map holds keys 0 and 2.
                    if (picture) group->pictures[at] = std::move(picture);
                    if (failure && !group->error) group->error = failure;
                    // Only the last answer gets past this line; it takes the results out under the
                    // lock and calls the block after releasing it.
                    if (++group->answered < count) return;
                    pictures = std::move(group->pictures);
                    error = group->error;
                }
                completion(std::move(pictures), std::move(error));
            });
    }
}

std::shared_ptr<pf::Image> MapTileLoader::syncLoadImageForImageDescriptor(const Request& request, bool decompress) {
    request->setIsLoading(true);
    service_.tileCache().loadImageFromDisk(*request, decompress);
    if (!request->image()) downloadImage(request, decompress);
    // After a failure or a timed-out wait this returns null and marks the tile as due for a
    // download again.
    return endLoad(*request);
}

}  // namespace vbase
