/*
 * Holds an annotation's position and texts as plain values, handing out copies through the
 * MapAnnotation interface.
 */
#pragma once

#include <optional>
#include <string>

#include "platform/ui/map/MapAnnotation.h"

namespace pf::ui {

// The plain annotation: a coordinate, a title and a subtitle, all settable.
class PointAnnotation : public MapAnnotation {
public:
    PointAnnotation() = default;
    explicit PointAnnotation(const LocationCoordinate2D& coordinate, std::optional<std::string> title = std::nullopt,
                             std::optional<std::string> subtitle = std::nullopt)
        : coordinate_(coordinate), title_(std::move(title)), subtitle_(std::move(subtitle)) {}

    LocationCoordinate2D coordinate() const override { return coordinate_; }
    // Stores the coordinate as given, without a range check or a notification.
    void setCoordinate(const LocationCoordinate2D& coordinate) override { coordinate_ = coordinate; }
    std::optional<std::string> title() const override { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    std::optional<std::string> subtitle() const override { return subtitle_; }
    void setSubtitle(std::optional<std::string> subtitle) { subtitle_ = std::move(subtitle); }

private:
    LocationCoordinate2D coordinate_;
    // An absent title stays distinct from an empty string, since the optional is passed through
    // unchanged; the subtitle works the same way.
    std::optional<std::string> title_;
    std::optional<std::string> subtitle_;
};

}  // namespace pf::ui
