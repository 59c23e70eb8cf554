#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/shell/settings/OVViewControllerConfig.h"

namespace app {

class ScreenClass;

// The settings tree, described once: item identifiers, their labels, the screen class and
// storyboard identifier of each item that opens a screen, the two section labels and the items
// of each section for the current device (a tablet has fewer). A static class: it cannot be made.
class SettingsViewConfig {
public:
    SettingsViewConfig() = delete;

    // "Program Settings" items, each opening a screen.
    static constexpr const char* kSettingsSectionItemUnits = "SettingsSectionItemUnits";
    static constexpr const char* kSettingsSectionItemImages = "SettingsSectionItemImages";
    static constexpr const char* kSettingsSectionItemAlerts = "SettingsSectionItemAlerts";
    static constexpr const char* kSettingsSectionItemWindTheme = "SettingsSectionItemWindTheme";
    static constexpr const char* kSettingsSectionItemMapPreview = "SettingsSectionItemMapPreview";
    // "System" items, switch rows of the root screen.
    static constexpr const char* kSystemSectionItemMapPreview = "kSystemSectionItemMapPreview";
    static constexpr const char* kSystemSectionItemLocalWeather = "kSystemSectionItemLocalWeather";
    static constexpr const char* kSystemSectionItemSensorData = "kSystemSectionItemSensorData";
    static constexpr const char* kSystemSectionItemNotificationCenter = "kSystemSectionItemNotificationCenter";
    static constexpr const char* kSystemSectionItemParallax = "kSystemSectionItemParallax";
    static constexpr const char* kSystemSectionItemAppAnalytics = "kSystemSectionItemAppAnalytics";

    using Table = std::map<std::string, std::string>;

    // Built on first use and kept: a later change of language does not reach them.
    static const Table& itemLabels();
    static std::optional<std::string> labelForItem(const std::string& item);
    // Built afresh on each call.
    static Table itemClasses();
    // The class registered under the item's class name; none when either is missing.
    static std::shared_ptr<const ScreenClass> classForItem(const std::string& item);
    static Table itemNibs();
    static std::optional<std::string> nibForItem(const std::string& item);

    static std::string settingsSectionLabel();
    static std::string systemSectionLabel();
    static std::vector<std::string> settingsSectionItems();
    static std::vector<std::string> systemSectionItems();

    // The screen of the "Program Settings" item at `index`; none for an index outside the list.
    static std::optional<OVViewControllerConfig> newVCConfigForSettingsItemAtIndex(long index);
};

}  // namespace app
