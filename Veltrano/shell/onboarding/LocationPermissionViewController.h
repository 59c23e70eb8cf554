#pragma once

#include <memory>

#include "Veltrano/shell/onboarding/WelcomePage.h"
#include "platform/location/LocationManagerDelegate.h"

namespace pf {
class LocationManager;
}

namespace app {

// The last welcome page: asks for permission to use the device location with a location manager
// of its own, then ends the welcome pages; with access allowed it reads the shared location
// wrapper's fix, which starts updates when the fix is missing or old.
class LocationPermissionViewController : public WelcomePage, public pf::LocationManagerDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = "locationPermissionVC";

    LocationPermissionViewController();
    ~LocationPermissionViewController() override;

    pf::LocationManager& cm() const { return *cm_; }
    void viewDidLoad() override;
    void nextButtonPressed() override;
    void skipButtonPressed() override { leave(); }
    void didChangeAuthorization(pf::LocationManager& manager, pf::LocationAuthorizationStatus status) override;

private:
    void leave();

    std::shared_ptr<pf::LocationManager> cm_;
};

}  // namespace app
