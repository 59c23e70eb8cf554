#pragma once

namespace pf::ui {
class ViewController;
}

namespace app {

// Told by a welcome page that it is done.
class WelcomeViewControllerDelegate {
public:
    virtual ~WelcomeViewControllerDelegate() = default;
    virtual void welcomePageDidFinish(pf::ui::ViewController& page) = 0;
};

}  // namespace app
