#include "Veltrano/maps/screen/MapScreens.h"

#include "Veltrano/maps/screen/OVMapViewController.h"
#include "Veltrano/shell/interface/OVActivityViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/bars/TabBarItem.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/view/Device.h"

namespace app {

using namespace pf::ui;

void MapScreens::registerInterface() {
    Storyboard::registerScene<OVMapViewController>(
        kStoryboard, OVMapViewController::kStoryboardIdentifier,
        {.setUp = [](OVMapViewController& screen, NibBuilder&) {
            // A phone's scene carries the narrow set of buttons; wider screens lay theirs out on load.
            if (Device::currentDevice().userInterfaceIdiom() == Device::UserInterfaceIdiom::Phone)
                screen.setupRightNavItemForSmallScreen();
        }});
    OVActivityViewController::registerScene(kStoryboard);
    Storyboard::registerScene<NavigationController>(
        kStoryboard, kNavigationIdentifier, {.setUp = [](NavigationController& navigation, NibBuilder& builder) {
            navigation.setViewControllers(
                {builder.storyboard()->instantiateViewControllerWithIdentifier(OVMapViewController::kStoryboardIdentifier)});
            navigation.tabBarItem().setTitle(pf::Bundle::forDeliverable("Veltrano").localizedString("Maps"));
        }});
    Storyboard::setInitialScene(kStoryboard, kNavigationIdentifier);
}

}  // namespace app
