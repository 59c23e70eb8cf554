/*
 * Holds the tables that tie each settings item to its label, screen class and storyboard
 * identifier, and the row lists of the two sections. The item string is the key throughout, and
 * newVCConfigForSettingsItemAtIndex joins the tables for one row. System items have a label only,
 * as they are shown with switches and open no screen. A new item with a screen needs an entry in
 * all three tables and a place in the row lists.
 */
#include "Veltrano/shell/settings/SettingsViewConfig.h"

#include "Veltrano/shell/settings/ScreenClass.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/ui/view/Device.h"

namespace app {

namespace {

using C = SettingsViewConfig;

std::string localized(const char* key) { return pf::Bundle::forDeliverable("Veltrano").localizedString(key); }

bool isTablet() {
    return pf::ui::Device::currentDevice().userInterfaceIdiom() == pf::ui::Device::UserInterfaceIdiom::Pad;
}

std::optional<std::string> lookUp(const C::Table& table, const std::string& item) {
    auto found = table.find(item);
    if (found == table.end()) return std::nullopt;
    return found->second;
}

// The map preview has two entries because one item opens the layer screen and the other is the
// switch. The former adds the word for layers in brackets, which tells the two rows apart.
C::Table makeLabels() {
    return {
        {C::kSettingsSectionItemUnits, localized("Weather Units")},
        {C::kSettingsSectionItemImages, localized("Image Settings")},
        {C::kSettingsSectionItemAlerts, localized("Alert Settings")},
        {C::kSettingsSectionItemWindTheme, localized("Wind Theme")},
        {C::kSettingsSectionItemMapPreview, pf::format("%@ (%@)", localized("MAP_PREVIEW_TITLE"), localized("Layers"))},
        {C::kSystemSectionItemMapPreview, localized("MAP_PREVIEW_TITLE")},
        {C::kSystemSectionItemLocalWeather, localized("My Location")},
        {C::kSystemSectionItemSensorData, localized("Sensor Data")},
        {C::kSystemSectionItemNotificationCenter, localized("Notification Center")},
        {C::kSystemSectionItemParallax, localized("Parallax Effect")},
        {C::kSystemSectionItemAppAnalytics, localized("App Analytics")},
    };
}

}  // namespace

const C::Table& SettingsViewConfig::itemLabels() {
    // Built on the first call and then kept, so the item labels stay as they were localized at
    // that moment, while the section labels are looked up on every call.
    static const Table labels = makeLabels();
    return labels;
}

std::optional<std::string> SettingsViewConfig::labelForItem(const std::string& item) { return lookUp(itemLabels(), item); }

// The values have to match the names under which the classes are registered with ScreenClass; the
// compiler does not notice a difference.
C::Table SettingsViewConfig::itemClasses() {
    return {
        {kSettingsSectionItemUnits, "SettingsDVCWeatherUnits"},
        {kSettingsSectionItemImages, "SettingsDVCImages"},
        {kSettingsSectionItemAlerts, "SettingsDVAlertsViewController"},
        {kSettingsSectionItemWindTheme, "WindThemeSettingsTableViewController"},
        {kSettingsSectionItemMapPreview, "SettingsDVMapTileViewController"},
    };
}

std::shared_ptr<const ScreenClass> SettingsViewConfig::classForItem(const std::string& item) {
    const std::optional<std::string> name = lookUp(itemClasses(), item);
    // An item without a class entry, such as any System item, gives null and no lookup by name
    // takes place.
    return name ? ScreenClass::named(*name) : nullptr;
}

// The root controller passes these strings to the storyboard as identifiers, so they have to equal
// those the scenes are registered under. They mostly differ from the class names above.
C::Table SettingsViewConfig::itemNibs() {
    return {
        {kSettingsSectionItemUnits, "SettingsDVWeatherUnits"},
        {kSettingsSectionItemImages, "SettingsDVImages"},
        {kSettingsSectionItemAlerts, "SettingsDVAlerts"},
        {kSettingsSectionItemWindTheme, "WindThemeSettingsTableViewController"},
        {kSettingsSectionItemMapPreview, "SettingsDVMapTile"},
    };
}

std::optional<std::string> SettingsViewConfig::nibForItem(const std::string& item) { return lookUp(itemNibs(), item); }

std::string SettingsViewConfig::settingsSectionLabel() { return localized("Program Settings"); }

std::string SettingsViewConfig::systemSectionLabel() { return localized("System"); }

// The tablet list leaves out the wind theme, so a row number means different things on the two
// devices: row 3 is the map preview on a tablet and the wind theme on a phone.
std::vector<std::string> SettingsViewConfig::settingsSectionItems() {
    if (isTablet())
        return {kSettingsSectionItemUnits, kSettingsSectionItemImages, kSettingsSectionItemAlerts,
                kSettingsSectionItemMapPreview};
    return {kSettingsSectionItemUnits, kSettingsSectionItemImages, kSettingsSectionItemAlerts,
            kSettingsSectionItemWindTheme, kSettingsSectionItemMapPreview};
}

// Tablets get neither the map-preview, the sensor-data nor the parallax switch. The sensor item is
// listed for phones whatever the hardware; the root controller filters it out where the sensor is
// lacking.
std::vector<std::string> SettingsViewConfig::systemSectionItems() {
    if (isTablet())
        return {kSystemSectionItemLocalWeather, kSystemSectionItemNotificationCenter, kSystemSectionItemAppAnalytics};
    return {kSystemSectionItemMapPreview,          kSystemSectionItemLocalWeather, kSystemSectionItemSensorData,
            kSystemSectionItemNotificationCenter, kSystemSectionItemParallax,     kSystemSectionItemAppAnalytics};
}

std::optional<OVViewControllerConfig> SettingsViewConfig::newVCConfigForSettingsItemAtIndex(long index) {
    const std::vector<std::string> items = settingsSectionItems();
    // The size is cast to the signed type so that a negative index is refused and not turned into
    // a large one. With the five phone items, 0 to 4 are accepted.
    if (index < 0 || index >= static_cast<long>(items.size())) return std::nullopt;
    const std::string& item = items[static_cast<std::size_t>(index)];
    OVViewControllerConfig config;
    config.setID(item);
    config.setTitle(labelForItem(item));
    config.setTheClass(classForItem(item));
    config.setNibname(nibForItem(item));
    return config;
}

}  // namespace app
