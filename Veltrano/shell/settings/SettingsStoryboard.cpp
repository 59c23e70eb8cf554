#include "Veltrano/shell/settings/SettingsStoryboard.h"

#include "Veltrano/shell/settings/ScreenClass.h"
#include "Veltrano/shell/settings/SettingsDVCWeatherUnits.h"
#include "Veltrano/shell/settings/SettingsPlaceholderViewController.h"
#include "Veltrano/shell/settings/SettingsRootViewController.h"
#include "Veltrano/shell/settings/SettingsViewConfig.h"
#include "platform/ui/storyboard/Storyboard.h"

namespace app {

using namespace pf::ui;

namespace {

constexpr const char* kStoryboard = SettingsRootViewController::kStoryboardName;

template <class T>
void registerItem(const char* className, const char* identifier) {
    Storyboard::registerScene<T>(kStoryboard, identifier);
    ScreenClass::registerClass<T>(className);
}

void registerPlaceholder(const char* item, const char* className) {
    const std::string identifier = SettingsViewConfig::nibForItem(item).value_or(className);
    Storyboard::registerScene<SettingsPlaceholderViewController>(
        kStoryboard, identifier, {.setUp = [item](SettingsPlaceholderViewController& screen, NibBuilder&) { screen.setItem(item); }});
    ScreenClass::registerClass(className, [item] {
        auto screen = std::make_shared<SettingsPlaceholderViewController>();
        screen->setItem(item);
        return std::static_pointer_cast<ViewController>(screen);
    });
}

}  // namespace

void SettingsStoryboard::registerStoryboard() {
    Storyboard::registerScene<SettingsRootViewController>(kStoryboard, SettingsRootViewController::kStoryboardIdentifier);
    Storyboard::setInitialScene(kStoryboard, SettingsRootViewController::kStoryboardIdentifier);
    registerItem<SettingsDVCWeatherUnits>("SettingsDVCWeatherUnits", SettingsDVCWeatherUnits::kStoryboardIdentifier);
    registerPlaceholder(SettingsViewConfig::kSettingsSectionItemAlerts, "SettingsDVAlertsViewController");
    registerPlaceholder(SettingsViewConfig::kSettingsSectionItemWindTheme, "WindThemeSettingsTableViewController");
}

}  // namespace app
