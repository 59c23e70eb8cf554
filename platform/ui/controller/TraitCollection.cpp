/*
 * Works out the traits of a space from its size, the given scale and the current device, with one
 * rule for tablets and another for other devices.
 */
#include "platform/ui/controller/TraitCollection.h"

namespace pf::ui {

TraitCollection TraitCollection::forSpace(const Size& size, double scale) {
    const Device& device = Device::currentDevice();
    TraitCollection traits;
    traits.userInterfaceIdiom = device.userInterfaceIdiom();
    traits.displayScale = scale;
    traits.forceTouchCapability =
        device.isFirmPressCapable() ? ForceTouchCapability::Available : ForceTouchCapability::Unavailable;
    const bool sideways = size.width > size.height;
    if (traits.userInterfaceIdiom == Device::UserInterfaceIdiom::Pad) {
        traits.horizontalSizeClass = size.width >= 500 ? SizeClass::Regular : SizeClass::Compact;
        traits.verticalSizeClass = SizeClass::Regular;
        return traits;
    }
    // Both comparisons are strict: 736 by 414 gives Regular width and Compact height, 667 by 375
    // gives Compact for both, and a square counts as upright, so Compact width and Regular height.
    traits.horizontalSizeClass = sideways && size.width > 700 ? SizeClass::Regular : SizeClass::Compact;
    traits.verticalSizeClass = sideways ? SizeClass::Compact : SizeClass::Regular;
    return traits;
}

}  // namespace pf::ui
