#pragma once

#include <optional>

namespace pf::ui {

class TabBarController;
class ViewController;

// Hears the user choose a tab: whether to allow it (nullopt: yes), and the choice made.
class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual std::optional<bool> shouldSelectViewController(TabBarController& tabs, ViewController& controller) {
        (void)tabs, (void)controller;
        return std::nullopt;
    }
    virtual void didSelectViewController(TabBarController& tabs, ViewController& controller) {
        (void)tabs, (void)controller;
    }
};

}  // namespace pf::ui
