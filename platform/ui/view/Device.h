#pragma once

#include <string>

namespace pf::ui {

// Posted by the device when the value changes, with the device as sender.
inline constexpr const char* DeviceOrientationDidChangeNotification = "DeviceOrientationDidChangeNotification";
inline constexpr const char* AccessibilityVoiceOverStatusDidChangeNotification =
    "AccessibilityVoiceOverStatusDidChangeNotification";

// The device the system runs on, as the host or a test sets it: the kind of interface, the
// system's version, whether it multitasks, how it is held and whether the screen reader runs.
// Defaults: a phone on version "15.0" that multitasks, held in portrait, screen reader off. The
// orientation notice is posted only while someone generates orientation notices, as on the
// platform. Main thread only.
class Device {
public:
    enum class UserInterfaceIdiom { Phone, Pad };
    enum class Orientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };

    static Device& currentDevice();

    UserInterfaceIdiom userInterfaceIdiom() const { return idiom_; }
    void setUserInterfaceIdiom(UserInterfaceIdiom idiom) { idiom_ = idiom; }
    const std::string& systemVersion() const { return systemVersion_; }
    void setSystemVersion(std::string version) { systemVersion_ = std::move(version); }
    bool isMultitaskingSupported() const { return multitasking_; }
    void setMultitaskingSupported(bool supported) { multitasking_ = supported; }

    Orientation orientation() const { return orientation_; }
    // A change posts DeviceOrientationDidChangeNotification while notices are generated.
    void setOrientation(Orientation orientation);
    void beginGeneratingDeviceOrientationNotifications() { ++orientationObservers_; }
    void endGeneratingDeviceOrientationNotifications();
    bool isGeneratingDeviceOrientationNotifications() const { return orientationObservers_ > 0; }

    // Whether the screen tells a firm press from a touch; off by default.
    bool isFirmPressCapable() const { return firmPress_; }
    void setFirmPressCapable(bool capable) { firmPress_ = capable; }

    bool isVoiceOverRunning() const { return voiceOver_; }
    // A change posts AccessibilityVoiceOverStatusDidChangeNotification.
    void setVoiceOverRunning(bool running);

private:
    Device() = default;

    UserInterfaceIdiom idiom_ = UserInterfaceIdiom::Phone;
    std::string systemVersion_ = "15.0";
    bool multitasking_ = true;
    Orientation orientation_ = Orientation::Portrait;
    int orientationObservers_ = 0;
    bool voiceOver_ = false;
    bool firmPress_ = false;
};

}  // namespace pf::ui
