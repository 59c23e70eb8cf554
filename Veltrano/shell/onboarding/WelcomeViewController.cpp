/*
 * Decides whether the first-start pages are due, builds their scenes and leads the user through
 * them. registerStoryboard must have run before the storyboard is used, since viewDidLoad makes
 * the pages by identifier from the storyboard this controller came from. Each page reports back
 * through welcomePageDidFinish, which shows the next one or, after the last, dismisses the whole
 * controller. The pages live in pages_ and refer to this controller only weakly.
 */
#include "Veltrano/shell/onboarding/WelcomeViewController.h"

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/onboarding/LocationPermissionViewController.h"
#include "Veltrano/shell/onboarding/NotificationPermissionViewController.h"
#include "Veltrano/shell/onboarding/WelcomeIntroViewController.h"
#include "Veltrano/shell/onboarding/WelcomePageImages.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/text/Font.h"
#include "platform/location/LocationManager.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/storyboard/Storyboard.h"

namespace app {

using namespace pf::ui;

namespace {

// The order here is the order shown, and finishing the last entry closes the welcome pages.
constexpr const char* kPageIdentifiers[] = {WelcomeIntroViewController::kStoryboardIdentifier,
                                            NotificationPermissionViewController::kStoryboardIdentifier,
                                            LocationPermissionViewController::kStoryboardIdentifier};

std::shared_ptr<Label> label(NibBuilder& builder, View& root, const pf::Rect& frame, double size,
                             pf::Font::Weight weight, const pf::Color& colour) {
    auto made = builder.make<Label>(frame);
    made->setFont(pf::Font::systemFontOfSize(size, weight));
    made->setTextColor(colour);
    made->setTextAlignment(pf::TextAlignment::Center);
    // Zero lifts the line limit, so longer translations wrap within the frame.
    made->setNumberOfLines(0);
    made->setAutoresizingMask(View::FlexibleWidth);
    root.addSubview(made);
    return made;
}

// One page's scene: a picture, the title, the text and the buttons, down the middle.
using Picture = std::shared_ptr<const pf::Image> (*)();

// Registers one page type's scene. `dark` picks the colours of the background, disc, text and
// continue button together, `withSkip` decides whether a skip button exists at all, and a null
// `picture` leaves the disc plain.
template <class Page>
void registerPage(bool dark, bool withSkip, Picture picture = nullptr) {
    Storyboard::registerScene<Page>(
        WelcomeViewController::kStoryboardName, Page::kStoryboardIdentifier,
        {.view = [dark, withSkip, picture](Page& page, View& root, NibBuilder& builder) {
            // Frames are computed from the root's size at build time, and the autoresizing masks
            // adapt them later. With a width of 400 the disc spans 140 to 260, the texts 30 to 370
            // and the buttons 40 to 360.
            const double width = root.bounds().width;
            const pf::Color text = dark ? pf::Color::whiteColor() : pf::Color::colorWithWhite(0.15);
            root.setBackgroundColor(dark ? Colors::background() : pf::Color::whiteColor());
            auto image = builder.make<ImageView>(pf::Rect{width / 2 - 60, 110, 120, 120});
            image->setBackgroundColor(dark ? Colors::ovYellow() : Colors::background());
            // Half of the 120 side, which turns the square into a circle.
            image->layer().setCornerRadius(60);
            if (picture) image->setImage(picture());
            image->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
            root.addSubview(image);
            auto title = label(builder, root, {30, 270, width - 60, 36}, 26, pf::Font::Weight::Bold, text);
            auto desc = label(builder, root, {30, 320, width - 60, 140}, 16, pf::Font::Weight::Regular, text);
            // Buttons are placed from the bottom edge, and the flexible top margin keeps them
            // there. With a height of 800 this one covers 650 to 696 and Skip 706 to 746, leaving
            // 54 below.
            auto next = builder.make<Button>(pf::Rect{40, root.bounds().height - 150, width - 80, 46});
            next->setTintColor(dark ? pf::Color::whiteColor() : Colors::background());
            next->setTitleColor(dark ? pf::Color::whiteColor() : Colors::background());
            next->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
            root.addSubview(next);
            // The page is captured by reference, so the button must not be used after its page is
            // gone; a shared pointer here would make page and button keep each other alive.
            next->addTarget(Control::TouchUpInside, [&page](Control&, const Event*) { page.nextButtonPressed(); });
            // Stays null without a skip button; the page's outlet is then empty, which its helpers
            // check for.
            std::shared_ptr<Button> skip;
            if (withSkip) {
                skip = builder.make<Button>(pf::Rect{40, root.bounds().height - 94, width - 80, 40});
                skip->setTitleColor(pf::Color::colorWithWhite(0.45));
                skip->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
                root.addSubview(skip);
                skip->addTarget(Control::TouchUpInside, [&page](Control&, const Event*) { page.skipButtonPressed(); });
            }
            page.setOutlets(image, title, desc, next, skip);
        }});
}

}  // namespace

// The pages are registered under the same storyboard name as the page view, because viewDidLoad
// looks them up in its own storyboard.
void WelcomeViewController::registerStoryboard() {
    Storyboard::registerScene<WelcomeViewController>(kStoryboardName, "WelcomeViewController");
    Storyboard::setInitialScene(kStoryboardName, "WelcomeViewController");
    registerPage<WelcomeIntroViewController>(true, false);
    registerPage<NotificationPermissionViewController>(false, true, WelcomePageImages::notifications);
    registerPage<LocationPermissionViewController>(false, true, WelcomePageImages::location);
}

// The stored flag wins over both permissions. After that an open location question alone is enough
// for true, and only otherwise are the notification settings fetched: location denied with
// notifications undetermined gives true, both answered gives false. Callers must cope with the
// completion running before this returns as well as later.
void WelcomeViewController::shouldShowWelcomeScreenWithCompletionHandler(std::function<void(bool show)> completion) {
    if (pf::UserDefaults::standardUserDefaults().boolForKey(kDidShowWelcomeScreenKey)) {
        completion(false);
        return;
    }
    if (pf::LocationManager::authorizationStatus() == pf::LocationAuthorizationStatus::NotDetermined) {
        completion(true);
        return;
    }
    pf::UserNotificationCenter::current().getNotificationSettings(
        [completion = std::move(completion)](pf::NotificationSettings settings) {
            const bool undetermined =
                settings.authorizationStatus == pf::NotificationSettings::AuthorizationStatus::NotDetermined;
            pf::DispatchQueue::main().async([completion, undetermined] { completion(undetermined); });
        });
}

WelcomeViewController::WelcomeViewController() : PageViewController(TransitionStyle::Scroll) {}

void WelcomeViewController::viewDidLoad() {
    PageViewController::viewDidLoad();
    // Stored before any page shows, so an interrupted onboarding is not shown again.
    pf::UserDefaults::standardUserDefaults().setBool(true, kDidShowWelcomeScreenKey);
    view().setBackgroundColor(pf::Color::whiteColor());

    std::vector<std::shared_ptr<ViewController>> pages;
    for (const char* identifier : kPageIdentifiers) {
        // Without a storyboard, as when the controller was constructed directly, the page is null
        // and the failure path below closes the welcome pages.
        std::shared_ptr<ViewController> page = storyboard() ? storyboard()->instantiateViewControllerWithIdentifier(identifier) : nullptr;
        auto welcome = std::dynamic_pointer_cast<WelcomePage>(page);
        if (!welcome) {
            pf::Log::write(std::string("welcome: no page \"") + identifier + "\"; the welcome pages close");
            // pages_ is filled only after the loop succeeds, so no half-built sequence can be
            // shown.
            pages_.clear();
            std::weak_ptr<ViewController> weak = weak_from_this();
            // The view is still loading here and its presentation may not be complete, so the
            // dismissal waits for a later turn of the main queue. The weak pointer lets the
            // controller go away first.
            pf::DispatchQueue::main().async([weak] {
                if (auto self = std::dynamic_pointer_cast<WelcomeViewController>(weak.lock())) self->finishWelcome();
            });
            return;
        }
        welcome->setDelegate(std::dynamic_pointer_cast<WelcomeViewController>(shared_from_this()));
        pages.push_back(page);
    }
    pages_ = pages;
    // Every identifier has produced a page by now, so front() has an element to return.
    setViewControllers({pages_.front()}, NavigationDirection::Forward, false);
}

void WelcomeViewController::welcomePageDidFinish(ViewController& page) {
    // Pages are matched by address, and one not in the list is ignored. Of three pages, the one at
    // index 1 leads to index 2, while index 2 closes the welcome pages because 2 + 1 equals the
    // size.
    std::size_t index = 0;
    while (index < pages_.size() && pages_[index].get() != &page) ++index;
    if (index == pages_.size()) return;
    if (index + 1 == pages_.size()) {
        finishWelcome();
        return;
    }
    setViewControllers({pages_[index + 1]}, NavigationDirection::Forward, true);
    // Asked for after the page change because preferredStatusBarStyle takes its answer from the
    // page now shown: the introduction wants light content, and the next page may not.
    setNeedsStatusBarAppearanceUpdate();
}

void WelcomeViewController::finishWelcome() { dismissViewController(true); }

ViewController::StatusBarStyle WelcomeViewController::preferredStatusBarStyle() const {
    // The list is empty until viewDidLoad has set the first page, and stays so when a page could
    // not be made.
    const auto& current = viewControllers();
    return current.empty() ? StatusBarStyle::Default : current.front()->preferredStatusBarStyle();
}

// The scenes need height: texts are placed from the top and buttons from the bottom, so at a
// height of 400 the continue button, from 250 to 296, would cover part of the title, which starts
// at 270.
unsigned WelcomeViewController::supportedInterfaceOrientations() const { return InterfaceOrientationMaskPortrait; }

}  // namespace app
