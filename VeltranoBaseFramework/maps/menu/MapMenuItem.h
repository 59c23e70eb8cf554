#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

namespace vbase {

// An entry of the map menu: a group or a layer. The map screen holds its current entry as one.
class MapMenuItem : public virtual pf::Object {
public:
    virtual const std::optional<std::string>& name() const = 0;
    virtual void setName(std::optional<std::string> name) = 0;
    virtual const std::optional<std::string>& desc() const = 0;
    virtual void setDesc(std::optional<std::string> desc) = 0;
};

// A group's entries in menu order, layers and groups mixed. Shared: a copied group holds the
// same list as its source.
using MapMenuItems = std::vector<std::shared_ptr<MapMenuItem>>;

}  // namespace vbase
