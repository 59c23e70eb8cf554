#pragma once

#include <memory>
#include <string>

#include "platform/ui/controller/ViewController.h"
#include "platform/ui/presentation/PopoverPresentationControllerDelegate.h"

namespace pf::ui {
class Button;
class ImageView;
}  // namespace pf::ui

namespace app {

// The content of a small popover: a background picture, an icon, an action and "Cancel". It is
// its own popover's delegate and refuses to adapt, so it stays a popover on a phone too.
class OVActivityViewController : public pf::ui::ViewController, public pf::ui::PopoverPresentationControllerDelegate {
public:
    static constexpr const char* kSceneIdentifier = "activityViewController";
    static constexpr const char* kBackgroundImageName = "action_background_ios7";
    static constexpr double kWidth = 227;
    static constexpr double kHeight = 57;
    static constexpr double kIconCornerRadius = 10;

    // Registers the scene under its identifier in the storyboard `storyboardName`.
    static void registerScene(const std::string& storyboardName);

    const std::shared_ptr<pf::ui::ImageView>& background() const { return background_; }
    const std::shared_ptr<pf::ui::View>& icon() const { return icon_; }
    const std::shared_ptr<pf::ui::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<pf::ui::Button>& actionButton() const { return actionButton_; }

    void loadView() override;
    void viewDidLoad() override;
    unsigned supportedInterfaceOrientations() const override;
    std::optional<Style> adaptivePresentationStyle(pf::ui::PresentationController& controller,
                                                   const pf::ui::TraitCollection& traits) override;

private:
    std::shared_ptr<pf::ui::ImageView> background_;
    std::shared_ptr<pf::ui::View> icon_;
    std::shared_ptr<pf::ui::Button> cancelButton_;
    std::shared_ptr<pf::ui::Button> actionButton_;
};

}  // namespace app
