#pragma once

#include <array>
#include <memory>

namespace pf::ui {
class TabBarController;
class TabBarControllerDelegate;
class Window;
}  // namespace pf::ui

namespace app {

// The application's window and its root screen: four tabs on a phone, a split view elsewhere.
// The window starts with the root controller the main interface file would give it.
class ShellInterface {
public:
    // The storyboards of the tabs, in tab order.
    static constexpr std::array<const char*, 4> kTabStoryboards{"weather", "graphs", "maps", "more"};
    // The map player's storyboard, which the shell opens by name.
    static constexpr const char* kPlayerStoryboard = "rad-sat";

    ShellInterface() = delete;

    static std::shared_ptr<pf::ui::Window> makeWindow();
    // Answers the tab bar controller on a phone, none elsewhere.
    static std::shared_ptr<pf::ui::TabBarController> setupInterface(pf::ui::Window& window,
                                                                    std::weak_ptr<pf::ui::TabBarControllerDelegate> delegate);
};

}  // namespace app
