/*
 * Shows one label with the location's name and its number of warnings; either setter refreshes it
 * through fill(), so their order does not matter.
 */
#include "Veltrano/forecast/neighbours/AlertListPlaceholder.h"

#include "Veltrano/forecast/common/ForecastTexts.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/Format.h"
#include "platform/ui/controls/Label.h"

namespace app {

void AlertListPlaceholder::setLocation(std::shared_ptr<vbase::LocationResult> location) {
    location_ = std::move(location);
    // summary_ is created in viewDidLoad, so filling earlier would dereference null.
    if (isViewLoaded()) fill();
}

void AlertListPlaceholder::setAlerts(pf::Array alerts) {
    alerts_ = std::move(alerts);
    if (isViewLoaded()) fill();
}

void AlertListPlaceholder::viewDidLoad() {
    ViewController::viewDidLoad();
    view().setBackgroundColor(Colors::background());
    // Must exist before fill() below and before the first layout pass, as both use it unchecked.
    summary_ = std::make_shared<pf::ui::Label>();
    summary_->setNumberOfLines(0);
    view().addSubview(summary_);
    setPreferredContentSize({320, 120});
    fill();
}

void AlertListPlaceholder::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    summary_->setFrame({16, view().safeAreaInsets().top + 16, view().bounds().width - 32, 60});
}

void AlertListPlaceholder::fill() {
    // Without a location or a name the text starts with an empty name, and the count still
    // follows.
    const std::string name = location_ ? location_->name().value_or("") : "";
    summary_->setText(pf::format(ForecastTexts::localized("%@: %d warnings"), name, static_cast<int>(alerts_.size())));
}

}  // namespace app
