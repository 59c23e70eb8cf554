/*
 * Holds a webcam's pictures by size, with a queue of the sizes still to fetch. A call of
 * getPreviewImage() queues a missing size; the provider then sets the loading flag, downloads the
 * front type and reports through finishDownload(), which fills the slot and shortens the queue.
 */
#include "Veltrano/media/webcams/WebCamWCT.h"

#include <algorithm>

#include "Veltrano/media/webcams/WebCamSettings.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/net/URLSession.h"

namespace app {

std::atomic<bool> WebCamWCT::tabletFlag_{false};

namespace {

// Both tables are indexed by ImageType, so their order has to follow the enum; isSize() guards
// each lookup.
constexpr const char* kSizeNames[] = {"icon", "thumbnail", "toenail", "preview"};
constexpr const char* kFileEndings[] = {".png", ".jpg", ".jpg", ".jpg"};

// There is one slot more than there are sizes: type 4 passes the range check of image() but fails
// here, so it has no address and cannot be set.
bool isSize(int type) { return type >= WebCamWCT::kIcon && type <= WebCamWCT::kPreview; }

}  // namespace

WebCamWCT::WebCamWCT(std::uint64_t webcamId, std::optional<std::string> title, double longitude, double latitude,
                     Source source)
    : WebCam(webcamId, std::move(title), longitude, latitude), source_(std::move(source)) {}

std::string WebCamWCT::sizeName(int type) { return isSize(type) ? kSizeNames[type] : ""; }
std::string WebCamWCT::fileEnding(int type) { return isSize(type) ? kFileEndings[type] : ""; }

std::optional<std::string> WebCamWCT::imageAddress(int type) const {
    if (!isSize(type)) return std::nullopt;
    return WebCamSettings::address(source_.imageHost,
                                   "/" + sizeName(type) + "/" + std::to_string(webcamId()) + fileEnding(type));
}

WebCam::ImagePtr WebCamWCT::getPreviewImage() {
    const int wanted = tabletFlag() ? kPreview : kToenail;
    if (slots_[static_cast<std::size_t>(wanted)]) return slots_[static_cast<std::size_t>(wanted)];
    // Rows may ask again at each redraw; without this search the same size would be queued and
    // downloaded once per call.
    const bool waiting = std::find(loadingRequests_.begin(), loadingRequests_.end(), wanted) != loadingRequests_.end();
    if (!waiting && !undecodable_.contains(wanted)) loadingRequests_.push_back(wanted);
    // On a tablet this is a toenail stored earlier, if there is one; elsewhere it is the slot just
    // found empty, so the result is none.
    return slots_[kToenail];
}

WebCam::ImagePtr WebCamWCT::image(int type) const {
    if (type < 0 || type >= kSlots) return nullptr;
    return slots_[static_cast<std::size_t>(type)];
}

void WebCamWCT::setImageForType(int type, ImagePtr image) {
    if (!isSize(type)) return;
    slots_[static_cast<std::size_t>(type)] = std::move(image);
}

void WebCamWCT::loadImageDataAsyncForImageType(int type, DataHandler handler) const {
    const std::optional<std::string> address = imageAddress(type);
    if (!address) {
        pf::DispatchQueue::global().async([handler = std::move(handler)] { handler(std::nullopt); });
        return;
    }
    pf::URLSession& session = source_.session ? *source_.session : pf::URLSession::shared();
    auto task = session.dataTaskWithRequest(
        pf::URLRequest(*address),
        [handler = std::move(handler)](pf::Data data, std::optional<pf::HTTPURLResponse>, pf::Error error) {
            if (error) return handler(std::nullopt);
            handler(std::move(data));
        });
    task->resume();
}

void WebCamWCT::finishDownload(int type, bool dataArrived, ImagePtr decoded) {
    isImageLoading_ = false;
    // The type stays at the front of the queue, so a later download round tries it again.
    if (!dataArrived) return;
    if (decoded) {
        setImageForType(type, std::move(decoded));
    } else {
        undecodable_.insert(type);
    }
    // The front is still the finished type, because new types join at the back and the loading
    // flag keeps a second download of this webcam from starting.
    if (!loadingRequests_.empty()) loadingRequests_.pop_front();
}

}  // namespace app
