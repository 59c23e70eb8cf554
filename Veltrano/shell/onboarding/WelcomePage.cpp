/*
 * Holds what the welcome pages have in common. The scene that builds a page hands over its views,
 * which are kept weakly because the view tree owns them, and the styling helpers accept a missing
 * button. finish passes control to the delegate, which chooses the next page.
 */
#include "Veltrano/shell/onboarding/WelcomePage.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/layer/Layer.h"

namespace app {

void WelcomePage::setOutlets(std::weak_ptr<pf::ui::ImageView> image, std::weak_ptr<pf::ui::Label> title,
                             std::weak_ptr<pf::ui::Label> desc, std::weak_ptr<pf::ui::Button> next,
                             std::weak_ptr<pf::ui::Button> skip) {
    imageView_ = std::move(image);
    titleLabel_ = std::move(title);
    descLabel_ = std::move(desc);
    nextButton_ = std::move(next);
    skipButton_ = std::move(skip);
}

void WelcomePage::styleContinueButton() {
    // This plain pointer lasts only as long as the view tree holds the button, so it must not be
    // stored.
    pf::ui::Button* button = nextButton();
    if (!button) return;
    button->setTitle(pf::Bundle::forDeliverable("Veltrano").localizedString("Continue"), pf::ui::Control::Normal);
    button->layer().setBorderWidth(kButtonBorderWidth);
    button->layer().setBorderColor(button->tintColor());
    button->layer().setCornerRadius(kButtonCornerRadius);
}

void WelcomePage::setSkipTitle() {
    if (pf::ui::Button* skip = skipButton())
        skip->setTitle(pf::Bundle::forDeliverable("Veltrano").localizedString("Skip"), pf::ui::Control::Normal);
}

void WelcomePage::finish() {
    // A prompt's late answer, a Skip during a prompt or a second Continue must not turn a page
    // the user has already left.
    if (finished_) return;
    // Set before the delegate is called, so a finish arriving from inside that call returns early.
    finished_ = true;
    if (auto target = delegate()) target->welcomePageDidFinish(*this);
}

}  // namespace app
