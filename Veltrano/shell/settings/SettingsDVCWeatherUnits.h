#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/controller/TableViewController.h"
#include "platform/ui/controls/PickerView.h"

namespace pf {
class UserDefaults;
}

namespace app {

// The units the weather values are written in: four quantities with the unit chosen for each; a
// tap opens an inline picker row below the quantity, and a choice is stored at once and
// announced, coalesced, with OVUserDefaultsDidChangeNotification.
class SettingsDVCWeatherUnits : public pf::ui::TableViewController,
                                public pf::ui::PickerViewDataSource,
                                public pf::ui::PickerViewDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = "SettingsDVWeatherUnits";
    static constexpr int kPickerTag = 99;
    static constexpr int kQuantityRows = 4;
    using UnitList = std::vector<int>;

    SettingsDVCWeatherUnits();

    const std::optional<pf::ui::IndexPath>& pickerIndexPath() const { return pickerIndexPath_; }
    bool hasInlineDatePicker() const { return pickerIndexPath_.has_value(); }
    bool indexPathHasPicker(const pf::ui::IndexPath& indexPath) const;
    bool hasPickerForIndexPath(const pf::ui::IndexPath& indexPath);
    void togglePickerForSelectedIndexPath(const pf::ui::IndexPath& indexPath);
    void updatePicker();
    // The unit list a picker row edits: 1 temperature, 2 wind, 3 pressure, 4 precipitation,
    // 6 altitude; none for other rows.
    const UnitList* dataSourceForIndexPath(const pf::ui::IndexPath& indexPath) const;
    std::shared_ptr<pf::ui::TableViewCell> createPickerCellWithIdentifier(const std::string& identifier);
    void displayInlinePickerForRowAtIndexPath(const pf::ui::IndexPath& indexPath);

    void viewDidLoad() override;
    int numberOfRowsInSection(pf::ui::TableView& tableView, int section) override;
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& tableView,
                                                                 const pf::ui::IndexPath& indexPath) override;
    std::shared_ptr<pf::ui::View> viewForHeaderInSection(pf::ui::TableView& tableView, int section) override;
    std::optional<double> heightForHeaderInSection(pf::ui::TableView& tableView, int section) override;
    std::optional<double> heightForRowAtIndexPath(pf::ui::TableView& tableView, const pf::ui::IndexPath& indexPath) override;
    std::optional<std::optional<pf::ui::IndexPath>> willSelectRowAtIndexPath(pf::ui::TableView& tableView,
                                                                             const pf::ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(pf::ui::TableView& tableView, const pf::ui::IndexPath& indexPath) override;

    int numberOfComponents(pf::ui::PickerView& picker) override;
    int numberOfRowsInComponent(pf::ui::PickerView& picker, int component) override;
    std::optional<std::string> titleForRow(pf::ui::PickerView& picker, int row, int component) override;
    void didSelectRow(pf::ui::PickerView& picker, int row, int component) override;

private:
    // The quantity of a picker row number (r + 1 for the quantity in row r).
    static const char* keyForPickerRow(int pickerRow);
    static std::string unitText(int pickerRow, int index);
    // The quantity row that a table row shows, with the open picker taken out.
    int quantityRow(int row) const;

    pf::UserDefaults* defaults_ = nullptr;
    std::optional<pf::ui::IndexPath> pickerIndexPath_;
    UnitList temperatureUnits_, windSpeedUnits_, pressureUnits_, precipitationUnits_, altitudeUnits_;
};

}  // namespace app
