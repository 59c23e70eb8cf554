#pragma once

#include <functional>

namespace pf::ui {

class NibBuilder;
class View;

// The code of one storyboard scene whose controller is a `T`.
template <class T>
struct StoryboardScene {
    // When the controller is made: its own settings and what it holds from the start (a
    // navigation controller's root screen, a tab bar's screens) — the builder's storyboard makes
    // the other scenes.
    std::function<void(T& controller, NibBuilder& builder)> setUp{};
    // When its view loads: the views under the controller's view (made by its own loadView), its
    // outlets into them, their prototype and static cells.
    std::function<void(T& controller, View& view, NibBuilder& builder)> view{};
};

}  // namespace pf::ui
