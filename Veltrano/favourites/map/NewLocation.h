#pragma once

#include <optional>
#include <string>

#include "platform/ui/map/MapAnnotation.h"

namespace app {

// The pin the user drops on the pin map and drags to a place to search around.
class NewLocation : public pf::ui::MapAnnotation {
public:
    NewLocation(pf::LocationCoordinate2D coordinate, std::string title, std::string subtitle)
        : coordinate_(coordinate), title_(std::move(title)), subtitle_(std::move(subtitle)) {}

    pf::LocationCoordinate2D coordinate() const override { return coordinate_; }
    void setCoordinate(const pf::LocationCoordinate2D& coordinate) override { coordinate_ = coordinate; }
    std::optional<std::string> title() const override { return title_; }
    std::optional<std::string> subtitle() const override { return subtitle_; }

private:
    pf::LocationCoordinate2D coordinate_;
    std::string title_;
    std::string subtitle_;
};

}  // namespace app
