/*
 * Lets the user split the loaded map groups into a chosen, ordered list and a list of the rest.
 * The loader's answer goes to adopt, which fills both lists from the stored ids or from a default,
 * reloads the table and turns editing on. Insert, delete and tap all pass through
 * commitEditingStyle, while a drag goes to moveRowAtIndexPath; both change the lists and then
 * save. Section 0 shows currentParams_ and section 1 availableParams_, and a group moves between
 * them without ever being in both.
 */
#include "Veltrano/shell/settings/SettingsDVMapTileViewController.h"

#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Label.h"

namespace app {

using namespace pf::ui;

namespace {

std::string localized(const char* key) { return pf::Bundle::forDeliverable("Veltrano").localizedString(key); }

// The row must be checked against the list of its own section, as the two lists differ in length.
bool valid(int row, const SettingsDVMapTileViewController::Groups& groups) {
    return row >= 0 && row < static_cast<int>(groups.size());
}

}  // namespace

SettingsDVMapTileViewController::SettingsDVMapTileViewController() : TableViewController(TableView::Style::Grouped) {}

void SettingsDVMapTileViewController::viewDidLoad() {
    navigationItem().setTitle(localized("MAP_PREVIEW_TITLE"));
    tableView().setBackgroundView(std::make_shared<View>());
    tableView().setBackgroundColor(Colors::background());
    // The table stays in editing mode once groups have loaded, so without this a tap would not
    // reach didSelectRowAtIndexPath.
    tableView().setAllowsSelectionDuringEditing(true);
    // Despite its name, this view is shown as the header of section 0. It is built once and before
    // loadParameters, so it exists whenever the loaded groups cause a reload.
    if (!footerView_) {
        const double width = view().bounds().width;
        footerView_ = std::make_shared<View>(pf::Rect{0, 0, width, 0});
        footerView_->setBackgroundColor(pf::Color::clearColor());
        footerLabel_ = std::make_shared<Label>(pf::Rect{10, 10, width - 20, 0});
        footerLabel_->setTextColor(pf::Color::whiteColor());
        footerLabel_->setBackgroundColor(pf::Color::clearColor());
        // Zero means no limit on lines, so the text wraps and sizeFooter can measure its full
        // height.
        footerLabel_->setNumberOfLines(0);
        footerLabel_->setTextAlignment(pf::TextAlignment::Center);
        footerLabel_->setText(titleForHeaderInSection(tableView(), 0).value_or(""));
        footerView_->addSubview(footerLabel_);
        sizeFooter(*footerView_);
    }
    loadParameters();
}

// The wrapped text gets taller or shorter with the width, so the height is measured again at each
// layout.
void SettingsDVMapTileViewController::viewWillLayoutSubviews() {
    if (footerView_) sizeFooter(*footerView_);
}

// Leaves 10 points on each side of the label and 20 in height. In a view 320 wide the label gets
// 300; if its text then needs 40 in height, the footer becomes 60 high. The footer's own width is
// not changed here.
void SettingsDVMapTileViewController::sizeFooter(View& footer) {
    const double width = view().bounds().width - 20;
    if (footerLabel_) {
        const pf::Rect frame = footerLabel_->frame();
        // The very large height stands for no limit, so only the width restricts the text.
        const double height = footerLabel_->sizeThatFits({width, 1e6}).height;
        footerLabel_->setFrame({frame.x, frame.y, width, height});
    }
    const pf::Rect frame = footer.frame();
    footer.setFrame({frame.x, frame.y, frame.width, (footerLabel_ ? footerLabel_->frame().height : 0) + 20});
}

void SettingsDVMapTileViewController::loadParameters() {
    // Without a loader the lists stay empty, so setParameterLoader has to be called before the
    // view loads, or this method again afterwards.
    if (!loader_) return;
    // The handler holds only a weak pointer, so a load still under way does not keep a closed
    // screen alive; its result is then dropped.
    std::weak_ptr<ViewController> weak = weak_from_this();
    loader_->loadAvailableParametersWithCompletionHandler([weak](Groups offered) {
        if (auto self = std::dynamic_pointer_cast<SettingsDVMapTileViewController>(weak.lock())) self->adopt(std::move(offered));
    });
}

void SettingsDVMapTileViewController::adopt(Groups offered) {
    Groups kept;
    for (auto& group : offered)
        if (group && group->groupID()) kept.push_back(group);
    // With nothing usable on offer, the present lists and the editing state stay as they are.
    if (kept.empty()) return;
    std::vector<std::string> stored;
    if (auto array = pf::UserDefaults::standardUserDefaults().arrayForKey(keys::kPremiumMapTileParameters))
        for (const pf::Value& id : *array)
            if (id.string()) stored.push_back(*id.string());
    currentParams_.clear();
    availableParams_.clear();
    // The outer loop follows the stored ids, so the user's order wins over the loader's. With A,
    // B, C, D on offer and C, A stored, the chosen list becomes C, A and the rest B, D. A stored
    // id that is not on offer is passed over.
    if (!stored.empty()) {
        availableParams_ = kept;
        for (const std::string& id : stored) {
            for (auto it = availableParams_.begin(); it != availableParams_.end(); ++it) {
                if (*(*it)->groupID() != id) continue;
                // The group is copied before erase, and the loop is left right after it, because
                // erase invalidates the iterator.
                currentParams_.push_back(*it);
                availableParams_.erase(it);
                break;
            }
        }
    } else {
        // With nothing stored, the first three groups are chosen, or all of them if fewer are on
        // offer. This default is not written to the user defaults until the user makes a change.
        const std::size_t chosen = std::min(kDefaultChoice, kept.size());
        currentParams_.assign(kept.begin(), kept.begin() + static_cast<long>(chosen));
        availableParams_.assign(kept.begin() + static_cast<long>(chosen), kept.end());
    }
    tableView().reloadData();
    setEditing(true);
}

void SettingsDVMapTileViewController::saveParameters() {
    pf::Array ids;
    // The array keeps the order of the chosen list, which adopt restores on the next load.
    for (const auto& group : currentParams_) ids.emplace_back(*group->groupID());
    pf::UserDefaults::standardUserDefaults().setObject(pf::Value(std::move(ids)), keys::kPremiumMapTileParameters);
    // Posted after the write, so observers that read the defaults find the new list.
    pf::NotificationCenter::defaultCenter().post(OVUserDefaultsDidChangeNotification, this);
}

std::optional<int> SettingsDVMapTileViewController::numberOfSectionsInTableView(TableView&) { return 2; }

int SettingsDVMapTileViewController::numberOfRowsInSection(TableView&, int section) {
    return static_cast<int>(section == 0 ? currentParams_.size() : availableParams_.size());
}

std::shared_ptr<TableViewCell> SettingsDVMapTileViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("CellIdent");
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "CellIdent");
        cell->setTintColor(Colors::background());
    }
    const Groups& groups = indexPath.section == 0 ? currentParams_ : availableParams_;
    // An unknown row or a group without a name gives empty text, which also clears what a reused
    // cell showed before.
    cell->textLabel().setText(valid(indexPath.row, groups) ? groups[static_cast<std::size_t>(indexPath.row)]->name().value_or("")
                                                           : std::string());
    return cell;
}

