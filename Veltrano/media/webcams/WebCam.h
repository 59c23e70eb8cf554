#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/Image.h"

namespace app {

// One webcam of a webcam service.
class WebCam : public pf::Object {
public:
    using ImagePtr = std::shared_ptr<const pf::Image>;

    WebCam(std::uint64_t webcamId, std::optional<std::string> title, double longitude, double latitude)
        : webcamId_(webcamId), title_(std::move(title)), longitude_(longitude), latitude_(latitude) {}
    ~WebCam() override = default;

    std::uint64_t webcamId() const { return webcamId_; }
    const std::optional<std::string>& title() const { return title_; }
    double latitude() const { return latitude_; }
    double longitude() const { return longitude_; }

    // The webcam's web page at the service.
    std::optional<std::string> url() const;
    void setUrl(std::optional<std::string> url);
    // When the latest picture was taken; none when the service did not say.
    std::optional<pf::Date> lastUpdate() const;
    void setLastUpdate(std::optional<pf::Date> date);

    // The picture a list row shows; none here.
    virtual ImagePtr getPreviewImage() { return nullptr; }

    std::string description() const override;

private:
    const std::uint64_t webcamId_;
    const std::optional<std::string> title_;
    const double longitude_;
    const double latitude_;
    mutable std::mutex mutex_;
    std::optional<std::string> url_;
    std::optional<pf::Date> lastUpdate_;
};

}  // namespace app
