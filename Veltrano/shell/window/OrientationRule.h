#pragma once

namespace pf::ui {
class TabBarController;
}

namespace app {

// Which orientations the interface may take: every one off a phone; on a phone the screen in
// front decides, a presented one before the selected tab.
class OrientationRule {
public:
    OrientationRule() = delete;

    static unsigned supportedInterfaceOrientations(const pf::ui::TabBarController* tabBarController);
};

}  // namespace app
