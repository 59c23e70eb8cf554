#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Veltrano/shell/neighbours/AppNeighbours.h"
#include "Veltrano/shell/onboarding/WelcomeViewControllerDelegate.h"
#include "platform/ui/controller/PageViewController.h"

namespace app {

// The welcome pages of a first start, one after the other in a page view that only their buttons
// move on (no data source, so no swipes): introduction, notification permission, location
// permission. The storyboard "welcome" holds them, this page view as its initial screen.
class WelcomeViewController : public pf::ui::PageViewController, public WelcomeViewControllerDelegate {
public:
    static constexpr const char* kStoryboardName = "welcome";
    static constexpr const char* kDidShowWelcomeScreenKey = "didShowWelcomeScreen";

    // Registers the storyboard "welcome" with the page view and its three pages.
    static void registerStoryboard();

    // Whether the pages are due: never shown, and at least one of the two permissions not asked
    // yet. Answers at once unless the notification settings must be asked, then on the main queue.
    static void shouldShowWelcomeScreenWithCompletionHandler(std::function<void(bool show)> completion);

    WelcomeViewController();

    const std::vector<std::shared_ptr<pf::ui::ViewController>>& cachedViewControllers() const { return pages_; }

    void viewDidLoad() override;
    void welcomePageDidFinish(pf::ui::ViewController& page) override;
    void finishWelcome();
    StatusBarStyle preferredStatusBarStyle() const override;
    unsigned supportedInterfaceOrientations() const override;

private:
    std::vector<std::shared_ptr<pf::ui::ViewController>> pages_;
};

// The application delegate's welcome test, answered by the welcome pages' own.
class WelcomeScreenTest : public WelcomeTest {
public:
    void shouldShowWelcomeScreenWithCompletionHandler(std::function<void(bool show)> completion) override {
        WelcomeViewController::shouldShowWelcomeScreenWithCompletionHandler(std::move(completion));
    }
};

}  // namespace app
