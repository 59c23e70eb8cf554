/*
 * Drives one window: a root controller is put in, pending work and layout are run through, and the
 * window goes to the picture writer.
 */
#include "tools/host/HostPhone.h"

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "tools/host/PictureWriter.h"

namespace host {

HostPhone::HostPhone(PictureWriter& pictures)
    : screen_(std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, 375, 667}, 2, pf::EdgeInsets{20, 0, 0, 0})),
      window_(std::make_shared<pf::ui::Window>(screen_)),
      pictures_(pictures) {}

// Takes the controller out first, as others may still share the window.
HostPhone::~HostPhone() { window_->setRootViewController(nullptr); }

void HostPhone::show(std::shared_ptr<pf::ui::ViewController> root) {
    window_->setRootViewController(std::move(root));
    window_->makeKeyAndVisible();
    settle();
}

// Run loop work can ask for layout and layout can queue work, so they alternate, for three rounds
// at most.
void HostPhone::settle() {
    for (int i = 0; i < 3; ++i) {
        pf::RunLoop::main().runUntilIdle();
        window_->layoutIfNeeded();
    }
}

bool HostPhone::waitFor(const std::function<bool()>& done, double seconds) {
    return pf::RunLoop::main().runUntil(
        [&] {
            settle();
            return done();
        },
        seconds);
}

bool HostPhone::write(const std::filesystem::path& file) {
    settle();
    // An error tests as true, so its negation means success.
    return !pictures_.writeSnapshot(*window_, 2, file);
}

}  // namespace host
