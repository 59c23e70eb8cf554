/*
 * Guards a webcam's address and last update with one mutex, so that one thread can replace them
 * while another reads.
 */
#include "Veltrano/media/webcams/WebCam.h"

#include "platform/foundation/Format.h"

namespace app {

// Returns a copy, so the caller holds no reference to the guarded string once the lock is
// released.
std::optional<std::string> WebCam::url() const {
    std::lock_guard lock(mutex_);
    return url_;
}

void WebCam::setUrl(std::optional<std::string> url) {
    std::lock_guard lock(mutex_);
    url_ = std::move(url);
}

std::optional<pf::Date> WebCam::lastUpdate() const {
    std::lock_guard lock(mutex_);
    return lastUpdate_;
}

void WebCam::setLastUpdate(std::optional<pf::Date> date) {
    std::lock_guard lock(mutex_);
    lastUpdate_ = date;
}

std::string WebCam::description() const {
    return pf::format("webcam %@ \"%@\" at %f,%f", std::to_string(webcamId_), title_.value_or(""), latitude_, longitude_);
}

}  // namespace app
