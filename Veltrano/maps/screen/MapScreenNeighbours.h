#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace pf::ui {
class ViewController;
}
namespace vbase {
class MapParameterDescriptor;
}

namespace app {

class OVMapRegionsViewControllerDelegate;

// What the map screen needs of the layer menu beside it: the menu to list, the row to mark, and a
// nudge to end its pull-to-refresh. The maps tab's container hands the real menu in.
class MapLayerMenu {
public:
    virtual ~MapLayerMenu() = default;
    // None empties the menu (the menu then tells the user that nothing could be loaded).
    virtual void setMenuContent(const std::optional<pf::Array>& groups) = 0;
    virtual void selectRow(std::int64_t row, std::int64_t section) = 0;
    virtual void didReloadData() = 0;
};

// What the region list is made with.
struct MapRegionListRequest {
    std::vector<std::string> regions;
    bool regionLocked = false;
    std::shared_ptr<vbase::MapParameterDescriptor> currentParameterDesc;
    std::weak_ptr<OVMapRegionsViewControllerDelegate> delegate;
};

// Makes the region list the screen presents as a popover.
using MapRegionListFactory = std::function<std::shared_ptr<pf::ui::ViewController>(const MapRegionListRequest&)>;

// A bare list screen: what the screen presents until the maps tab brings its region list.
MapRegionListFactory plainRegionListFactory();

}  // namespace app
