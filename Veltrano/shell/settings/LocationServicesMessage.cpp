// The location wrapper's explanation why the own position is unavailable, kept beside the
// screens that show it.
#include "Veltrano/shell/neighbours/ShellNeighbours.h"
#include "platform/foundation/Bundle.h"
#include "platform/location/LocationManager.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/presentation/AlertController.h"

namespace app {

// Explains only the Denied and Restricted states; with any other status the call returns without
// showing anything, so a screen may call it without checking first.
void LocationManager::showNoLocationServicesMessageIn(pf::ui::ViewController& screen) {
    const auto status = pf::LocationManager::authorizationStatus();
    const char* message = nullptr;
    if (status == pf::LocationAuthorizationStatus::Denied)
        message = "Localization service access denied. Check your system settings and allow Veltrano to access "
                  "Location Services to use this feature.";
    else if (status == pf::LocationAuthorizationStatus::Restricted)
        message = "Localization service access denied. Localization is disabled in parental controls.";
    if (!message) return;
    // The English sentences double as lookup keys for the translations, so rewording one here
    // needs the same change in the bundle's strings.
    const pf::Bundle& bundle = pf::Bundle::forDeliverable("Veltrano");
    auto alert = std::make_shared<pf::ui::AlertController>(bundle.localizedString("Localization unavailable"),
                                                           bundle.localizedString(message));
    // The only button has no handler: the alert informs and does not lead on to the system
    // settings.
    alert->addAction(std::make_shared<pf::ui::AlertAction>(bundle.localizedString("OK"), pf::ui::AlertAction::Style::Cancel));
    screen.presentViewController(alert, true);
}

}  // namespace app
