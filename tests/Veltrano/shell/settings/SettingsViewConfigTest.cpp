/*
 * Checks the static tables behind the settings screen without opening a window. The idiom picks
 * the list of items; an item's id then leads to its label, its nib and its screen class, and
 * newVCConfigForSettingsItemAtIndex gathers these into one config. Indexes and ids that match
 * nothing must give an empty answer and not an error. The last test covers the text that a config
 * prints about itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "Veltrano/shell/settings/ScreenClass.h"
#include "Veltrano/shell/settings/SettingsViewConfig.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/view/Device.h"
#include "tests/support/TestEnvironment.h"

namespace {

using app::SettingsViewConfig;
using pf::ui::Device;

class SettingsViewConfigTest : public ::testing::Test {
protected:
    // The idiom is shared by the whole process, so it is set back for whichever test runs next.
    void TearDown() override { Device::currentDevice().setUserInterfaceIdiom(Device::UserInterfaceIdiom::Phone); }
    static void idiom(Device::UserInterfaceIdiom value) { Device::currentDevice().setUserInterfaceIdiom(value); }

    testsupport::TestEnvironment env_;
};

static_assert(!std::is_default_constructible_v<SettingsViewConfig>, "a static class cannot be made");

TEST_F(SettingsViewConfigTest, ItemsByIdiomGiveTheirScreenDescriptions) {
    struct Case {
        Device::UserInterfaceIdiom idiom;
        // Signed, so that -1 can be tried as well as the first index past the end.
        long index;
        // Without a value, no config is expected at that index.
        std::optional<std::string> id;
        std::optional<std::string> nib;
    };
    // The wind theme has a place on the phone only, so the map preview moves from index 4 there to
    // 3 on the tablet. The first index past the end moves with it, from 5 to 4.
    const Case cases[] = {
        {Device::UserInterfaceIdiom::Phone, 0, "SettingsSectionItemUnits", "SettingsDVWeatherUnits"},
        {Device::UserInterfaceIdiom::Phone, 3, "SettingsSectionItemWindTheme", "WindThemeSettingsTableViewController"},
        {Device::UserInterfaceIdiom::Phone, 4, "SettingsSectionItemMapPreview", "SettingsDVMapTile"},
        {Device::UserInterfaceIdiom::Phone, 5, std::nullopt, std::nullopt},
        {Device::UserInterfaceIdiom::Pad, 2, "SettingsSectionItemAlerts", "SettingsDVAlerts"},
        {Device::UserInterfaceIdiom::Pad, 3, "SettingsSectionItemMapPreview", "SettingsDVMapTile"},
        {Device::UserInterfaceIdiom::Pad, 4, std::nullopt, std::nullopt},
        {Device::UserInterfaceIdiom::Pad, -1, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Set before the lookup, since the same index can mean another item under the other idiom.
        idiom(c.idiom);
        auto config = SettingsViewConfig::newVCConfigForSettingsItemAtIndex(c.index);
        SCOPED_TRACE(c.index);
        if (!c.id) {
            EXPECT_FALSE(config);
            continue;
        }
        ASSERT_TRUE(config);
        EXPECT_EQ(config->ID(), c.id);
        EXPECT_EQ(config->nibname(), c.nib);
        // The title is not listed in the cases: it must equal the label found for the same id.
        EXPECT_EQ(config->title(), SettingsViewConfig::labelForItem(*c.id));
        EXPECT_FALSE(config->nibBundle());
    }
    idiom(Device::UserInterfaceIdiom::Pad);
    EXPECT_EQ(SettingsViewConfig::settingsSectionItems().size(), 4u);
    EXPECT_EQ(SettingsViewConfig::systemSectionItems(),
              (std::vector<std::string>{"kSystemSectionItemLocalWeather", "kSystemSectionItemNotificationCenter",
                                        "kSystemSectionItemAppAnalytics"}));
    idiom(Device::UserInterfaceIdiom::Phone);
    EXPECT_EQ(SettingsViewConfig::settingsSectionItems().size(), 5u);
    EXPECT_EQ(SettingsViewConfig::systemSectionItems().size(), 6u);
    EXPECT_EQ(SettingsViewConfig::systemSectionItems()[2], "kSystemSectionItemSensorData");
}

TEST_F(SettingsViewConfigTest, LabelsAndTheMapPreviewPair) {
    // The phone's five program items and six System items make 11 labels.
    EXPECT_EQ(SettingsViewConfig::itemLabels().size(), 11u);
    const std::string title = *SettingsViewConfig::labelForItem("kSystemSectionItemMapPreview");
    EXPECT_FALSE(title.empty());
    const std::string layers = *SettingsViewConfig::labelForItem("SettingsSectionItemMapPreview");
    // rfind with position 0 can match only at the start, so this tests a prefix: the layers label
    // is the switch's label followed by something in brackets.
    EXPECT_EQ(layers.rfind(title + " (", 0), 0u) << layers;
    EXPECT_EQ(layers.back(), ')');
    // Compares addresses, so both calls must return the same object and not equal copies.
    EXPECT_EQ(&SettingsViewConfig::itemLabels(), &SettingsViewConfig::itemLabels()) << "built once";
    EXPECT_FALSE(SettingsViewConfig::settingsSectionLabel().empty());
    EXPECT_FALSE(SettingsViewConfig::systemSectionLabel().empty());
}

TEST_F(SettingsViewConfigTest, UnknownItemsAndUnbuiltClassesAnswerNothing) {
    EXPECT_FALSE(SettingsViewConfig::labelForItem("SettingsSectionItemNope"));
    EXPECT_FALSE(SettingsViewConfig::nibForItem("SettingsSectionItemNope"));
    EXPECT_FALSE(SettingsViewConfig::classForItem("SettingsSectionItemNope"));
    EXPECT_FALSE(SettingsViewConfig::nibForItem("kSystemSectionItemParallax")) << "switch rows open nothing";
    EXPECT_FALSE(app::ScreenClass::named("SettingsDVCNotInThisBuild"));
    // A plain view controller registered under this name is enough here, because the lookup goes
    // by name and the test asks only that something can be made.
    app::ScreenClass::registerClass<pf::ui::ViewController>("WindThemeSettingsTableViewController");
    auto wind = SettingsViewConfig::classForItem("SettingsSectionItemWindTheme");
    ASSERT_TRUE(wind);
    EXPECT_EQ(wind->name(), "WindThemeSettingsTableViewController");
    EXPECT_TRUE(wind->make());
}

TEST(OVViewControllerConfigTest, DescriptionNamesEveryFieldAndNil) {
    app::OVViewControllerConfig config;
    EXPECT_EQ(config.description(), "ID: nil, title: nil, class: nil, nibname: nil, nibBundle: nil");
    config.setID("SettingsSectionItemUnits");
    config.setTitle("Weather Units");
    // The description prints just the name of the class, so a null second argument does for this
    // test.
    config.setTheClass(std::make_shared<app::ScreenClass>("SettingsDVCWeatherUnits", nullptr));
    config.setNibname("SettingsDVWeatherUnits");
    EXPECT_EQ(config.description(),
              "ID: SettingsSectionItemUnits, title: Weather Units, class: SettingsDVCWeatherUnits, nibname: "
              "SettingsDVWeatherUnits, nibBundle: nil");
}

}  // namespace
