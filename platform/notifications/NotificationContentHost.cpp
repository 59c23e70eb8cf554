/*
 * Takes a notification content extension through one presentation. The inputs are checked first,
 * then the controller is made, its view loaded under a temporary screen width, sized and laid out,
 * and last the notification is delivered and the main run loop drained. Each failed check returns
 * before the view is loaded.
 */
#include "platform/notifications/NotificationContentHost.h"

#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/notifications/NotificationContentExtension.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/View.h"

namespace pf {

namespace {

Error refusal(const std::string& reason) {
    return Error::withDescription(NotificationContentHost::kErrorDomain, 1, reason);
}

// The notification area spans the screen: the view loads at the screen's width, which is put
// back afterwards.
class ScreenWidth {
public:
    // The old bounds are saved before they are replaced: on a 390 by 844 screen, a width of 320
    // makes the view load at 320 by 844.
    explicit ScreenWidth(double width) : saved_(ui::Screen::mainScreen().bounds()) {
        ui::Screen::mainScreen().setBounds({0, 0, width, saved_.height});
    }
    ~ScreenWidth() { ui::Screen::mainScreen().setBounds(saved_); }
    ScreenWidth(const ScreenWidth&) = delete;
    ScreenWidth& operator=(const ScreenWidth&) = delete;

private:
    Rect saved_;
};

}  // namespace

std::optional<NotificationContentHost::Presentation> NotificationContentHost::present(const Factory& factory, double width,
                                                                                      const UserNotification& notification,
                                                                                      Error* error) {
    auto fail = [error](const std::string& reason) -> std::optional<Presentation> {
        if (error) *error = refusal(reason);
        return std::nullopt;
    };
    if (!RunLoop::isMainThread()) return fail("content extensions are shown on the main thread");
    // A NaN compares false with zero, so isfinite is what turns it away.
    if (!std::isfinite(width) || width <= 0) return fail("a notification area is a positive width");
    auto controller = factory ? factory() : nullptr;
    if (!controller) return fail("the interface file made no view controller");
    auto* extension = dynamic_cast<NotificationContentExtension*>(controller.get());
    if (!extension) return fail("the view controller is no notification content extension");
    {
        // The block ends right after the load, so the screen is restored before layout and
        // delivery, and also if loading throws.
        ScreenWidth screen(width);
        controller->loadViewIfNeeded();
    }
    Presentation presentation{controller, controller->preferredContentSize()};
    // The area takes the size the controller asked for, when it asked for one.
    const Size asked = presentation.preferredContentSize;
    // Both sides must be positive: an asked size of 320 by 0 leaves the loaded frame alone, yet is
    // still returned in the presentation.
    if (asked.width > 0 && asked.height > 0) controller->view().setFrame({0, 0, asked.width, asked.height});
    controller->view().layoutIfNeeded();
    extension->didReceiveNotification(notification);
    RunLoop::main().runUntilIdle();
    return presentation;
}

}  // namespace pf
