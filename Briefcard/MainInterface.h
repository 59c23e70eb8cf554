#pragma once

#include <memory>

namespace briefcard {

class NotificationViewController;

// The extension's interface file: the title label at the top, the web view with the spinner over
// its middle, the footer label at the bottom; the web view's delegate is the controller. The
// shipped file connects all four references; a test may leave any unconnected.
class MainInterface {
public:
    static constexpr const char* kName = "MainInterface";

    struct Outlets {
        bool titleLabel = true;
        bool webView = true;
        bool footerLabel = true;
        bool activityView = true;
    };

    // The controller the notification host makes from the interface file.
    static std::shared_ptr<NotificationViewController> instantiate();
    static std::shared_ptr<NotificationViewController> instantiate(Outlets outlets);

    // Builds the views into `controller`'s view, at its current size, and connects them.
    static void load(NotificationViewController& controller, const Outlets& outlets);
};

}  // namespace briefcard
