/*
 * Turns the warnings handed to setAlerts into table content: a map from warning type to groups of
 * equal level, where a section is a type and a row is a group. The table's callbacks read that map
 * through contentArrayForSection, which answers an unknown section with an empty list. Each row is
 * filled from its group when the table asks for the cell, with times written by one shared
 * formatter whose zone setAlerts chooses.
 */
#include "Veltrano/forecast/warnings/AlertDetailViewController.h"

#include <algorithm>

#include "Veltrano/forecast/warnings/AlertDetailCell.h"
#include "Veltrano/forecast/warnings/AlertLevels.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableView.h"

namespace app {
namespace {

// Warnings without a level sort below every level.
std::int64_t rank(const std::optional<std::int64_t>& level) { return level.value_or(INT64_MIN); }

// Searches the groups made so far for one of the same level and opens a new one if there is none;
// null warnings are dropped. Levels 1, 3, none, 3 become the groups (1), (3, 3), (none) and after
// sorting (3, 3), (1), (none). A group starts with one warning, so front() is valid on every group
// here and in the callers.
AlertDetailViewController::Groups groupedByLevel(const std::vector<std::shared_ptr<vbase::OVAlertDescriptor>>& alerts) {
    AlertDetailViewController::Groups groups;
    for (const auto& alert : alerts) {
        if (!alert) continue;
        const auto level = AlertLevels::levelOf(*alert);
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& kept) { return AlertLevels::levelOf(*kept.front()) == level; });
        if (group == groups.end()) groups.push_back({alert});
        else group->push_back(alert);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
        return rank(AlertLevels::levelOf(*a.front())) > rank(AlertLevels::levelOf(*b.front()));
    });
    return groups;
}

}  // namespace

AlertDetailViewController::AlertDetailViewController() : df_(std::make_unique<pf::DateFormatter>()) {
    df_->setStyles(pf::DateFormatter::Style::Short, pf::DateFormatter::Style::Short);
}

// Defined here because the header only declares the formatter's class, and destroying the
// unique_ptr needs the complete type.
AlertDetailViewController::~AlertDetailViewController() = default;

unsigned AlertDetailViewController::supportedInterfaceOrientations() const { return pf::ui::InterfaceOrientationMaskPortrait; }

void AlertDetailViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    view().setBackgroundColor(Colors::background());
    pf::ui::TableView& table = tableView();
    table.setBackgroundColor(Colors::background());
    table.setSeparatorColor(Colors::tableSeparator());
    table.registerCell(AlertDetailCell::kReuseIdentifier,
                       [](const std::string& identifier) { return std::make_shared<AlertDetailCell>(identifier); });
    table.setEstimatedRowHeight(kEstimatedRowHeight);
    table.setRowHeight(pf::ui::TableView::kAutomaticDimension);
    table.setTableFooterView(std::make_shared<pf::ui::View>());
}

void AlertDetailViewController::setAlerts(const AlertGroups& alerts) {
    alerts_.clear();
    // A type whose list holds no usable warning still gets its entry, and so a section with no
    // rows.
    for (const auto& [type, warnings] : alerts) alerts_[type] = groupedByLevel(warnings);
    // The page the user is on names the clock the times are read on.
    const auto place = DataStore::sharedManager().cityObject();
    const auto zone = place ? ForecastTexts::zoneOf(*place) : std::nullopt;
    // The zone must be set before the reload, because the rows write their times with this
    // formatter. Without a place, or with a zone that can't be resolved, the default time zone is
    // used.
    df_->setTimeZone(zone.value_or(pf::TimeZone::defaultTimeZone()));
    // Before the view is loaded the content is only stored, and asking for the table is avoided.
    if (isViewLoaded()) tableView().reloadData();
}

const AlertDetailViewController::Groups& AlertDetailViewController::contentArrayForSection(int section) const {
    // The result is a reference, so the empty list has to outlive the call.
    static const Groups none;
    if (section < 0 || section >= static_cast<int>(alerts_.size())) return none;
    // The map is ordered by type number, which fixes the order of the sections: with types 2, 5
    // and 9, section 1 is type 5.
    return std::next(alerts_.begin(), section)->second;
}

std::optional<int> AlertDetailViewController::numberOfSectionsInTableView(pf::ui::TableView&) {
    return static_cast<int>(alerts_.size());
}

int AlertDetailViewController::numberOfRowsInSection(pf::ui::TableView&, int section) {
    return static_cast<int>(contentArrayForSection(section).size());
}

std::shared_ptr<pf::ui::TableViewCell> AlertDetailViewController::cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                                       const pf::ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier(AlertDetailCell::kReuseIdentifier, indexPath);
    if (cell) loadTextForCellAtIndexPath(*cell, indexPath);
    return cell;
}

void AlertDetailViewController::loadTextForCellAtIndexPath(pf::ui::TableViewCell& cell, const pf::ui::IndexPath& indexPath) {
    auto* row = dynamic_cast<AlertDetailCell*>(&cell);
    const Groups& groups = contentArrayForSection(indexPath.section);
    // A foreign cell or a row outside the groups is left untouched.
    if (!row || indexPath.row < 0 || indexPath.row >= static_cast<int>(groups.size())) return;
    const Group& group = groups[static_cast<std::size_t>(indexPath.row)];
    // The whole group shares type and level, so its first warning supplies the badge, title and
    // text for the row; only the time spans come from every member.
    vbase::OVAlertDescriptor& first = *group.front();
    const auto level = AlertLevels::levelOf(first);
    row->levelLabel().setText(pf::format("%@ ", pf::format(ForecastTexts::localized("Level %@"),
                                                           level ? std::to_string(*level) : std::string(ForecastTexts::kMissing))));
    row->levelLabel().setBackgroundColor(AlertLevels::colourFor(level));
    // Reading the text first fetches the texts of the type and level, the extended title with them.
    const std::string text = first.alertText().value_or("");
    row->extendedTitleLabel().setText(first.extendedTitle().value_or(""));
    std::string spans;
    for (const auto& alert : group) {
        const auto shown = [this](const std::optional<pf::Date>& date) {
            return date ? df_->stringFromDate(*date) : std::string(ForecastTexts::kMissing);
        };
        // The break goes between spans and not after the last, so three warnings give exactly
        // three lines and no empty one adds to the row's height.
        if (!spans.empty()) spans += "\n";
        spans += pf::format("%@ - %@", shown(alert->startDTG()), shown(alert->endDTG()));
    }
    row->dtgLabel().setText(spans);
    row->descriptionLabel().setText(text);
    // A reused cell still has the frames of its former texts, so it must be laid out again.
    row->setNeedsLayout();
}

std::shared_ptr<pf::ui::View> AlertDetailViewController::viewForHeaderInSection(pf::ui::TableView& table, int section) {
    const Groups& groups = contentArrayForSection(section);
    // Any warning of the section would do for the title, as they share the type; a section without
    // groups gets an empty one.
    const std::string title = groups.empty() ? std::string() : groups.front().front()->title().value_or("");
    return OVTableSectionView::tableSectionViewWithTitle(title, table);
}

std::optional<double> AlertDetailViewController::heightForHeaderInSection(pf::ui::TableView&, int) {
    return OVTableSectionView::height();
}

std::optional<double> AlertDetailViewController::heightForRowAtIndexPath(pf::ui::TableView&, const pf::ui::IndexPath&) {
    return pf::ui::TableView::kAutomaticDimension;
}

}  // namespace app
