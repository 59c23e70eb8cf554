#include "tools/host/HostPhone.h"

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"

namespace host {

HostPhone::HostPhone()
    : screen_(std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, 375, 667}, 2, pf::EdgeInsets{20, 0, 0, 0})),
      window_(std::make_shared<pf::ui::Window>(screen_)) {}

HostPhone::~HostPhone() { window_->setRootViewController(nullptr); }

void HostPhone::show(std::shared_ptr<pf::ui::ViewController> root) {
    window_->setRootViewController(std::move(root));
    window_->makeKeyAndVisible();
    settle();
}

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
    const auto picture = pf::ui::snapshot(*window_, 2);
    return picture && !picture->writePNG(file);
}

}  // namespace host
