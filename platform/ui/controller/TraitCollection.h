#pragma once

#include "platform/graphics/Size.h"
#include "platform/ui/view/Device.h"

namespace pf::ui {

// The traits of the environment a controller's interface lives in: the kind of device, the size
// classes of its space, the screen's scale and whether firm presses are available. A window makes
// them from its size and screen; containers hand them down to their children.
struct TraitCollection {
    enum class SizeClass { Unspecified, Compact, Regular };
    enum class ForceTouchCapability { Unknown, Unavailable, Available };

    Device::UserInterfaceIdiom userInterfaceIdiom = Device::UserInterfaceIdiom::Phone;
    SizeClass horizontalSizeClass = SizeClass::Unspecified;
    SizeClass verticalSizeClass = SizeClass::Unspecified;
    double displayScale = 0;
    ForceTouchCapability forceTouchCapability = ForceTouchCapability::Unknown;

    bool operator==(const TraitCollection&) const = default;

    // The traits of a space of `size` on the current device at `scale`. A phone is compact in
    // width unless it is held sideways and wider than 700 points; a tablet is compact only in a
    // slim part of its screen; the height is compact on a phone held sideways.
    static TraitCollection forSpace(const Size& size, double scale);
};

}  // namespace pf::ui
