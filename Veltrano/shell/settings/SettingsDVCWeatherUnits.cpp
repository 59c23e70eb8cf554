/*
 * Runs a table of four quantities in which at most one extra row, the inline picker, is open below
 * the quantity it edits. pickerIndexPath_ is the shared state: row counts, heights, cells and the
 * picker's own contents are all worked out from it. A tap moves, opens or closes the picker inside
 * one table update, and updatePicker then turns the wheel to the stored unit. A choice on the
 * wheel goes into the user defaults, from which the quantity cells read their unit text when the
 * table reloads. viewDidLoad has to run first, since it sets the defaults pointer and the unit
 * lists.
 */
#include "Veltrano/shell/settings/SettingsDVCWeatherUnits.h"

#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "Veltrano/shell/settings/SettingsViewConfig.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/NotificationQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Label.h"

namespace app {

using namespace pf::ui;

namespace {

// The order fixes the quantity rows: entry r belongs to picker number r + 1 in the switches below,
// so both must change together.
constexpr const char* kLabels[] = {"Temperature", "Wind", "Pressure", "Precipitation"};
constexpr double kPickerRowHeight = 216;

}  // namespace

SettingsDVCWeatherUnits::SettingsDVCWeatherUnits() : TableViewController(TableView::Style::Grouped) {}

void SettingsDVCWeatherUnits::viewDidLoad() {
    tableView().setBackgroundColor(Colors::background());
    tableView().setEstimatedRowHeight(44);
    // Cells and picker use this pointer without a null check, so it is set before the table can
    // ask for any of them.
    defaults_ = &pf::UserDefaults::standardUserDefaults();
    // Each entry is the number that is stored and passed to unitText. Every list counts up from 0,
    // so an entry equals its position; didSelectRow relies on this when it stores the wheel's row
    // itself.
    temperatureUnits_ = {0, 1};
    windSpeedUnits_ = {0, 1, 2, 3, 4};
    pressureUnits_ = {0, 1, 2};
    precipitationUnits_ = {0, 1};
    altitudeUnits_ = {0, 1};
    tableView().registerCell("default", [](const std::string& identifier) {
        auto cell = std::make_shared<TableViewCell>(TableViewCell::Style::Value1, identifier);
        cell->setBackgroundColor(pf::Color::whiteColor());
        return cell;
    });
}

// An open picker sits one row below its quantity, so its table row doubles as the quantity's
// number: wind is in row 1, its picker in row 2, and 2 gives the wind key. Numbers without a
// quantity give null, which callers must rule out before using the key.
const char* SettingsDVCWeatherUnits::keyForPickerRow(int pickerRow) {
    switch (pickerRow) {
        case 1: return keys::kTemperature;
        case 2: return keys::kWind;
        case 3: return keys::kPressure;
        case 4: return keys::kPrecipitation;
        case 6: return keys::kAltitude;
        default: return nullptr;
    }
}

std::string SettingsDVCWeatherUnits::unitText(int pickerRow, int index) {
    switch (pickerRow) {
        case 1: return vbase::MeteoMapping::tempUnitForUnit(index);
        case 2: return vbase::MeteoMapping::windUnitForUnit(index);
        case 3: return vbase::MeteoMapping::pressureUnitForUnit(index);
        case 4: return vbase::MeteoMapping::precipitationUnitForUnit(index);
        case 6: return index == 1 ? "ft" : "m";
        default: return {};
    }
}

// Takes the picker's own path, not the path of the quantity above it. The pointer refers to a
// member list and stays valid as long as the controller.
const SettingsDVCWeatherUnits::UnitList* SettingsDVCWeatherUnits::dataSourceForIndexPath(const IndexPath& indexPath) const {
    switch (indexPath.row) {
        case 1: return &temperatureUnits_;
        case 2: return &windSpeedUnits_;
        case 3: return &pressureUnits_;
        case 4: return &precipitationUnits_;
        case 6: return &altitudeUnits_;
        default: return nullptr;
    }
}

bool SettingsDVCWeatherUnits::indexPathHasPicker(const IndexPath& indexPath) const {
    return pickerIndexPath_ && pickerIndexPath_->row == indexPath.row && pickerIndexPath_->section == indexPath.section;
}

// Looks for a picker in the cell that is really below the row instead of asking pickerIndexPath_,
// which displayInlinePickerForRowAtIndexPath has already cleared when this is called.
bool SettingsDVCWeatherUnits::hasPickerForIndexPath(const IndexPath& indexPath) {
    auto cell = tableView().cellForRowAtIndexPath(IndexPath{0, indexPath.row + 1});
    if (!cell) return false;
    for (const auto& view : cell->contentView().subviews())
        if (dynamic_cast<PickerView*>(view.get())) return true;
    return false;
}

// With the picker in row 2, table rows 0 and 1 stay as they are, while rows 3 and 4 become
// quantities 2 and 3. The picker row itself maps to the quantity it edits.
int SettingsDVCWeatherUnits::quantityRow(int row) const {
    return pickerIndexPath_ && pickerIndexPath_->row <= row ? row - 1 : row;
}

// Gives 4 rows, or 5 with the picker open. The count has to match the rows inserted and deleted by
// the time endUpdates is called.
int SettingsDVCWeatherUnits::numberOfRowsInSection(TableView&, int) { return kQuantityRows + (hasInlineDatePicker() ? 1 : 0); }

std::shared_ptr<View> SettingsDVCWeatherUnits::viewForHeaderInSection(TableView& table, int) {
    return OVTableSectionView::tableSectionViewWithTitle(
        SettingsViewConfig::labelForItem(SettingsViewConfig::kSettingsSectionItemUnits).value_or(""), table);
}

std::optional<double> SettingsDVCWeatherUnits::heightForHeaderInSection(TableView& table, int) {
    return OVTableSectionView::heightForTableViewStyle(table.style());
}

std::optional<double> SettingsDVCWeatherUnits::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    return indexPathHasPicker(indexPath) ? kPickerRowHeight : TableView::kDefaultRowHeight;
}

