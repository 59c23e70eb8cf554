#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Error.h"
#include "platform/graphics/Size.h"
#include "platform/services/UserNotification.h"

namespace pf::ui {
class ViewController;
}

namespace pf {

// Shows an expanded notification through a content extension, as the system's notification host
// does, on the main thread: the extension's view controller comes from its interface file's
// factory, its view loads at the width of the notification area, then the notification is
// delivered to it.
class NotificationContentHost {
public:
    static constexpr const char* kErrorDomain = "pf.NotificationContentHost";
    using Factory = std::function<std::shared_ptr<ui::ViewController>()>;

    struct Presentation {
        std::shared_ptr<ui::ViewController> controller;
        Size preferredContentSize;  // what the controller asked for once its view loaded
    };

    // None, with `error` set, when called off the main thread, the factory makes nothing or a
    // controller that is no content extension, or the width is no positive size.
    static std::optional<Presentation> present(const Factory& factory, double width, const UserNotification& notification,
                                               Error* error = nullptr);
};

}  // namespace pf
