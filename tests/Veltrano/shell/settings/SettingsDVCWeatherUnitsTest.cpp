/*
 * Checks the weather units screen, a table of four units in which one row at a time can open a
 * picker right below itself. The tests set stored unit indexes, show the screen, tap rows or call
 * the picker's selection method, and then compare the table's text, the picker's position, the
 * stored values and the number of change notices. An open picker is a table row of its own, so the
 * rows below it move down by one.
 */
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/shell/settings/SettingsDVCWeatherUnits.h"
#include "platform/foundation/NotificationQueue.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/PickerView.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/shell/settings/SettingsFixture.h"

namespace {

using app::SettingsDVCWeatherUnits;
using pf::ui::IndexPath;
using shelltest::NoticeCounter;

class SettingsUnitsTest : public settingstest::SettingsFixture {
protected:
    std::shared_ptr<SettingsDVCWeatherUnits> shown() {
        auto units = pf::ui::Storyboard::named("settings")->instantiate<SettingsDVCWeatherUnits>("SettingsDVWeatherUnits");
        show(units);
        return units;
    }
    // Turns the table into one string per row, so a whole layout can be compared at once. "?"
    // stands for a row without a cell. The picker is looked for first, as its row is not described
    // by label texts.
    static std::vector<std::string> rows(SettingsDVCWeatherUnits& units) {
        std::vector<std::string> shown;
        auto& table = units.tableView();
        for (int row = 0; row < table.numberOfRowsInSection(0); ++row) {
            auto cell = table.cellForRowAtIndexPath(IndexPath{0, row});
            if (!cell) {
                shown.push_back("?");
                continue;
            }
            if (cell->viewWithTag(SettingsDVCWeatherUnits::kPickerTag)) {
                shown.push_back("picker");
                continue;
            }
            shown.push_back(cell->textLabel().text() + " " + cell->detailTextLabel()->text());
        }
        return shown;
    }
    // Null when the picker is closed, its row has no cell or the tagged view is not a picker. Call
    // it afresh after a change, because a reload may have put another cell there.
    static pf::ui::PickerView* picker(SettingsDVCWeatherUnits& units) {
        if (!units.pickerIndexPath()) return nullptr;
        auto cell = units.tableView().cellForRowAtIndexPath(*units.pickerIndexPath());
        return cell ? dynamic_cast<pf::ui::PickerView*>(cell->viewWithTag(SettingsDVCWeatherUnits::kPickerTag)) : nullptr;
    }
};

TEST_F(SettingsUnitsTest, TapsOpenCloseAndMoveTheInlinePicker) {
    defaults().setInteger(0, "temperature");
    defaults().setInteger(2, "wind");
    defaults().setInteger(0, "pressure");
    defaults().setInteger(0, "precipitation");
    auto units = shown();
    EXPECT_EQ(rows(*units), (std::vector<std::string>{"Temperature °C", "Wind km/h", "Pressure hPa", "Precipitation mm"}));

    struct Step {
        int tap;
        std::vector<std::string> rows;
        std::optional<int> picker;
        // Read only when `picker` has a value, so the 0 in the closing step is never compared.
        int pickerRows;
    };
    // Each step starts from the table the step before left, and `tap` counts rows as they are
    // then. In the fourth step the picker is at row 2, so tap 3 hits Pressure. Closing the old
    // picker moves Pressure up to row 2, and the new picker lands at row 3.
    const Step steps[] = {
        {0, {"Temperature °C", "picker", "Wind km/h", "Pressure hPa", "Precipitation mm"}, 1, 2},
        {0, {"Temperature °C", "Wind km/h", "Pressure hPa", "Precipitation mm"}, std::nullopt, 0},
        {1, {"Temperature °C", "Wind km/h", "picker", "Pressure hPa", "Precipitation mm"}, 2, 5},
        {3, {"Temperature °C", "Wind km/h", "Pressure hPa", "picker", "Precipitation mm"}, 3, 3},
        {0, {"Temperature °C", "picker", "Wind km/h", "Pressure hPa", "Precipitation mm"}, 1, 2},
        {1, {"Temperature °C", "picker", "Wind km/h", "Pressure hPa", "Precipitation mm"}, 1, 2},  // the picker row itself
        {4, {"Temperature °C", "Wind km/h", "Pressure hPa", "Precipitation mm", "picker"}, 4, 2},
        {4, {"Temperature °C", "Wind km/h", "Pressure hPa", "Precipitation mm", "picker"}, 4, 2},  // its picker row
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.tap);
        driver->selectRow(IndexPath{0, step.tap});
        driver->runUntilIdle();
        EXPECT_EQ(rows(*units), step.rows);
        EXPECT_EQ(units->pickerIndexPath() ? std::optional<int>(units->pickerIndexPath()->row) : std::nullopt, step.picker);
        if (step.picker) {
            ASSERT_NE(picker(*units), nullptr);
            EXPECT_EQ(picker(*units)->numberOfRowsInComponent(0), step.pickerRows);
        }
        // The tapped row must not stay selected, whichever way the tap went.
        EXPECT_FALSE(units->tableView().indexPathForSelectedRow());
    }
}

