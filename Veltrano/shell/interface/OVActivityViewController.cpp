/*
 * Builds the popover's content in code at a fixed 227 by 57 points and offers it as a storyboard
 * scene. loadView creates the subviews and wires "Cancel"; viewDidLoad then fills in the picture,
 * the icon's corners and the "Cancel" title, so it relies on the members loadView has set. The
 * action button gets its title here, and actionButton() hands it out to other code.
 */
#include "Veltrano/shell/interface/OVActivityViewController.h"

#include "Veltrano/shell/appearance/Colors.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/storyboard/InterfaceRegistry.h"
#include "platform/ui/storyboard/StoryboardDefinition.h"
#include "platform/ui/view/Device.h"

namespace app {
namespace {

const pf::Bundle& applicationBundle() { return pf::Bundle::forDeliverable("Veltrano"); }

constexpr double kIconSide = 41;
constexpr double kMargin = 8;
constexpr double kCancelWidth = 70;

}  // namespace

void OVActivityViewController::registerScene(const std::string& storyboardName) {
    // The factory ignores the storyboard it is given and makes a new controller for each
    // instantiation.
    pf::ui::InterfaceRegistry::shared().storyboard(storyboardName).setScene(
        kSceneIdentifier, [](const std::shared_ptr<pf::ui::Storyboard>&) { return std::make_shared<OVActivityViewController>(); });
}

// The scene's layout: the picture across the whole popover, the icon and the action on the left,
// "Cancel" on the right.
void OVActivityViewController::loadView() {
    auto root = std::make_shared<pf::ui::View>(pf::Rect{0, 0, kWidth, kHeight});
    background_ = std::make_shared<pf::ui::ImageView>(root->bounds());
    // Only the picture stretches with the root view; the other subviews get fixed frames.
    background_->setAutoresizingMask(pf::ui::View::FlexibleWidth | pf::ui::View::FlexibleHeight);
    root->addSubview(background_);
    // The icon is centred by height: (57 - 41) / 2 leaves 8 points above and below, the same as
    // the left margin.
    icon_ = std::make_shared<pf::ui::View>(pf::Rect{kMargin, (kHeight - kIconSide) / 2, kIconSide, kIconSide});
    icon_->setBackgroundColor(Colors::daytime());
    // A ringed globe stands for the application the action opens.
    auto globe = std::make_shared<pf::ui::View>(pf::Rect{9, 9, kIconSide - 18, kIconSide - 18});
    // The globe's side is 41 - 18 = 23 points, so a radius of 11.5 turns the square into a circle.
    globe->layer().setCornerRadius((kIconSide - 18) / 2);
    globe->layer().setBorderWidth(2);
    globe->layer().setBorderColor(pf::Color::whiteColor());
    icon_->addSubview(globe);
    root->addSubview(icon_);
    // The action is 227 - 16 - 70 = 141 points wide and ends at x 149, just where "Cancel" begins.
    // It is added after the icon and lies over it, so a touch on the icon reaches the action too.
    actionButton_ = std::make_shared<pf::ui::Button>(
        pf::Rect{kMargin, 0, kWidth - 2 * kMargin - kCancelWidth, kHeight}, pf::ui::Button::Type::System);
    actionButton_->setTitle(applicationBundle().localizedString("Open"));
    actionButton_->setTitleColor(pf::Color::whiteColor());
    // The left inset of 41 + 8 = 49 points starts the title's area at x 57, clear of the icon.
    actionButton_->setContentEdgeInsets({0, kIconSide + kMargin, 0, 0});
    root->addSubview(actionButton_);
    cancelButton_ = std::make_shared<pf::ui::Button>(pf::Rect{kWidth - kMargin - kCancelWidth, 0, kCancelWidth, kHeight},
                                                     pf::ui::Button::Type::System);
    cancelButton_->setTitleColor(Colors::tint());
    // The handler holds a plain this: a shared pointer to the controller, kept inside a button the
    // controller owns, would be a cycle that never frees either.
    cancelButton_->addTarget(pf::ui::Control::TouchUpInside, [this](pf::ui::Control&, const pf::ui::Event*) { dismissViewController(true); });
    root->addSubview(cancelButton_);
    setView(root);
}

void OVActivityViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setPreferredContentSize({kWidth, kHeight});
    background_->setImageNamed(kBackgroundImageName, applicationBundle());
    icon_->layer().setMasksToBounds(true);
    icon_->layer().setCornerRadius(kIconCornerRadius);
    cancelButton_->setTitle(applicationBundle().localizedString("Cancel"), pf::ui::Control::Normal);
}

unsigned OVActivityViewController::supportedInterfaceOrientations() const {
    // A tablet may turn the popover to every orientation, other devices keep it in portrait.
    const bool tablet = pf::ui::Device::currentDevice().userInterfaceIdiom() == pf::ui::Device::UserInterfaceIdiom::Pad;
    return tablet ? pf::ui::InterfaceOrientationMaskAll : pf::ui::InterfaceOrientationMaskPortrait;
}

std::optional<OVActivityViewController::Style> OVActivityViewController::adaptivePresentationStyle(
    pf::ui::PresentationController& controller, const pf::ui::TraitCollection& traits) {
    (void)controller, (void)traits;
    return Style::None;
}

}  // namespace app
