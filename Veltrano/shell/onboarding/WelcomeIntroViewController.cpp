/*
 * Fills the introduction's title and text with localized strings once the view has loaded; it sets
 * no skip title because its scene has no skip button.
 */
#include "Veltrano/shell/onboarding/WelcomeIntroViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/controls/Label.h"

namespace app {

void WelcomeIntroViewController::viewDidLoad() {
    const pf::Bundle& bundle = pf::Bundle::forDeliverable("Veltrano");
    if (auto* title = titleLabel()) title->setText(bundle.localizedString("WELCOME_INTRO_TITLE"));
    if (auto* desc = descLabel()) desc->setText(bundle.localizedString("WELCOME_INTRO_DESC"));
    styleContinueButton();
}

}  // namespace app
