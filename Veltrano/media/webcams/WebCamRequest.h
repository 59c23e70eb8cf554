#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Veltrano/media/webcams/WebCamSettings.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Point.h"

namespace pf {
class URLSession;
class URLSessionTask;
}  // namespace pf

namespace app {

// One list request to the webcam service's API gateway.
class WebCamRequest {
public:
    static constexpr const char* kListFormat =
        "/webcams/list/nearby=%f,%f,%f/orderby=distance/limit=%d?show=webcams:location,image";
    static constexpr const char* kKeyHeader = "X-Mashape-Key";

    using DataHandler = std::function<void(std::optional<pf::Data> body)>;

    // `session` none: the shared one.
    WebCamRequest(WebCamSettings settings, std::shared_ptr<pf::URLSession> session);
    ~WebCamRequest();
    WebCamRequest(const WebCamRequest&) = delete;
    WebCamRequest& operator=(const WebCamRequest&) = delete;

    // The list's address for a location (x the longitude, y the latitude), latitude first, six
    // decimals; none when the gateway host is not usable.
    static std::optional<std::string> listAddress(const WebCamSettings& settings, pf::Point location, float radius,
                                                  int limit);

    // `handler` gets the body on the session's queue, none after a transfer error, an answer other
    // than 2xx, or when nothing could be sent (no usable host or no key).
    void loadJSONDataAsyncForLocation(pf::Point location, float radius, int limit, DataHandler handler);

private:
    WebCamSettings settings_;
    std::shared_ptr<pf::URLSession> session_;
    std::shared_ptr<pf::URLSessionTask> task_;
};

}  // namespace app
