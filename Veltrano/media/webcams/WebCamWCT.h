#pragma once

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "Veltrano/media/webcams/WebCam.h"
#include "platform/foundation/Value.h"

namespace pf {
class URLSession;
}

namespace app {

// A webcam of the webcam service, which downloads its own pictures in the service's sizes. The
// picture slots and the waiting types belong to the main thread.
class WebCamWCT : public WebCam {
public:
    enum ImageType : int { kIcon = 0, kThumbnail = 1, kToenail = 2, kPreview = 3, kSlots = 5 };

    // Where the pictures come from: the picture server's base address and the session to ask
    // (none: the shared one).
    struct Source {
        std::string imageHost;
        std::shared_ptr<pf::URLSession> session;
    };
    using DataHandler = std::function<void(std::optional<pf::Data> data)>;

    WebCamWCT(std::uint64_t webcamId, std::optional<std::string> title, double longitude, double latitude,
              Source source = {});

    // Set when a provider is made on a tablet: rows there show the larger preview size.
    static bool tabletFlag() { return tabletFlag_.load(); }
    static void setTabletFlag(bool tablet) { tabletFlag_.store(tablet); }

    // The size name and file ending of a type; empty for the unused slot.
    static std::string sizeName(int type);
    static std::string fileEnding(int type);
    // "/<size>/<id><ending>" on the picture server; none for an unusable host or type.
    std::optional<std::string> imageAddress(int type) const;

    // The preview size's picture, else the toenail (which may be none); a missing picture is
    // queued once for download, unless its bytes would not decode before.
    ImagePtr getPreviewImage() override;
    ImagePtr image(int type) const;
    void setImageForType(int type, ImagePtr image);
    bool hasLoadingRequest() const { return !loadingRequests_.empty(); }
    const std::deque<int>& loadingRequests() const { return loadingRequests_; }
    bool isImageLoading() const { return isImageLoading_; }
    void setIsImageLoading(bool loading) { isImageLoading_ = loading; }

    // Downloads one picture; `handler` gets the body on the session's queue, none after a
    // transfer error (the status code is not looked at).
    void loadImageDataAsyncForImageType(int type, DataHandler handler) const;

    // The download of the first waiting type ended: a picture that decoded goes into its slot;
    // with data, the type leaves the queue (one that did not decode is not asked for again).
    // Without data it stays waiting. Main thread.
    void finishDownload(int type, bool dataArrived, ImagePtr decoded);

private:
    static std::atomic<bool> tabletFlag_;

    Source source_;
    std::array<ImagePtr, kSlots> slots_{};
    std::deque<int> loadingRequests_;
    std::set<int> undecodable_;
    bool isImageLoading_ = false;
};

}  // namespace app
