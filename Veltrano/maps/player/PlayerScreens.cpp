/*
 * Registers the scenes of the player's storyboard and the nibs of the web page its help button
 * opens. The navigation scene is the initial one, and its set-up fills it with the player.
 */
#include "Veltrano/maps/player/PlayerScreens.h"

#include "Veltrano/maps/player/PlayerViewController.h"
#include "Veltrano/shell/web/OVWebViewController.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/storyboard/Storyboard.h"

namespace app {

using namespace pf::ui;

void PlayerScreens::registerInterface() {
    Storyboard::registerScene<PlayerViewController>(kStoryboard, PlayerViewController::kStoryboardIdentifier);
    Storyboard::registerScene<NavigationController>(
        kStoryboard, kNavigationIdentifier, {.setUp = [](NavigationController& navigation, NibBuilder& builder) {
            // The player is fetched by identifier from the builder's own storyboard, so its scene
            // must be registered under kStoryboard too.
            navigation.setViewControllers({builder.storyboard()->instantiateViewControllerWithIdentifier(
                PlayerViewController::kStoryboardIdentifier)});
        }});
    Storyboard::setInitialScene(kStoryboard, kNavigationIdentifier);
    // The help button opens its page in the modal web page's nib.
    OVWebViewController::registerNibs();
}

}  // namespace app