std::shared_ptr<TableViewCell> SettingsDVCWeatherUnits::createPickerCellWithIdentifier(const std::string& identifier) {
    auto cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, identifier);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    auto picker = std::make_shared<PickerView>(cell->contentView().bounds());
    picker->setTag(kPickerTag);
    // shared_from_this needs the controller to be held by a shared_ptr already, so this cannot be
    // called from the constructor.
    auto self = std::dynamic_pointer_cast<SettingsDVCWeatherUnits>(shared_from_this());
    picker->setDataSource(self);
    picker->setDelegate(self);
    // Only a starting position; updatePicker selects the stored unit once the row is in the table.
    picker->selectRow(0, 0);
    // Pinned to the content view's four edges.
    picker->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    cell->contentView().addSubview(picker);
    return cell;
}

std::shared_ptr<TableViewCell> SettingsDVCWeatherUnits::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) {
    if (indexPathHasPicker(indexPath)) {
        auto cell = table.dequeueReusableCellWithIdentifier("picker");
        if (!cell) cell = createPickerCellWithIdentifier("picker");
        // Set for reused cells too, so the row follows the table's present width.
        cell->setFrame({0, 0, table.bounds().width, kPickerRowHeight});
        return cell;
    }
    auto cell = table.dequeueReusableCellWithIdentifier("default", indexPath);
    const int row = quantityRow(indexPath.row);
    // A row that maps to no quantity gets its cell without text instead of reading past the end of
    // kLabels.
    if (row < 0 || row >= kQuantityRows) return cell;
    cell->textLabel().setText(pf::Bundle::forDeliverable("Veltrano").localizedString(kLabels[row]));
    const int stored = static_cast<int>(defaults_->integerForKey(keyForPickerRow(row + 1)));
    if (Label* detail = cell->detailTextLabel()) detail->setText(unitText(row + 1, stored));
    return cell;
}

// The picker row is the picker's own: selecting it would move the picker (or, below
// "Precipitation", insert a row past the end).
std::optional<std::optional<IndexPath>> SettingsDVCWeatherUnits::willSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    // The outer optional is filled and the inner one empty, which answers "select nothing" rather
    // than giving no answer.
    if (indexPathHasPicker(indexPath)) return std::optional<IndexPath>();
    return std::optional<IndexPath>(indexPath);
}

void SettingsDVCWeatherUnits::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    displayInlinePickerForRowAtIndexPath(indexPath);
}

