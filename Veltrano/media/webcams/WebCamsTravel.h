#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/media/webcams/WebCamProvider.h"
#include "Veltrano/media/webcams/WebCamSettings.h"
#include "Veltrano/media/webcams/WebCamWCT.h"
#include "platform/foundation/Value.h"

namespace pf {
class URLSession;
}

namespace app {

class WebCamRequest;

// The webcam service's provider: the webcams near a place, nearest first, with their pictures
// fetched on demand, at most five at a time and one per webcam. Make it with `create`; answers
// are parsed on the session's queue and delivered on the main queue, where everything else runs.
//
// A list asked for while one runs waits (only the latest ask) and is sent when the running one
// ends, whose answer is then dropped; the same place again sends nothing. A failed request ends
// the loading as well, with the list kept.
class WebCamsTravel : public WebCamProvider, public std::enable_shared_from_this<WebCamsTravel> {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr int kMaxDownloads = 5;
    enum ConnectionStatus : int { kUnknown = 0, kConnecting = 1, kConnected = 2, kFailed = 3 };

    // Sets the process-wide tablet flag on a tablet. `session` none: the shared one.
    static std::shared_ptr<WebCamsTravel> create(std::weak_ptr<WebCamProviderDelegate> delegate,
                                                 WebCamSettings settings,
                                                 std::shared_ptr<pf::URLSession> session = nullptr);
    WebCamsTravel(Key, std::weak_ptr<WebCamProviderDelegate> delegate, WebCamSettings settings,
                  std::shared_ptr<pf::URLSession> session);
    ~WebCamsTravel() override;

    void updateWebCamsForLocation(pf::Point location, float radius, int limit) override;
    void downloadWebCamImages() override;
    std::vector<std::shared_ptr<WebCam>> getWebCams() const override;
    std::shared_ptr<WebCam> getWebCamForId(std::uint64_t webcamId) const override;
    const std::vector<std::shared_ptr<WebCamWCT>>& webCams() const { return webCams_; }

    // A test request at (0, 0), radius 0 and limit 0; its answer sets only the status.
    void connect();
    int getConnectionStatus() const { return connectionStatus_; }
    // Bytes received over all answers and pictures.
    std::uint64_t traffic() const { return traffic_.load(); }
    int downloadsInFlight() const { return downloadsInFlight_; }
    bool isRequestRunning() const { return requestRunning_; }

    // The webcams of an answer body, in its order; none when it is no list answer (not JSON, no
    // "status" of "ok" in any case, or of another shape). Entries without a whole-number "id"
    // from 1 to 2^64 − 1 or without "location" are left out.
    static std::optional<std::vector<std::shared_ptr<WebCamWCT>>> parseAnswer(const pf::Data& body,
                                                                              const WebCamSettings& settings,
                                                                              const WebCamWCT::Source& source = {});
    // The identifier of an "id" value: a whole number or a text of digits only, 1 to 2^64 − 1.
    static std::optional<std::uint64_t> webcamIdOf(const pf::Value& value);

    // The map pin of a webcam's picture: the picture in a circle inside a grey ring over a
    // pointed tip, on a transparent canvas (see the header of the source for the geometry).
    static std::optional<pf::Image> createpickerImage(const pf::Image& picture);
    static std::optional<pf::Image> makeCircleImage(const pf::Image& picture);
    static std::optional<pf::Image> maskImage(const pf::Image& picture, const pf::Image& mask);

private:
    struct Ask {
        pf::Point location;
        float radius = 0;
        int limit = 0;
    };
    using Parsed = std::optional<std::vector<std::shared_ptr<WebCamWCT>>>;

    void send(const Ask& ask);
    void listArrived(Parsed list);
    void startDownload(const std::shared_ptr<WebCamWCT>& webcam);
    void pictureArrived(const std::shared_ptr<WebCamWCT>& webcam, int type, bool dataArrived, WebCam::ImagePtr decoded);

    WebCamSettings settings_;
    std::shared_ptr<pf::URLSession> session_;
    std::vector<std::shared_ptr<WebCamWCT>> webCams_;
    std::unique_ptr<WebCamRequest> request_;
    bool requestRunning_ = false;
    std::optional<Ask> running_;
    std::optional<Ask> waiting_;
    int downloadsInFlight_ = 0;
    // Written from the session's queue.
    std::atomic<std::uint64_t> traffic_{0};
    int connectionStatus_ = kUnknown;
};

}  // namespace app
