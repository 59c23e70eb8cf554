#pragma once

#include <optional>
#include <string>

#include "platform/location/LocationCoordinate2D.h"

namespace pf::ui {

// Something placed on a map view: where it stands and what its callout says. Shared with the map
// (std::shared_ptr); the map asks its delegate for the view that shows it.
class MapAnnotation {
public:
    virtual ~MapAnnotation() = default;

    virtual LocationCoordinate2D coordinate() const = 0;
    virtual std::optional<std::string> title() const { return std::nullopt; }
    virtual std::optional<std::string> subtitle() const { return std::nullopt; }
    // Where a drag leaves it; an annotation that cannot move ignores it, and its view goes back.
    virtual void setCoordinate(const LocationCoordinate2D& coordinate) { (void)coordinate; }
};

}  // namespace pf::ui
