#pragma once

#include <filesystem>
#include <functional>
#include <memory>

namespace pf::ui {
class Screen;
class ViewController;
class Window;
}  // namespace pf::ui

namespace host {

class PictureWriter;

// A phone's window for the demo's screens, one at a time: shown, settled, waited on and written.
class HostPhone {
public:
    explicit HostPhone(PictureWriter& pictures);
    ~HostPhone();

    pf::ui::Window& window() const { return *window_; }
    void show(std::shared_ptr<pf::ui::ViewController> root);
    void settle();
    // Settles until `done` holds, for at most `seconds` of real time.
    bool waitFor(const std::function<bool()>& done, double seconds);
    bool write(const std::filesystem::path& file);

private:
    std::shared_ptr<pf::ui::Screen> screen_;
    std::shared_ptr<pf::ui::Window> window_;
    PictureWriter& pictures_;
};

}  // namespace host
