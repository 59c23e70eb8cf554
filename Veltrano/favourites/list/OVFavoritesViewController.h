#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationToken.h"
#include "platform/foundation/Value.h"
#include "platform/location/Location.h"
#include "platform/ui/controller/PreviewingDelegate.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/table/TableViewDelegate.h"

namespace pf {
class Timer;
struct Notification;
}  // namespace pf
namespace pf::ui {
class BarButtonItem;
class SegmentedControl;
class TabBarController;
class TableView;
class TableViewCell;
class Toolbar;
}  // namespace pf::ui
namespace vbase {
class LocationResult;
class OVAlertService;
class WeatherService;
}  // namespace vbase

namespace app {

class MapViewController;
class OVButton;

// The saved places: "My Location" (the location-based favourite) over the favourites, each row
// with its newest observation and warning badge. A row becomes the weather tab's location; the
// list reorders and deletes, flips to a map of the favourites, locates the device to add a
// place near it, adds a city, opens a place's details (also as a firm-press preview) and the
// help page. Rows reload every 300 s and when the store merges a place's weather. Portrait
// only; shown in a navigation controller, from the storyboard "favorites".
class OVFavoritesViewController : public pf::ui::ViewController,
                                  public pf::ui::TableViewDataSource,
                                  public pf::ui::TableViewDelegate,
                                  public pf::ui::PreviewingDelegate {
public:
    using Record = std::shared_ptr<vbase::LocationResult>;

    static constexpr const char* kIdentifier = "OVFavoritesViewController";
    static constexpr const char* kCellIdentifier = "FavoriteCell";
    static constexpr const char* kWindCellIdentifier = "WindThemeFavoriteCell";
    static constexpr double kUpdateInterval = 300;
    static constexpr double kIndexPathsDelay = 0.75;
    static constexpr double kFlipDuration = 0.8;
    static constexpr int kWarningHours = 72;
    static constexpr const char* kHelpPath = "/fileadmin/veltrano/pages.php?loadSection=iPhone_favourites&langCode=%@";

    // What the screen asks of the application: the tab interface and a new look at the
    // location-based favourite. Empty ones are not called.
    struct Neighbours {
        std::function<pf::ui::TabBarController*()> tabBarController;
        std::function<void()> refreshSmartFavorite;
        // The weather station's sign-in, wrapped and presented by the screen.
        std::function<std::shared_ptr<pf::ui::ViewController>()> makeStationLogin;
        static Neighbours ofApplication();
    };

    OVFavoritesViewController();
    ~OVFavoritesViewController() override;

    void setNeighbours(Neighbours neighbours) { neighbours_ = std::move(neighbours); }

    // ---- Outlets (set by the storyboard) ----
    pf::ui::View* contentView() const { return contentView_.get(); }
    void setContentView(std::shared_ptr<pf::ui::View> view) { contentView_ = std::move(view); }
    pf::ui::Toolbar* toolbar() const { return toolbar_.get(); }
    void setToolbar(std::shared_ptr<pf::ui::Toolbar> bar) { toolbar_ = std::move(bar); }
    pf::ui::SegmentedControl* segmentedControl() const { return segmentedControl_.get(); }
    void setSegmentedControl(std::shared_ptr<pf::ui::SegmentedControl> control) {
        segmentedControl_ = std::move(control);
    }
    pf::ui::TableView& tableView() const { return *tableView_; }
    void setTableView(std::shared_ptr<pf::ui::TableView> table);
    // The height of the rows dequeued by `identifier`; other rows take the table's.
    void setRowHeight(const std::string& identifier, double height) { rowHeights_[identifier] = height; }
    pf::ui::BarButtonItem* editButton() const { return editButton_.get(); }
    void setEditButton(std::shared_ptr<pf::ui::BarButtonItem> item) { editButton_ = std::move(item); }
    pf::ui::BarButtonItem* helpButton() const { return helpButton_.get(); }
    void setHelpButton(std::shared_ptr<pf::ui::BarButtonItem> item) { helpButton_ = std::move(item); }
    pf::ui::BarButtonItem* addFavButton() const { return addFavButton_.get(); }
    void setAddFavButton(std::shared_ptr<pf::ui::BarButtonItem> item) { addFavButton_ = std::move(item); }

    // ---- State ----
    bool showMapView() const { return showMapView_; }
    bool isSmartFavoriteEnabled() const { return isSmartFavoriteEnabled_; }
    bool isScrolling() const { return isScrolling_; }
    bool isVisible() const { return isVisible_; }
    bool waitingForLocationSearch() const { return waitingForLocationSearch_; }
    MapViewController* mapViewController() const { return mapViewController_.get(); }
    const std::shared_ptr<pf::Timer>& updateTimer() const { return updateTimer_; }
    const std::string& currentThemeId() const { return currentThemeId_; }
    const std::optional<std::vector<Record>>& smartFavoriteArray() const { return smartFavoriteArray_; }
    const pf::Array& favorites() const { return favorites_; }
    // The services the rows read, taken as the view loads.
    vbase::WeatherService* weatherService() const { return weatherService_; }
    vbase::OVAlertService* alertService() const { return alertService_; }

    // ---- Actions ----
    void showHelp();
    void showSearch();
    void switchView();
    void doSwitch();
    // In map mode the sender (the edit button) goes on to the map's pin drop.
    void toggleEditing(const pf::ui::BarButtonItem* sender = nullptr);
    void locateMe();
    void showFavoriteDetail(const OVButton& sender);
    void cancelButtonPressed();
    void dismiss();
    void showNetatmoLogin();

    // ---- Operations ----
    void loadFavorites();
    void reloadRowWithLocationID(std::optional<std::int64_t> uid);
    void reloadVisibleRows();
    void loadDataForCell(const std::shared_ptr<pf::ui::TableViewCell>& cell, const pf::ui::IndexPath& indexPath);
    void reloadIndexPaths();
    std::shared_ptr<pf::ui::ViewController> detailViewControllerForIndexPath(const pf::ui::IndexPath& indexPath);
    void showNetatmoStationInfoForIndexPath(const pf::ui::IndexPath& indexPath);
    // The number of rows section `section` holds (0 beyond the two).
    std::size_t contentCountForSection(int section) const;
    // The location record of a row, or none beyond the content.
    Record recordAt(const pf::ui::IndexPath& indexPath) const;
    void refreshSmartFavorite();
    void updateLocation(const std::optional<pf::Location>& location);

    // ---- Notices ----
    void favoritesDidChange(const pf::Notification& notification);
    void smartFavoriteChanged(const pf::Notification& notification);
    void didUpdateLocation(const pf::Notification& notification);
    void meteoUpdated(const pf::Notification& notification);
    void netatmoDataUpdated(const pf::Notification& notification);
    void prepareForBackground(const pf::Notification& notification);
    void applicationDidBecomeActive(const pf::Notification& notification);
    void themeChanged(const pf::Notification& notification);
    void updateTimerFired();

    // ---- Controller ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;

    // ---- Table ----
    std::optional<int> numberOfSectionsInTableView(pf::ui::TableView& table) override;
    int numberOfRowsInSection(pf::ui::TableView& table, int section) override;
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                 const pf::ui::IndexPath& indexPath) override;
    std::optional<bool> canEditRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;
    std::optional<bool> canMoveRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;
    void commitEditingStyle(pf::ui::TableView& table, pf::ui::TableViewCell::EditingStyle style,
                            const pf::ui::IndexPath& indexPath) override;
    void moveRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& from,
                            const pf::ui::IndexPath& to) override;
    std::optional<double> heightForHeaderInSection(pf::ui::TableView& table, int section) override;
    // The wind look's rows are lower; the standard rows take the table's row height.
    std::optional<double> heightForRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;
    std::shared_ptr<pf::ui::View> viewForHeaderInSection(pf::ui::TableView& table, int section) override;
    void didSelectRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;
    void accessoryButtonTappedForRowWithIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;
    std::optional<pf::ui::IndexPath> targetIndexPathForMoveFromRowAtIndexPath(pf::ui::TableView& table,
                                                                             const pf::ui::IndexPath& from,
                                                                             const pf::ui::IndexPath& proposed) override;

    // ---- Scrolling ----
    void scrollViewWillBeginDragging(pf::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(pf::ui::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(pf::ui::ScrollView& scrollView) override;

    // ---- Previews ----
    std::shared_ptr<pf::ui::ViewController> viewControllerForLocation(pf::ui::PreviewingContext& context,
                                                                      const pf::Point& location) override;
    void commitViewController(pf::ui::PreviewingContext& context,
                              std::shared_ptr<pf::ui::ViewController> controller) override;

private:
    std::weak_ptr<OVFavoritesViewController> weakSelf();
    // A row's weather and badge for a record already read from the row's content.
    void loadDataForRecord(const std::shared_ptr<pf::ui::TableViewCell>& cell, const Record& record);
    void readTheme();
    // The rows of the shown look.
    const char* rowIdentifier() const;
    void observe();
    void startTimer();
    void stopTimer();
    void endEditing();
    void setToolbarEnabled(bool enabled, bool exceptEdit);
    void scheduleIndexPaths();
    void presentWrapped(std::shared_ptr<pf::ui::ViewController> screen);
    void showMap();
    void showList();
    void flip(bool toMap);
    void scrollToAdded(const pf::Value& favorite);
    void endScrolling();
    void sendAnalytics(const char* pageEvent, const char* category, const char* action, const std::string& label);

    Neighbours neighbours_;
    bool showMapView_ = false;
    bool isSmartFavoriteEnabled_ = false;
    bool isScrolling_ = false;
    bool isVisible_ = false;
    bool waitingForLocationSearch_ = false;
    bool rowsJustLoaded_ = false;
    std::shared_ptr<MapViewController> mapViewController_;
    std::shared_ptr<pf::Timer> updateTimer_;
    std::shared_ptr<pf::Timer> indexPathsTimer_;
    std::string currentThemeId_;
    std::map<std::string, double> rowHeights_;
    std::optional<std::vector<Record>> smartFavoriteArray_;
    pf::Array favorites_;
    vbase::WeatherService* weatherService_ = nullptr;
    vbase::OVAlertService* alertService_ = nullptr;

    std::shared_ptr<pf::ui::View> contentView_;
    std::shared_ptr<pf::ui::Toolbar> toolbar_;
    std::shared_ptr<pf::ui::SegmentedControl> segmentedControl_;
    std::shared_ptr<pf::ui::TableView> tableView_;
    std::shared_ptr<pf::ui::BarButtonItem> editButton_, helpButton_, addFavButton_;
    std::shared_ptr<pf::ui::PreviewingContext> previewingContext_;
    std::vector<pf::NotificationToken> observers_;
    // The place each row last asked warnings for (rows without observations hold no place of
    // their own), so a late answer lands only on a row still showing it.
    std::map<const pf::ui::TableViewCell*, std::optional<std::int64_t>> askedUids_;
};

}  // namespace app
