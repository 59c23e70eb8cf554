#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/shell/interface/PullToRefreshDragRule.h"
#include "Veltrano/shell/interface/PullToRefreshHeaderDelegate.h"
#include "platform/foundation/Value.h"
#include "platform/ui/controller/TableViewController.h"

namespace pf::ui {
class BarButtonItem;
class Button;
class Label;
}
namespace vbase {
class MapGroupDescriptor;
class MapMenuItem;
}

namespace app {

class MapLayerCell;
class OVMapViewContainer;
class OVMapViewController;
class OVTableSectionView;
class PullToRefreshHeaderView;

// The layer menu of the maps tab, in the container's sliding panel: the weather overview row,
// then one section per top-level group of the map menu (when the menu opens with a group of
// type 3) with that group's entries as rows. The open panel shows titles and the selected row's
// description; the closed one only the icons. Without a menu it shows the no-network notice and
// has the container open the panel. A pull forces a new frame list of the layer on the map.
//
// The map screen hands in the menu and its own choices; the menu tells it the user's. Main
// thread only. The three calls the map screen makes stay overridable, for the screen's tests.
class MapLayerTableViewController : public pf::ui::TableViewController, public PullToRefreshHeaderDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = "mapLayerTableViewController";
    static constexpr double kRowHeight = 44;
    // Below the fitted description of the open panel's selected row.
    static constexpr double kDescriptionGap = 10;
    static constexpr double kFadeDuration = 0.2;
    static constexpr double kNoNetworkStripHeight = 24;
    static constexpr double kNoNetworkLabelX = 11;
    static constexpr double kNoNetworkTextWidth = 280;
    static constexpr int kMenuGroupType = 3;

    MapLayerTableViewController();
    ~MapLayerTableViewController() override;

    void viewDidLoad() override;
    unsigned supportedInterfaceOrientations() const override;

    // ---- Called by the map screen ----
    // None: the map menu failed (the no-network notice, the panel opened).
    virtual void setMenuContent(const std::optional<pf::Array>& content);
    // `section` counts the groups of the menu; the table's section is one more.
    virtual void selectRow(std::int64_t row, std::int64_t section);
    // Ends a running pull, on the next turn of the main queue.
    virtual void didReloadData();

    // ---- Called by the container ----
    const std::optional<pf::Array>& menuContent() const { return menuContent_; }
    bool hasMenu() const { return menuContent_ && !menuContent_->empty(); }
    bool isOpen() const { return isOpen_; }
    void setIsOpen(bool open);
    std::shared_ptr<OVMapViewController> mapViewController() const { return mapViewController_.lock(); }
    void setMapViewController(std::weak_ptr<OVMapViewController> screen);
    OVMapViewContainer* mapViewContainer() const { return mapViewContainer_; }
    void setMapViewContainer(OVMapViewContainer* container);

    // ---- What the menu shows ----
    const pf::ui::IndexPath& currentSelection() const { return currentSelection_; }
    bool isReloading() const { return isReloading_; }
    PullToRefreshHeaderView* refreshHeaderView() const { return refreshHeaderView_.get(); }
    const std::shared_ptr<pf::ui::BarButtonItem>& legendItem() const { return legendItem_; }
    // Whether the table has this row (sections and rows as the table counts them).
    bool exists(const pf::ui::IndexPath& indexPath);
    // The menu entry a row of section 1 or later shows; none elsewhere.
    std::shared_ptr<vbase::MapMenuItem> itemAt(const pf::ui::IndexPath& indexPath) const;
    // The description the open panel shows under a row's title; empty for none.
    std::string descriptionAt(const pf::ui::IndexPath& indexPath) const;
    std::string titleAt(const pf::ui::IndexPath& indexPath) const;
    // The icon's address of a group at a screen scale; none without icon name or base address.
    static std::optional<std::string> iconAddress(const vbase::MapGroupDescriptor& group, double scale);
    // The names and descriptions of the worldwide cloud product, in eleven languages.
    static bool isCloudName(const std::string& name);
    static bool isCloudDescription(const std::string& description);

    // ---- Table ----
    std::optional<int> numberOfSectionsInTableView(pf::ui::TableView& tableView) override;
    int numberOfRowsInSection(pf::ui::TableView& tableView, int section) override;
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& tableView,
                                                                 const pf::ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(pf::ui::TableView& tableView, const pf::ui::IndexPath& indexPath) override;
    std::shared_ptr<pf::ui::View> viewForHeaderInSection(pf::ui::TableView& tableView, int section) override;
    std::optional<double> heightForHeaderInSection(pf::ui::TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(pf::ui::TableView& tableView, const pf::ui::IndexPath& indexPath) override;
    void accessoryButtonTappedForRowWithIndexPath(pf::ui::TableView& tableView, const pf::ui::IndexPath& indexPath) override;
    void infoButtonPressed(pf::ui::Button* sender);

    // ---- Pull-to-refresh ----
    void scrollViewDidScroll(pf::ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(pf::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ui::ScrollView& scrollView, bool willDecelerate) override;
    void refreshHeaderDidTriggerRefresh(PullToRefreshHeaderView& header) override;
    bool refreshHeaderDataSourceIsLoading(PullToRefreshHeaderView& header) override;
    std::optional<bool> refreshHeaderShouldStartUpdating(PullToRefreshHeaderView& header) override;

private:
    std::shared_ptr<MapLayerTableViewController> self();
    std::shared_ptr<vbase::MapGroupDescriptor> sectionGroup(int section) const;
    // Sections as the table counts them: the groups have theirs only after a type-3 first group.
    int sectionCount() const;
    void configure(MapLayerCell& cell, const pf::ui::IndexPath& indexPath);
    void showIcon(MapLayerCell& cell, const pf::ui::IndexPath& indexPath);
    double fittedDescriptionHeight(const std::string& text, double width);
    std::shared_ptr<pf::ui::View> makeNoNetworkView() const;
    void installBarItems();
    void reloadRows(const pf::ui::IndexPath& first, const pf::ui::IndexPath& second);

    std::shared_ptr<PullToRefreshHeaderView> refreshHeaderView_;
    PullToRefreshDragRule willBeginDrag_;
    bool isReloading_ = false;
    pf::ui::IndexPath currentSelection_{0, 0};
    std::map<int, std::shared_ptr<OVTableSectionView>> sectionViews_;
    bool isOpen_ = false;
    std::optional<pf::Array> menuContent_;
    // The content's entries as menu items, read once per content.
    std::vector<std::shared_ptr<vbase::MapMenuItem>> menuItems_;
    std::weak_ptr<OVMapViewController> mapViewController_;
    OVMapViewContainer* mapViewContainer_ = nullptr;
    std::shared_ptr<pf::ui::BarButtonItem> legendItem_;
    // Made once, for every measurement of the open panel's selected row: a description label as
    // a row has it (the rest of a row plays no part in the measure).
    std::shared_ptr<pf::ui::Label> prototype_;
};

}  // namespace app
