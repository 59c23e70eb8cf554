#pragma once

#include "Veltrano/shell/onboarding/WelcomePage.h"

namespace app {

// The first welcome page: the application's logo, its title and a short introduction.
class WelcomeIntroViewController : public WelcomePage {
public:
    static constexpr const char* kStoryboardIdentifier = "welcomeIntroVC";

    void viewDidLoad() override;
    void nextButtonPressed() override { finish(); }
    StatusBarStyle preferredStatusBarStyle() const override { return StatusBarStyle::LightContent; }
};

}  // namespace app
