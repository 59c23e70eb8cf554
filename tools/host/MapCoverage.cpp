/*
 * Tells where the layers of the map menu reach, so that a caller can test a place before it waits
 * for frames. A caller takes the radar group from the menu first; the group test and the list of
 * names then walk that group through one recursive helper, and the group test rests on the
 * rectangle test for a single layer.
 */
#include "tools/host/MapCoverage.h"

#include <functional>

#include "VeltranoBaseFramework/maps/menu/MapArea.h"
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuUtilities.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"

namespace host {
namespace {

// A null group, as a failed cast leaves it, is no radar, so the callers pass their cast results
// straight in.
bool isRadar(const std::shared_ptr<vbase::MapGroupDescriptor>& group) {
    return group && (group->groupID() == std::optional<std::string>("rad") ||
                     group->groupID() == std::optional<std::string>("radar"));
}

// Every layer of `group` and of the groups inside it, in menu order.
void forEachLayer(const vbase::MapGroupDescriptor& group, const std::function<void(const vbase::MapParameterDescriptor&)>& visit) {
    if (!group.items()) return;
    for (const auto& item : *group.items()) {
        if (const auto layer = std::dynamic_pointer_cast<vbase::MapParameterDescriptor>(item)) visit(*layer);
        if (const auto inner = std::dynamic_pointer_cast<vbase::MapGroupDescriptor>(item)) forEachLayer(*inner, visit);
    }
}

}  // namespace

std::shared_ptr<vbase::MapGroupDescriptor> MapCoverage::radarGroup(const pf::Array& menu) {
    for (const auto& item : vbase::MapMenuUtilities::menuItems(menu)) {
        auto group = std::dynamic_pointer_cast<vbase::MapGroupDescriptor>(item);
        // Each group is tested before its children, in menu order: a radar inside the first group
        // is found before one at the top in second place.
        if (isRadar(group)) return group;
        if (!group || !group->items()) continue;
        for (const auto& inner : *group->items()) {
            auto candidate = std::dynamic_pointer_cast<vbase::MapGroupDescriptor>(inner);
            if (isRadar(candidate)) return candidate;
        }
    }
    return nullptr;
}

bool MapCoverage::covers(const vbase::MapParameterDescriptor& layer, vbase::LocationCoordinate2D place) {
    const auto& area = layer.mapArea();
    if (!area || !area->boundingRects()) return false;
    for (const auto& rect : *area->boundingRects()) {
        // The comparisons take the origin as the smallest corner, so they need a standardized
        // frame. Edges count as inside: origin 5 and width 10 hold the longitudes 5 to 15.
        const vbase::MapRect frame = rect->boundingFrame().standardized();
        if (place.longitude >= frame.origin.x && place.longitude <= frame.origin.x + frame.width &&
            place.latitude >= frame.origin.y && place.latitude <= frame.origin.y + frame.height) {
            return true;
        }
    }
    return false;
}

bool MapCoverage::covers(const vbase::MapGroupDescriptor& group, vbase::LocationCoordinate2D place) {
    bool covered = false;
    // The walk goes on after a hit, but the short circuit spares the further rectangle tests. A
    // group without layers covers nothing.
    forEachLayer(group, [&](const vbase::MapParameterDescriptor& layer) { covered = covered || covers(layer, place); });
    return covered;
}

std::string MapCoverage::areaNames(const vbase::MapGroupDescriptor& group) {
    std::string names;
    forEachLayer(group, [&](const vbase::MapParameterDescriptor& layer) {
        const auto& area = layer.mapArea();
        // A layer without an area is named by its own name.
        const std::string name = area && area->name() ? *area->name() : layer.name().value_or("-");
        names += (names.empty() ? "" : ", ") + name;
    });
    return names;
}

}  // namespace host
