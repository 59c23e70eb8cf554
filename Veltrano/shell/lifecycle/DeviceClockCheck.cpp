/*
 * Measures how far the device clock lies from a server time in a configuration dictionary and puts
 * up a one-button alert when the gap is too wide. The check computes the gap, tests it against the
 * limit and only then builds the alert. It keeps no state, so a repeated call with a wrong clock
 * presents again.
 */
#include "Veltrano/shell/lifecycle/DeviceClockCheck.h"

#include <cmath>

#include "platform/foundation/Bundle.h"
#include "platform/ui/presentation/AlertAction.h"
#include "platform/ui/presentation/AlertController.h"

namespace app {

namespace {
std::string localized(const char* key) { return pf::Bundle::forDeliverable("Veltrano").localizedString(key); }
}  // namespace

std::optional<double> DeviceClockCheck::deviation(const pf::Dictionary& featuredConfig) {
    auto entry = featuredConfig.find(kCurrentTimeKey);
    if (entry == featuredConfig.end()) return std::nullopt;
    auto serverTime = entry->second.dateValue();
    if (!serverTime) return std::nullopt;
    // Positive when the device runs ahead, negative when it lags: a clock three days slow gives
    // about -259200.
    return pf::Date::now().timeIntervalSince1970() - serverTime->timeIntervalSince1970();
}

// The limit itself, 172800 seconds in either direction, still passes as insignificant.
bool DeviceClockCheck::isSignificant(double deviation) { return std::fabs(deviation) > kMaximumDeviation; }

std::shared_ptr<pf::ui::AlertController> DeviceClockCheck::makeAlert() {
    auto alert = std::make_shared<pf::ui::AlertController>(localized(kTitle), localized(kMessage),
                                                           pf::ui::AlertController::Style::Alert);
    alert->addAction(std::make_shared<pf::ui::AlertAction>(localized("OK"), pf::ui::AlertAction::Style::Cancel));
    return alert;
}

bool DeviceClockCheck::check(const pf::Dictionary& featuredConfig, pf::ui::ViewController* presenter) {
    auto seconds = deviation(featuredConfig);
    if (!seconds || !isSignificant(*seconds) || !presenter) return false;
    presenter->presentViewController(makeAlert(), true);
    return true;
}

}  // namespace app
