/*
 * Setters compare, store and only then post, so an observer that reads the device finds the new
 * value, and setting the same value again posts nothing.
 */
#include "platform/ui/view/Device.h"

#include "platform/foundation/NotificationCenter.h"

namespace pf::ui {

Device& Device::currentDevice() {
    static Device device;
    return device;
}

void Device::setOrientation(Orientation orientation) {
    if (orientation == orientation_) return;
    orientation_ = orientation;
    if (isGeneratingDeviceOrientationNotifications()) {
        NotificationCenter::defaultCenter().post(DeviceOrientationDidChangeNotification, this);
    }
}

void Device::endGeneratingDeviceOrientationNotifications() {
    // An end without a matching begin leaves the count at zero, so the next begin still turns
    // notices on.
    if (orientationObservers_ > 0) --orientationObservers_;
}

void Device::setVoiceOverRunning(bool running) {
    if (running == voiceOver_) return;
    voiceOver_ = running;
    NotificationCenter::defaultCenter().post(AccessibilityVoiceOverStatusDidChangeNotification, this);
}

}  // namespace pf::ui