// Changes only the table's rows. The caller keeps pickerIndexPath_ in step and wraps the call in
// beginUpdates and endUpdates.
void SettingsDVCWeatherUnits::togglePickerForSelectedIndexPath(const IndexPath& indexPath) {
    const IndexPath below{0, indexPath.row + 1};
    if (hasPickerForIndexPath(indexPath))
        tableView().deleteRowsAtIndexPaths({below}, TableView::RowAnimation::Fade);
    else
        tableView().insertRowsAtIndexPaths({below}, TableView::RowAnimation::Fade);
}

void SettingsDVCWeatherUnits::displayInlinePickerForRowAtIndexPath(const IndexPath& indexPath) {
    if (indexPathHasPicker(indexPath)) return;
    TableView& table = tableView();
    table.beginUpdates();
    // Both flags compare the tapped row with the old picker position, so they must be taken before
    // it is reset.
    const bool pickerAbove = pickerIndexPath_ && pickerIndexPath_->row < indexPath.row;
    const bool owned = pickerIndexPath_ && pickerIndexPath_->row - 1 == indexPath.row;
    if (pickerIndexPath_) {
        table.deleteRowsAtIndexPaths({*pickerIndexPath_}, TableView::RowAnimation::Fade);
        pickerIndexPath_.reset();
    }
    // A tap on the quantity that owns the picker only closes it; any other tap opens it below the
    // new row.
    if (!owned) {
        // The tapped row was counted with the old picker still in place. With the picker in row 1,
        // a tap on row 3 means quantity 2, so the new picker goes to row 3, the number for
        // pressure.
        const IndexPath corrected{0, pickerAbove ? indexPath.row - 1 : indexPath.row};
        togglePickerForSelectedIndexPath(corrected);
        pickerIndexPath_ = IndexPath{0, corrected.row + 1};
    }
    table.deselectRowAtIndexPath(indexPath, true);
    table.endUpdates();
    // Comes after endUpdates, because the picker's cell can be looked up only when the table has
    // the new row.
    updatePicker();
}

void SettingsDVCWeatherUnits::updatePicker() {
    if (!pickerIndexPath_) return;
    auto cell = tableView().cellForRowAtIndexPath(*pickerIndexPath_);
    View* found = cell ? cell->viewWithTag(kPickerTag) : nullptr;
    auto* picker = dynamic_cast<PickerView*>(found);
    if (!picker) return;
    // The picker cell is reused between quantities, so its titles are loaded again before a row is
    // selected.
    picker->reloadAllComponents();
    const UnitList* units = dataSourceForIndexPath(*pickerIndexPath_);
    const char* key = keyForPickerRow(pickerIndexPath_->row);
    if (!units || !key) return;
    const auto stored = defaults_->integerForKey(key);
    // A stored number that is not in the list leaves the selection as it is.
    for (std::size_t i = 0; i < units->size(); ++i)
        if ((*units)[i] == stored) picker->selectRow(static_cast<int>(i), 0, false);
}

int SettingsDVCWeatherUnits::numberOfComponents(PickerView&) { return 1; }

int SettingsDVCWeatherUnits::numberOfRowsInComponent(PickerView&, int) {
    if (!pickerIndexPath_) return 0;
    const UnitList* units = dataSourceForIndexPath(*pickerIndexPath_);
    return units ? static_cast<int>(units->size()) : 0;
}

std::optional<std::string> SettingsDVCWeatherUnits::titleForRow(PickerView&, int row, int) {
    if (!pickerIndexPath_) return std::nullopt;
    const UnitList* units = dataSourceForIndexPath(*pickerIndexPath_);
    if (!units || row < 0 || row >= static_cast<int>(units->size())) return std::nullopt;
    return unitText(pickerIndexPath_->row, (*units)[static_cast<std::size_t>(row)]);
}

void SettingsDVCWeatherUnits::didSelectRow(PickerView&, int row, int) {
    // Limits the row to 1 through 4, for which keyForPickerRow gives a key and not null.
    if (!pickerIndexPath_ || pickerIndexPath_->row < 1 || pickerIndexPath_->row > kQuantityRows) return;
    defaults_->setInteger(row, keyForPickerRow(pickerIndexPath_->row));
    // Refreshes the unit text beside the quantity; pickerIndexPath_ is untouched, so the picker
    // stays open.
    tableView().reloadData();
    pf::NotificationQueue::defaultQueue().enqueueNotification(
        pf::Notification{OVUserDefaultsDidChangeNotification, this, {}}, pf::NotificationQueue::PostingStyle::ASAP,
        pf::NotificationQueue::CoalescingOnName);
}

}  // namespace app