TEST_F(SettingsUnitsTest, AChoiceStoresReloadsAndAnnouncesOncePerPassOfTheLoop) {
    auto units = shown();
    driver->selectRow(IndexPath{0, 1});  // Wind
    driver->runUntilIdle();
    // Counting starts after the picker has opened, so only the choices made below are counted.
    NoticeCounter changed("OVUserDefaultsDidChangeNotification");
    auto* wheel = picker(*units);
    ASSERT_NE(wheel, nullptr);
    units->didSelectRow(*wheel, 3, 0);
    // The picker is fetched again, since the first choice may have reloaded its row. This second
    // choice is the one that must last: index 1 is stored, shown as "kn".
    units->didSelectRow(*picker(*units), 1, 0);
    EXPECT_EQ(changed.count, 0) << "as soon as possible, not at once";
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(changed.count, 1) << "two picks in one pass: one notice";
    EXPECT_EQ(defaults().integerForKey("wind"), 1);
    EXPECT_EQ(rows(*units)[1], "Wind kn");
    EXPECT_EQ(rows(*units)[2], "picker") << "the picker stays open";

    units->didSelectRow(*picker(*units), 1, 0);  // the unit already chosen
    // The loop has to run between the two choices. Without it they would share one notice, as the
    // pair above did; with it the count goes from 1 to 2 and then 3.
    pf::RunLoop::main().runUntilIdle();
    units->didSelectRow(*picker(*units), 4, 0);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(changed.count, 3) << "two passes: two notices, also for the same unit";
    EXPECT_EQ(defaults().integerForKey("altitude"), 0) << "altitude is never changed here";
}

TEST_F(SettingsUnitsTest, StoredIndexesOutsideTheListShowTheFormattersTextAndSelectNothing) {
    // Each index lies past the end of its list: the picker test above counts 2 temperature, 5
    // wind, 3 pressure and 2 precipitation choices, so the last valid indexes are 1, 4, 2 and 1.
    defaults().setInteger(2, "temperature");
    defaults().setInteger(7, "wind");
    defaults().setInteger(5, "pressure");
    defaults().setInteger(3, "precipitation");
    auto units = shown();
    const auto shownRows = rows(*units);
    EXPECT_EQ(shownRows[0], "Temperature K");
    EXPECT_EQ(shownRows[1], "Wind kn");
    EXPECT_EQ(shownRows[2], "Pressure hPa");
    EXPECT_EQ(shownRows[3], "Precipitation mm");
    driver->selectRow(IndexPath{0, 0});
    driver->runUntilIdle();
    EXPECT_EQ(picker(*units)->selectedRowInComponent(0), 0) << "the new picker's row 0 stays: nothing is chosen for 2";
    // With the picker open the table has rows 0 to 4, so neither row asked for here is on the
    // screen: this tests the lookup by itself, which gives a null list for row 5.
    EXPECT_EQ(units->dataSourceForIndexPath(IndexPath{0, 6})->size(), 2u);
    EXPECT_EQ(units->dataSourceForIndexPath(IndexPath{0, 5}), nullptr);
}

TEST_F(SettingsUnitsTest, WritesTheOpenPickerForPeopleToLookAt) {
    const pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    auto units = pf::ui::Storyboard::named("settings")->instantiate<SettingsDVCWeatherUnits>("SettingsDVWeatherUnits");
    units->navigationItem().setTitle("Program Settings");
    EXPECT_FALSE(gallery.write(std::make_shared<pf::ui::NavigationController>(units), "settings-units-picker",
                               pf::ui::testing::Gallery::Device::Phone, [&](pf::ui::Window&) {
                                   // The table is laid out before the picker is opened directly
                                   // under row 1, without a tap. The one check is that the picture
                                   // could be written; its look is left to people.
                                   units->tableView().layoutIfNeeded();
                                   units->displayInlinePickerForRowAtIndexPath(IndexPath{0, 1});
                               }));
}

}  // namespace
