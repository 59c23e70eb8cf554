#pragma once

#include <optional>
#include <string>

#include "platform/ui/map/MapAnnotation.h"

namespace app {

// An observation or forecast station of the location-information feed, as read: every field may
// be absent. On a map it stands at its coordinate, absent numbers counted as 0.
class StationInfo : public pf::ui::MapAnnotation {
public:
    std::optional<std::string> title() const override { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    std::optional<float> latitude() const { return latitude_; }
    void setLatitude(std::optional<float> latitude) { latitude_ = latitude; }
    std::optional<float> longitude() const { return longitude_; }
    void setLongitude(std::optional<float> longitude) { longitude_ = longitude; }
    std::optional<float> elevation() const { return elevation_; }
    void setElevation(std::optional<float> elevation) { elevation_ = elevation; }

    bool hasCoordinate() const { return latitude_ && longitude_; }
    pf::LocationCoordinate2D coordinate() const override;

private:
    std::optional<std::string> title_;
    std::optional<float> latitude_;
    std::optional<float> longitude_;
    std::optional<float> elevation_;
};

}  // namespace app
