#pragma once

#include <memory>
#include <string>

#include "platform/ui/controller/ViewController.h"

namespace pf::ui {
class TextView;
}

namespace app {

// A small screen with one help text, shown by its caller as a popover next to the element the
// text explains. The caller sets the title and the text and does the presenting.
class SimpleHelpViewController : public pf::ui::ViewController {
public:
    static constexpr const char* kStoryboardIdentifier = "simpleHelpViewController";
    static constexpr double kPreferredWidth = 320;
    static constexpr double kPreferredHeight = 70;

    // Registers the scene under kStoryboardIdentifier in `storyboard` (the screen of a caller's
    // storyboard that shows help).
    static void registerScene(const std::string& storyboard);

    const std::string& helptext() const { return helptext_; }
    // Shown at once when the view is loaded, else when it loads.
    void setHelptext(const std::string& text);

    // The scene's text view; empty until the view loads.
    pf::ui::TextView* helptextView() const { return helptextView_.lock().get(); }
    void setHelptextView(std::weak_ptr<pf::ui::TextView> view) { helptextView_ = std::move(view); }

    void viewDidLoad() override;

private:
    std::string helptext_;
    std::weak_ptr<pf::ui::TextView> helptextView_;
};

}  // namespace app
