/*
 * Builds the address of a nearby-webcams list, sends the request with the API key in a header and
 * reduces every outcome to a body or none. The handler runs away from the caller, so whoever keeps
 * main-thread state has to hop back to the main queue itself.
 */
#include "Veltrano/media/webcams/WebCamRequest.h"

#include <string>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/net/URLSession.h"

namespace app {

WebCamRequest::WebCamRequest(WebCamSettings settings, std::shared_ptr<pf::URLSession> session)
    : settings_(std::move(settings)), session_(std::move(session)) {}

WebCamRequest::~WebCamRequest() = default;

std::optional<std::string> WebCamRequest::listAddress(const WebCamSettings& settings, pf::Point location, float radius,
                                                      int limit) {
    // The point's axes are swapped here: x 8.5, y 47.25 with radius 10 and limit 5 gives
    // nearby=47.250000,8.500000,10.000000 and limit=5.
    return WebCamSettings::address(settings.apiHost,
                                   pf::format(kListFormat, location.y, location.x, static_cast<double>(radius), limit));
}

void WebCamRequest::loadJSONDataAsyncForLocation(pf::Point location, float radius, int limit, DataHandler handler) {
    const std::optional<std::string> address = listAddress(settings_, location, radius, limit);
    if (!address || settings_.apiKey.empty()) {
        pf::Log::write("WebCamRequest: the webcam service is not configured; nothing is sent");
        // Queued rather than called in place, so the handler does not run on the caller's stack.
        pf::DispatchQueue::global().async([handler = std::move(handler)] { handler(std::nullopt); });
        return;
    }
    pf::URLRequest request(*address);
    request.setValue(settings_.apiKey, kKeyHeader);
    pf::URLSession& session = session_ ? *session_ : pf::URLSession::shared();
    task_ = session.dataTaskWithRequest(
        request, [handler = std::move(handler)](pf::Data data, std::optional<pf::HTTPURLResponse> response, pf::Error error) {
            // A missing response counts as a failure too, since the status check below reads it.
            if (error || !response) return handler(std::nullopt);
            // An error page may read as a list too (a gateway's cached answer): it is no list to show.
            if (response->statusCode() < 200 || response->statusCode() > 299) {
                pf::Log::write("WebCamRequest: " + response->url() + " answered HTTP status " +
                               std::to_string(response->statusCode()));
                return handler(std::nullopt);
            }
            handler(std::move(data));
        });
    task_->resume();
}

}  // namespace app
