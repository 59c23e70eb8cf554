#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/Value.h"

namespace pf::ui {
class AlertController;
class ViewController;
}  // namespace pf::ui

namespace app {

// Warns when the device clock lies more than two days from the server's time that the featured
// configuration carries: wrong clocks make the weather of the wrong hours show.
class DeviceClockCheck {
public:
    static constexpr const char* kCurrentTimeKey = "currenttime";
    static constexpr double kMaximumDeviation = 172800;
    static constexpr const char* kTitle = "Significant Time Deviation";
    static constexpr const char* kMessage =
        "Veltrano has detected a problem with the time settings on this device. Incorrect time settings lead to "
        "problems with data presentation. Please check your system date & time settings.";

    DeviceClockCheck() = delete;

    // Now minus the server's time, when the configuration carries it as a date.
    static std::optional<double> deviation(const pf::Dictionary& featuredConfig);
    static bool isSignificant(double deviation);
    static std::shared_ptr<pf::ui::AlertController> makeAlert();
    // Presents the alert on `presenter` when the deviation is significant; answers whether it did.
    static bool check(const pf::Dictionary& featuredConfig, pf::ui::ViewController* presenter);
};

}  // namespace app