std::optional<std::string> SettingsDVMapTileViewController::titleForHeaderInSection(TableView&, int section) {
    if (section == 0) return localized("MAP_PREVIEW_DESCRIPTION");
    return std::nullopt;
}

std::shared_ptr<View> SettingsDVMapTileViewController::viewForHeaderInSection(TableView& table, int section) {
    if (section == 0) return footerView_;
    return OVTableSectionView::tableSectionViewWithTitle(localized("MAP_PREVIEW_PARAMS_AVAIL"), table);
}

std::optional<double> SettingsDVMapTileViewController::heightForHeaderInSection(TableView& table, int section) {
    if (section == 0) {
        // A table's own layout tells its screen nothing; the table asks this before laying out.
        if (!footerView_) return 0;
        sizeFooter(*footerView_);
        return footerView_->frame().height;
    }
    return OVTableSectionView::heightForTableViewStyle(table.style());
}

std::optional<TableViewCell::EditingStyle> SettingsDVMapTileViewController::editingStyleForRowAtIndexPath(TableView&,
                                                                                                         const IndexPath& indexPath) {
    return indexPath.section == 0 ? TableViewCell::EditingStyle::Delete : TableViewCell::EditingStyle::Insert;
}

std::optional<bool> SettingsDVMapTileViewController::canMoveRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    return indexPath.section == 0;
}

