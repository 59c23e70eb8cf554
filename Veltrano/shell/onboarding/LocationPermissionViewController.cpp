/*
 * Runs the welcome page that asks for location access. Continue leaves at once when the system
 * already holds an answer; otherwise it makes the page the location manager's delegate and asks,
 * and the answer comes back through didChangeAuthorization. Continue, Skip and the answer all end
 * in leave, which finishes the page and then wakes the shared location wrapper if access is
 * allowed.
 */
#include "Veltrano/shell/onboarding/LocationPermissionViewController.h"

#include "Veltrano/favourites/LocationManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/location/LocationManager.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"

namespace app {

namespace {

bool refused(pf::LocationAuthorizationStatus status) {
    return status == pf::LocationAuthorizationStatus::Denied || status == pf::LocationAuthorizationStatus::Restricted;
}

}  // namespace

LocationPermissionViewController::LocationPermissionViewController() : cm_(pf::LocationManager::create()) {}

// The manager is held by a shared pointer and may outlive the page, so it must not keep the page
// as its delegate.
LocationPermissionViewController::~LocationPermissionViewController() { cm_->setDelegate({}); }

void LocationPermissionViewController::viewDidLoad() {
    const pf::Bundle& bundle = pf::Bundle::forDeliverable("Veltrano");
    if (auto* title = titleLabel()) title->setText(bundle.localizedString("LOCATION_PERMISSION_TITLE"));
    const bool denied = refused(pf::LocationManager::authorizationStatus());
    if (auto* desc = descLabel())
        desc->setText(bundle.localizedString(denied ? "Localization service access denied. Check your system settings "
                                                      "and allow Veltrano to access Location Services to use this feature."
                                                    : "LOCATION_PERMISSION_DESC"));
    // After a refusal Continue only leaves, just as Skip would, so one button is enough.
    if (auto* skip = skipButton()) skip->setHidden(denied);
    styleContinueButton();
    setSkipTitle();
}

void LocationPermissionViewController::nextButtonPressed() {
    if (pf::LocationManager::authorizationStatus() != pf::LocationAuthorizationStatus::NotDetermined) {
        leave();
        return;
    }
    // Set before the request so that the answer finds the page; shared_from_this needs the page to
    // be owned by a shared pointer, which rules out doing this in the constructor.
    cm_->setDelegate(std::dynamic_pointer_cast<LocationPermissionViewController>(shared_from_this()));
    cm_->requestWhenInUseAuthorization();
}

void LocationPermissionViewController::didChangeAuthorization(pf::LocationManager&, pf::LocationAuthorizationStatus status) {
    // A report that the question is still open must not turn the page while the prompt waits.
    if (status == pf::LocationAuthorizationStatus::NotDetermined) return;
    leave();
}

void LocationPermissionViewController::leave() {
    // finish ignores repeats by itself, but the check here also keeps a repeat from reading the
    // location again. Without a delegate the page stays unfinished.
    if (!delegate() || didFinish()) return;
    finish();
    if (!pf::isLocationAuthorized(pf::LocationManager::authorizationStatus())) return;
    (void)LocationManager::shared().currentLocation();
}

}  // namespace app
