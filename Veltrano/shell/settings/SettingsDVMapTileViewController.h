/*
 * Declares a screen that keeps two lists of map groups and a loader that supplies them. The loader
 * must be set before the view loads; its answer arrives in adopt, which divides the groups between
 * the lists. The table methods read the lists by section, and the editing methods move groups
 * between or within them and then save.
 */
#pragma once

#include <memory>
#include <vector>

#include "Veltrano/shell/settings/MapPreviewParameterLoader.h"
#include "platform/ui/controller/TableViewController.h"

namespace pf::ui {
class Label;
}

namespace app {

// The map layers small preview pictures are made from, chosen and ordered: section 0 holds the
// chosen groups (delete, drag to reorder), section 1 the others (insert); every change is stored
// under "premiumMapTileParameters" and announced at once.
class SettingsDVMapTileViewController : public pf::ui::TableViewController {
public:
    static constexpr const char* kStoryboardIdentifier = "SettingsDVMapTile";
    // Number of groups chosen when no ids are stored; adopt lowers it if fewer are on offer.
    static constexpr std::size_t kDefaultChoice = 3;
    using Groups = MapPreviewParameterLoader::Groups;

    SettingsDVMapTileViewController();

    void setParameterLoader(std::shared_ptr<MapPreviewParameterLoader> loader) { loader_ = std::move(loader); }
    // These getters return references to the live lists, so their contents change with each load
    // or edit. Copy a list to keep its state.
    const Groups& currentParams() const { return currentParams_; }
    const Groups& availableParams() const { return availableParams_; }
    const std::shared_ptr<pf::ui::View>& footerView() const { return footerView_; }

    void loadParameters();
    // Writes only the ids of the chosen groups, in order; the available list is worked out anew at
    // each load.
    void saveParameters();
    // Fits the label to the view's width first and then the given view to the label's height.
    void sizeFooter(pf::ui::View& footer);

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

    std::optional<int> numberOfSectionsInTableView(pf::ui::TableView& tableView) override;
    int numberOfRowsInSection(pf::ui::TableView& tableView, int section) override;
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& tableView,
                                                                 const pf::ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(pf::ui::TableView& tableView, int section) override;
    std::shared_ptr<pf::ui::View> viewForHeaderInSection(pf::ui::TableView& tableView, int section) override;
    std::optional<double> heightForHeaderInSection(pf::ui::TableView& tableView, int section) override;
    std::optional<pf::ui::TableViewCell::EditingStyle> editingStyleForRowAtIndexPath(pf::ui::TableView& tableView,
                                                                                    const pf::ui::IndexPath& indexPath) override;
    std::optional<bool> canMoveRowAtIndexPath(pf::ui::TableView& tableView, const pf::ui::IndexPath& indexPath) override;
    std::optional<pf::ui::IndexPath> targetIndexPathForMoveFromRowAtIndexPath(pf::ui::TableView& tableView,
                                                                             const pf::ui::IndexPath& from,
                                                                             const pf::ui::IndexPath& proposed) override;
    void commitEditingStyle(pf::ui::TableView& tableView, pf::ui::TableViewCell::EditingStyle style,
                            const pf::ui::IndexPath& indexPath) override;
    void moveRowAtIndexPath(pf::ui::TableView& tableView, const pf::ui::IndexPath& from, const pf::ui::IndexPath& to) override;
    void didSelectRowAtIndexPath(pf::ui::TableView& tableView, const pf::ui::IndexPath& indexPath) override;

private:
    // Replaces both lists, unless no offered group has an id.
    void adopt(Groups offered);

    std::shared_ptr<MapPreviewParameterLoader> loader_;
    // Every group in either list has an id, which saving relies on.
    Groups currentParams_;
    Groups availableParams_;
    // Null until viewDidLoad; then shown as the header of section 0, with the label as its
    // subview.
    std::shared_ptr<pf::ui::View> footerView_;
    std::shared_ptr<pf::ui::Label> footerLabel_;
};

}  // namespace app
