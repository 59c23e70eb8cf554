/*
 * Registers the wind settings screen in two ways: as a scene of the settings storyboard, and as a
 * screen class built from its nib.
 */
#include "Veltrano/wind/settings/WindSettingsScene.h"

#include <memory>

#include "Veltrano/shell/settings/ScreenClass.h"
#include "Veltrano/shell/settings/SettingsRootViewController.h"
#include "Veltrano/wind/settings/WindThemeSettingsTableViewController.h"

namespace app {

void WindSettingsScene::registerScene() {
    WindThemeSettingsTableViewController::registerScene(SettingsRootViewController::kStoryboardName);
    // The factory depends on the nib registered by the call above; fromNib gives null without it.
    ScreenClass::registerClass(WindThemeSettingsTableViewController::kIdentifier, [] {
        return std::static_pointer_cast<pf::ui::ViewController>(WindThemeSettingsTableViewController::fromNib());
    });
}

}  // namespace app
