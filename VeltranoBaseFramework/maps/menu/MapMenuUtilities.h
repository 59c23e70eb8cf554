#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuItem.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/geometry/MapRect.h"
#include "platform/foundation/Value.h"

namespace vbase {

using MapLayers = std::vector<std::shared_ptr<MapParameterDescriptor>>;
using MapGroups = std::vector<std::shared_ptr<MapGroupDescriptor>>;

// Operations on a map menu tree (groups and layers) without state; the map service offers them
// as its own. They may run on any thread while the menu records do not change.
//
// A query rectangle is in degrees: origin x (longitude) and y (latitude), width and height. A
// layer's rectangles cover the longitudes and latitudes between their two corners, whichever
// corner comes first. A layer's family is its id up to the first "_"; layers of one family are
// alternatives, of which only the best fitting is offered.
class MapMenuUtilities {
public:
    // The entries of a menu as the feed parsers and the caches hold it; other values are left out.
    static MapMenuItems menuItems(const pf::Array& menu);

    // Every layer of the tree, depth-first in menu order; one listed twice comes twice.
    static MapLayers ungroupParameterList(const pf::Array& menu);
    static MapLayers ungroupParameterList(const MapMenuItems& menu);

    // The groups leading to `layer` (the same object), outermost first; chains of a layer held by
    // several groups follow one another in menu order. A layer that is itself an entry of `menu`
    // yields `menu`'s first entry.
    static MapMenuItems groupArrayForParameter(const std::shared_ptr<MapParameterDescriptor>& layer,
                                               const pf::Array& menu);
    static MapMenuItems groupArrayForParameter(const std::shared_ptr<MapParameterDescriptor>& layer,
                                               const MapMenuItems& menu, const std::shared_ptr<MapMenuItem>& parent);

    // The groups of `groupType`, depth-first in menu order; a match is not searched further.
    static MapGroups filterParameterList(const pf::Array& menu, std::int32_t groupType);
    static MapGroups filterParameterList(const MapMenuItems& menu, std::int32_t groupType);

    // In list order, the best fitting layer of each family when it covers at least 51 per cent
    // of the middle half of `rect`.
    static MapLayers filterDoubleParamsFromArray(const MapLayers& layers, const MapRect& rect);
    // The best fitting layer of family `prefix`, or an empty list; no coverage test.
    static MapLayers filterDoubleParamsFromArray(const MapLayers& layers, const MapRect& rect,
                                                 const std::string& prefix);

    // The only layer with a rectangle containing `rect`; of several such, the smallest; of none,
    // the one overlapping `rect` most. Null for an empty list.
    static std::shared_ptr<MapParameterDescriptor> testFit(const MapLayers& layers, const MapRect& rect);
    // The layer whose rectangles' bounding box is smallest, the earlier on a tie; null for an empty list.
    static std::shared_ptr<MapParameterDescriptor> descriptorWithSmallerArea(const MapLayers& layers);
    // The layer overlapping `rect` most, the earliest on a tie; null for an empty list.
    static std::shared_ptr<MapParameterDescriptor> descriptorWithLargestIntersection(const MapLayers& layers,
                                                                                     const MapRect& rect);
    // The percentage of `rect` that the layer's rectangles cover, each counted, so it may pass
    // 100; rounded half away from zero. 0 for a rectangle without area.
    static std::int32_t descriptorIntersection(const MapParameterDescriptor& layer, const MapRect& rect);

    // The part of a layer id before the first "_".
    static std::string family(const std::string& paramID);
};

}  // namespace vbase
