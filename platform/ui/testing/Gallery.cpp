/*
 * Renders a view to a picture in the folder, either as a PNG or through the sink. The controller
 * overload stages its screen in a temporary window, lets it settle and hands that window to the
 * view overload. Meanwhile it changes the shared current device's idiom and drives the main run
 * loop, so other code using either is affected during the call.
 */
#include "platform/ui/testing/Gallery.h"

#include <system_error>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"

namespace pf::ui::testing {

Error Gallery::write(View& view, const std::string& name, double scale) const {
    // With an error code, a folder that cannot be made becomes a returned Error instead of an
    // exception.
    std::error_code failure;
    std::filesystem::create_directories(folder_, failure);
    if (failure) return Error::withDescription("GalleryErrorDomain", 1, "cannot make " + folder_.string());
    const std::filesystem::path file = folder_ / (name + ".png");
    if (!sink_) return writeSnapshotPNG(view, scale, file);
    Error error;
    const std::optional<Image> picture = snapshot(view, scale, &error);
    if (!picture) return error;
    return sink_(*picture, file);
}

Error Gallery::write(const std::shared_ptr<ViewController>& controller, const std::string& name, Device device,
                     const std::function<void(Window&)>& prepare) const {
    constexpr const char* kDomain = "GalleryErrorDomain";
    if (!controller) return Error::withDescription(kDomain, 2, "no screen to write");
    // A controller whose view is loaded but in no window is still accepted.
    if (controller->parentViewController() || (controller->isViewLoaded() && controller->view().window())) {
        return Error::withDescription(kDomain, 3, controller->description() + " is on screen elsewhere");
    }
    const bool tablet = device == Device::Tablet;
    ::pf::ui::Device& current = ::pf::ui::Device::currentDevice();
    // The idiom is switched before the window exists, so a view loaded for it already sees the
    // chosen device.
    const auto idiom = current.userInterfaceIdiom();
    current.setUserInterfaceIdiom(tablet ? ::pf::ui::Device::UserInterfaceIdiom::Pad
                                         : ::pf::ui::Device::UserInterfaceIdiom::Phone);
    auto screen = std::make_shared<Screen>(tablet ? Rect{0, 0, 768, 1024} : Rect{0, 0, 375, 667}, 2,
                                           EdgeInsets{20, 0, 0, 0});
    auto window = std::make_shared<Window>(screen);
    window->setBackgroundColor(Color::whiteColor());
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    RunLoop::main().runUntilIdle();
    window->layoutIfNeeded();
    if (prepare) prepare(*window);
    // Loop work can invalidate layout and layout can queue more work, so the two alternate, with a
    // fixed bound in case they never settle.
    for (int pass = 0; pass < 3; ++pass) {
        RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
    }
    Error written = write(*window, name, screen->scale());
    // The result is held until the controller is released and the idiom restored, so a failed
    // write is cleaned up after as well.
    window->setRootViewController(nullptr);
    current.setUserInterfaceIdiom(idiom);
    return written;
}

}  // namespace pf::ui::testing
