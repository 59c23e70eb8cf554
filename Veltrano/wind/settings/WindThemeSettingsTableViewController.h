#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NotificationToken.h"
#include "platform/ui/controller/TableViewController.h"

namespace vbase {
class LocationResult;
}
namespace pf {
struct Notification;
}
namespace pf::ui {
class Switch;
}

namespace app {

class HorizontalBarCollectionViewController;
class WindBarModeCellView;
class WindDayCellView;
class WindHorizontalBarCellView;
class WindThemeSettingsInfoHeaderCellView;
class WindThresholdsSettingsCellView;

// The wind look's settings: the switch that turns the look on ("LAST_THEME"), the personal wind
// range, the colour bars, and a preview of the bar strip and today's wind row for the current
// place. While the look is off a half-transparent cover lies over everything below the switch.
class WindThemeSettingsTableViewController : public pf::ui::TableViewController {
public:
    static constexpr const char* kIdentifier = "WindThemeSettingsTableViewController";
    static constexpr const char* kNibName = kIdentifier;
    static constexpr const char* kSwitchIdentifier = "switch";

    WindThemeSettingsTableViewController();

    // The storyboard scene (settings tree) and the interface file, both under kIdentifier, with
    // the rows as outlets.
    static void registerScene(const std::string& storyboard);
    static std::shared_ptr<WindThemeSettingsTableViewController> fromNib();

    bool showHeader() const { return showHeader_; }
    void setShowHeader(bool show) { showHeader_ = show; }
    const std::shared_ptr<vbase::LocationResult>& location() const { return location_; }

    WindThemeSettingsInfoHeaderCellView* headerCell() const { return headerCell_.get(); }
    WindThresholdsSettingsCellView* thresholdsCell() const { return thresholdsCell_.get(); }
    WindBarModeCellView* barSelectionCell() const { return barSelectionCell_.get(); }
    WindHorizontalBarCellView* barCell() const { return barCell_.get(); }
    WindDayCellView* dayCell() const { return dayCell_.get(); }
    HorizontalBarCollectionViewController* barCellController() const { return barCellController_.get(); }
    pf::ui::View* infoView() const { return infoView_.get(); }
    const std::shared_ptr<pf::ui::View>& darkOverlay() const { return darkOverlay_; }

    void switchValueChanged(pf::ui::Switch& control);
    void toggleOverlayAnimated(bool animated);
    void windSettingsDidChange(const pf::Notification& notification);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    std::optional<int> numberOfSectionsInTableView(pf::ui::TableView& tableView) override;
    int numberOfRowsInSection(pf::ui::TableView& tableView, int section) override;
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& tableView,
                                                                 const pf::ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(pf::ui::TableView& tableView, const pf::ui::IndexPath& indexPath) override;
    std::shared_ptr<pf::ui::View> viewForHeaderInSection(pf::ui::TableView& tableView, int section) override;
    std::optional<double> heightForHeaderInSection(pf::ui::TableView& tableView, int section) override;

private:
    void makeRows();
    void placeCover();
    std::shared_ptr<pf::ui::TableViewCell> switchCell(pf::ui::TableView& tableView);
    void fillDayCell();

    bool showHeader_ = false;
    std::shared_ptr<vbase::LocationResult> location_;
    std::shared_ptr<WindThemeSettingsInfoHeaderCellView> headerCell_;
    std::shared_ptr<WindThresholdsSettingsCellView> thresholdsCell_;
    std::shared_ptr<WindBarModeCellView> barSelectionCell_;
    std::shared_ptr<WindHorizontalBarCellView> barCell_;
    std::shared_ptr<WindDayCellView> dayCell_;
    std::shared_ptr<HorizontalBarCollectionViewController> barCellController_;
    std::shared_ptr<pf::ui::View> infoView_;
    std::shared_ptr<pf::ui::View> darkOverlay_;
    pf::NotificationToken settingsToken_;
};

}  // namespace app
