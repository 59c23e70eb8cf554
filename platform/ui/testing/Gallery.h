#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Error.h"

namespace pf {
class Image;
}

namespace pf::ui {
class View;
class ViewController;
class Window;
}

namespace pf::ui::testing {

// Screens and views as PNG files for people to look at: "<folder>/<name>.png", the folder made
// when missing.
class Gallery {
public:
    // The devices screens are shown on: a phone of 375 × 667 points and a tablet of 768 × 1024,
    // both at scale 2 with a 20-point status bar.
    enum class Device { Phone, Tablet };

    // What a picture is given to: by default it is written at once, as PNG.
    using Sink = std::function<Error(const Image& picture, const std::filesystem::path& file)>;

    explicit Gallery(std::filesystem::path folder, Sink sink = {})
        : folder_(std::move(folder)), sink_(std::move(sink)) {}

    const std::filesystem::path& folder() const { return folder_; }
    // The snapshot of `view` at `scale`; an empty error on success.
    Error write(View& view, const std::string& name, double scale = 2) const;
    // The screen of `controller` as the device shows it: laid out in a window of the device's
    // screen, `prepare` run on it (to present an alert, open a popover…), the main loop run until
    // idle, then written. The controller leaves the window afterwards; one already in a window or
    // inside a container is refused.
    Error write(const std::shared_ptr<ViewController>& controller, const std::string& name, Device device,
                const std::function<void(Window&)>& prepare = {}) const;

private:
    std::filesystem::path folder_;
    Sink sink_;
};

}  // namespace pf::ui::testing
