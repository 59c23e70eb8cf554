#pragma once

#include <optional>
#include <string>

#include "platform/location/Location.h"
#include "platform/ui/map/MapAnnotation.h"

namespace pf::ui {

// The device position as a map view shows it: the newest fix the map heard while it shows the
// user location. Without a fix its coordinate is latitude 0, longitude 0 and the map lists it
// among no annotations. Made by the map view; its coordinate follows the fixes, not drags.
class UserLocation : public MapAnnotation {
public:
    static constexpr const char* kDefaultTitle = "My Location";

    const std::optional<Location>& location() const { return location_; }
    void setLocation(std::optional<Location> location) { location_ = std::move(location); }

    LocationCoordinate2D coordinate() const override;
    std::optional<std::string> title() const override { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    std::optional<std::string> subtitle() const override { return subtitle_; }
    void setSubtitle(std::optional<std::string> subtitle) { subtitle_ = std::move(subtitle); }

private:
    std::optional<Location> location_;
    std::optional<std::string> title_ = std::string(kDefaultTitle);
    std::optional<std::string> subtitle_;
};

}  // namespace pf::ui