std::optional<IndexPath> SettingsDVMapTileViewController::targetIndexPathForMoveFromRowAtIndexPath(TableView&, const IndexPath& from,
                                                                                                 const IndexPath& proposed) {
    // Returning the starting path sends the row back, so a drag can reorder the chosen groups but
    // not carry one into the other section.
    return from.section == 0 && proposed.section == 0 ? proposed : from;
}

void SettingsDVMapTileViewController::commitEditingStyle(TableView& table, TableViewCell::EditingStyle style,
                                                         const IndexPath& indexPath) {
    if (style == TableViewCell::EditingStyle::Insert && indexPath.section == 1 && valid(indexPath.row, availableParams_)) {
        // The group is held in a copy, since erase destroys the list's own pointer to it.
        auto group = availableParams_[static_cast<std::size_t>(indexPath.row)];
        availableParams_.erase(availableParams_.begin() + indexPath.row);
        // Added groups go to the end of the chosen list. With A, B chosen and C, D available,
        // inserting row 1 gives A, B, D and moves the row to section 0, row 2.
        currentParams_.push_back(group);
        const IndexPath to{0, static_cast<int>(currentParams_.size()) - 1};
        // Both lists are already changed here, so the row counts the table asks for agree with the
        // move when the update ends.
        table.beginUpdates();
        table.moveRowAtIndexPath(indexPath, to);
        table.endUpdates();
        // Done after endUpdates, because the path is the row's position after the move.
        table.reloadRowsAtIndexPaths({to}, TableView::RowAnimation::Automatic);
    } else if (style == TableViewCell::EditingStyle::Delete && indexPath.section == 0 && valid(indexPath.row, currentParams_)) {
        auto group = currentParams_[static_cast<std::size_t>(indexPath.row)];
        currentParams_.erase(currentParams_.begin() + indexPath.row);
        // A removed group goes to the top of the available list, not back to the place it had in
        // the loader's order.
        availableParams_.insert(availableParams_.begin(), group);
        const IndexPath to{1, 0};
        table.beginUpdates();
        table.moveRowAtIndexPath(indexPath, to);
        table.endUpdates();
        table.reloadRowsAtIndexPaths({to}, TableView::RowAnimation::Automatic);
    }
    saveParameters();
}

void SettingsDVMapTileViewController::moveRowAtIndexPath(TableView&, const IndexPath& from, const IndexPath& to) {
    if (from.section != 0 || to.section != 0 || !valid(from.row, currentParams_) || !valid(to.row, currentParams_)) return;
    auto group = currentParams_[static_cast<std::size_t>(from.row)];
    currentParams_.erase(currentParams_.begin() + from.row);
    // The target row counts positions after the removal. Moving row 0 of A, B, C to row 2 first
    // leaves B, C and then inserts at 2, giving B, C, A; the largest valid target is thus the end
    // of the shortened list.
    currentParams_.insert(currentParams_.begin() + to.row, group);
    saveParameters();
}

// A tap does the same as the row's editing control: it removes a chosen group and adds an
// available one.
void SettingsDVMapTileViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& indexPath) {
    commitEditingStyle(table, indexPath.section == 0 ? TableViewCell::EditingStyle::Delete : TableViewCell::EditingStyle::Insert,
                       indexPath);
}

}  // namespace app
