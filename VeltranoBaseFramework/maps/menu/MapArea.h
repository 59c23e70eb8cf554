#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/maps/menu/BoundingRect.h"
#include "VeltranoBaseFramework/maps/menu/MenuNumber.h"
#include "platform/foundation/Coding.h"
#include "platform/foundation/Object.h"

namespace pf {
class KeyedUnarchiver;
}

namespace vbase {

using BoundingRects = std::vector<std::shared_ptr<BoundingRect>>;

// Where a layer exists: its zoom range and, when it lists any, the rectangles it covers.
class MapArea : public pf::Object, public pf::Coding {
public:
    static constexpr const char* kClassName = "MapArea";

    // An empty rectangle list.
    MapArea();
    // Keys that are absent stay absent, the rectangle list included.
    explicit MapArea(pf::KeyedUnarchiver& coder);

    // The region title of the map screen.
    const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> v) { name_ = std::move(v); }
    const std::optional<MenuNumber>& minZoom() const { return minZoom_; }
    void setMinZoom(std::optional<MenuNumber> v) { minZoom_ = std::move(v); }
    const std::optional<MenuNumber>& maxZoom() const { return maxZoom_; }
    void setMaxZoom(std::optional<MenuNumber> v) { maxZoom_ = std::move(v); }
    // In menu order; null when absent.
    const std::shared_ptr<BoundingRects>& boundingRects() const { return boundingRects_; }
    void setBoundingRects(std::shared_ptr<BoundingRects> v) { boundingRects_ = std::move(v); }

    std::string className() const override { return kClassName; }
    void encodeWithCoder(pf::KeyedArchiver& coder) const override;
    std::string description() const override;

private:
    std::optional<std::string> name_;
    std::optional<MenuNumber> minZoom_;
    std::optional<MenuNumber> maxZoom_;
    std::shared_ptr<BoundingRects> boundingRects_;
};

}  // namespace vbase
