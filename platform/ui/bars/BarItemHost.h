#pragma once

#include <optional>

#include "platform/graphics/Rect.h"

namespace pf::ui {

class BarButtonItem;

// A bar that shows bar button items and knows where: popovers grow from an item's frame.
class BarItemHost {
public:
    virtual ~BarItemHost() = default;
    // The item's frame in the bar's bounds; nullopt when the bar does not show it.
    virtual std::optional<Rect> frameForItem(const BarButtonItem& item) const = 0;
};

}  // namespace pf::ui
