#pragma once

#include <memory>
#include <string>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/Value.h"

namespace vbase {
class MapGroupDescriptor;
class MapParameterDescriptor;
}  // namespace vbase

namespace host {

// Where the map menu's layers reach. The radar covers Europe only, and no layer the poles: for a
// place outside, the map sections say so instead of waiting for frames that cannot come.
class MapCoverage {
public:
    MapCoverage() = delete;

    // The menu's radar group, at the top or one level down; null without one.
    static std::shared_ptr<vbase::MapGroupDescriptor> radarGroup(const pf::Array& menu);
    // True when one of the rectangles of the layer's area holds the place.
    static bool covers(const vbase::MapParameterDescriptor& layer, vbase::LocationCoordinate2D place);
    // True when a layer of the group, or of a group inside it, covers the place.
    static bool covers(const vbase::MapGroupDescriptor& group, vbase::LocationCoordinate2D place);
    // The names of the areas of the group's layers, in menu order: "Europe, Germany, Alps".
    static std::string areaNames(const vbase::MapGroupDescriptor& group);
};

}  // namespace host
