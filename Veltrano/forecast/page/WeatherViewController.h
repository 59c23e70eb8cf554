#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/forecast/page/FeedbackCellView.h"
#include "Veltrano/shell/interface/PullToRefreshHeaderDelegate.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationToken.h"
#include "platform/foundation/Value.h"
#include "platform/ui/controller/PreviewingDelegate.h"
#include "platform/ui/controller/TableViewController.h"

namespace pf {
class Timer;
struct Notification;
}  // namespace pf
namespace pf::ui {
class Button;
class PreviewingContext;
}  // namespace pf::ui
namespace vbase {
class LocationResult;
class WeatherService;
class WSDay;
class WSObs;
class WSRange;
}  // namespace vbase

namespace app {

class DataStore;
class PullToRefreshHeaderView;

// The page of one location in the weather tab: the latest observation, the device barometer on
// the page of the user's own position, the outlook of the next hours and one row per forecast
// day. It decides when the stored data is stale and asks for a download, refreshes on a timer,
// on activation and on settings changes, offers pull-to-refresh, shows a warning button with the
// highest level of the coming days, publishes a user activity and hands location, warnings and
// theme to the chart screen.
//
// A subclass (the wind page) reads `obs`, `forecastArray`, `isVisible`, `location`, `ws` and
// `alerts`, calls the base's viewDidLoad, setLocation and loadData from its overrides, calls
// checkIfUpdateNecessary, and replaces the table operations and prepareForSegue. Everything else
// stays here.
class WeatherViewController : public pf::ui::TableViewController,
                              public PullToRefreshHeaderDelegate,
                              public FeedbackCellDelegate,
                              public pf::ui::PreviewingDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = "weatherViewController";
    static constexpr const char* kActivityType = "de.orvenna.veltrano.obs";
    static constexpr double kUpdateInterval = 300;
    static constexpr double kActivationDelay = 0.5;
    static constexpr double kFooterHeight = 20;
    static constexpr int kSections = 6;
    static constexpr const char* kFeedbackUnfoldedKey = "userfeedback_isunfolded";
    static constexpr const char* kFeedbackNeverKey = "userfeedback_isnevershow";
    static constexpr const char* kFeedbackLaterKey = "userfeedback_isshowatnextstart";
    static constexpr const char* kFeedbackVoteFormat = "userfeedback_lastvote_for_uid_%d";
    enum Section { MapSection = 0, ObsSection = 1, FeedbackSection = 2, SensorSection = 3, OverviewSection = 4, DaySection = 5 };

    WeatherViewController();
    ~WeatherViewController() override;

    // ---- What the container and a subclass set and read ----
    virtual void setLocation(std::shared_ptr<vbase::LocationResult> location) { location_ = std::move(location); }
    const std::shared_ptr<vbase::LocationResult>& location() const { return location_; }
    void setIndex(int index) { index_ = index; }
    int index() const { return index_; }
    void setWs(std::shared_ptr<vbase::WeatherService> service) { ws_ = std::move(service); }
    const std::shared_ptr<vbase::WeatherService>& ws() const { return ws_; }
    const pf::Array& alerts() const { return alerts_; }
    void setAlerts(pf::Array alerts) { alerts_ = std::move(alerts); }
    // The central store the page reads; the process's shared one unless set.
    void setStore(std::shared_ptr<DataStore> store) { store_ = std::move(store); }
    // The neighbours the container hands in; a page without them does not call them.
    // Where the observation's map picture leads: the map tab on the place and layer.
    std::function<void(const vbase::LocationResult& location, const std::string& parameterID)> jumpToMapEngine;

    // ---- State ----
    const std::shared_ptr<vbase::WSObs>& obs() const { return obs_; }
    const std::vector<std::shared_ptr<vbase::WSRange>>& overviewArray() const { return overviewArray_; }
    const std::optional<std::vector<std::shared_ptr<vbase::WSDay>>>& forecastArray() const { return forecastArray_; }
    const std::optional<pf::Date>& lastUpdate() const { return lastUpdate_; }
    bool isReloading() const { return isReloading_; }
    bool isVisible() const { return isVisible_; }
    bool hasUpdateTimer() const { return updateTimer_ != nullptr; }
    const std::shared_ptr<PullToRefreshHeaderView>& refreshHeaderView() const { return refreshHeaderView_; }
    pf::ui::Button& alertButton() const { return *alertButton_; }

    // ---- Operations ----
    bool allowPreviewForIndexPath(const pf::ui::IndexPath& indexPath) const;
    virtual void loadData();
    void checkIfUpdateNecessary();
    bool shouldLoadData() const;
    bool shouldUpdateData();
    void loadAlerts();
    void alertButtonAction(pf::ui::View& sender);
    void meteoUpdated(const pf::Notification& notification);
    void meteoUpdateFailed(const pf::Notification& notification);
    void netatmoDataUpdated(const pf::Notification& notification);
    void prepareForBackground();
    void applicationDidBecomeActive();
    void didReloadData();
    void updateRefreshControl();
    void updateCharts();

    // ---- Screen ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return false; }
    void updateUserActivityState(pf::ui::UserActivity& activity) override;
    void prepareForSegue(pf::ui::StoryboardSegue& segue, const void* sender) override;

    // ---- Table ----
    std::optional<int> numberOfSectionsInTableView(pf::ui::TableView& table) override;
    int numberOfRowsInSection(pf::ui::TableView& table, int section) override;
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                 const pf::ui::IndexPath& indexPath) override;
    void willDisplayCell(pf::ui::TableView& table, pf::ui::TableViewCell& cell, const pf::ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;
    std::optional<double> heightForFooterInSection(pf::ui::TableView& table, int section) override;
    std::shared_ptr<pf::ui::View> viewForFooterInSection(pf::ui::TableView& table, int section) override;
    void didSelectRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;

    // ---- The feedback row, were it shown ----
    double feedbackRowHeight() const;
    void userVoted(int vote) override;
    void userWantsToCloseFeedbackRow() override;

    // ---- Firm-press previews of a day row ----
    std::shared_ptr<pf::ui::ViewController> viewControllerForLocation(pf::ui::PreviewingContext& context,
                                                                      const pf::Point& location) override;
    void commitViewController(pf::ui::PreviewingContext& context, std::shared_ptr<pf::ui::ViewController> controller) override;
    // The registration of the current showing, while it lasts.
    std::shared_ptr<pf::ui::PreviewingContext> previewingContext() const { return previewingContext_.lock(); }

    // ---- Scrolling and pull-to-refresh ----
    void scrollViewWillBeginDragging(pf::ui::ScrollView& scrollView) override;
    void scrollViewDidScroll(pf::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ui::ScrollView& scrollView, bool willDecelerate) override;
    void refreshHeaderDidTriggerRefresh(PullToRefreshHeaderView& header) override;
    bool refreshHeaderDataSourceIsLoading(PullToRefreshHeaderView& header) override;
    std::optional<std::optional<pf::Date>> refreshHeaderDataSourceLastUpdated(PullToRefreshHeaderView& header) override;
    std::optional<bool> refreshHeaderShouldStartUpdating(PullToRefreshHeaderView& header) override;

protected:
    // The subclass's hook at creation; nothing here.
    virtual void doInit() {}
    // The rows of `section` as this page shows them.
    int rowsInSection(int section) const;
    std::weak_ptr<WeatherViewController> weakSelf();

private:
    DataStore* store() const;
    bool showsNothing() const;
    bool showsSensor() const;
    void fillObsCell(pf::ui::TableViewCell& cell);
    void fillDayCell(pf::ui::TableViewCell& cell, int row);
    void fillFeedbackCell(pf::ui::TableViewCell& cell);
    void toggleFeedbackRow();
    void closeFeedbackRow(const char* key, const char* action);
    // Keeps the warnings and, once the view has loaded, shows them.
    void showAlerts(pf::Array alerts);
    // The banner and the rows' icons for the kept warnings; only on a loaded view. The rows
    // reload when a warning shows or `rowsChanged`.
    void applyAlerts(bool rowsChanged);
    // Shows or hides the warning banner; while it shows, the rows begin below it.
    void showAlertButton(bool shown);
    void startUpdateTimer();
    void stopUpdateTimer();
    void startRefresh(bool fromHeader);
    void refreshFinished(bool success);
    void publishUserActivity();
    void fetchRemoteConfig();
    void openDay(int row);

    std::shared_ptr<vbase::LocationResult> location_;
    std::shared_ptr<vbase::WeatherService> ws_;
    std::shared_ptr<vbase::WSObs> obs_;
    std::vector<std::shared_ptr<vbase::WSRange>> overviewArray_;
    std::optional<std::vector<std::shared_ptr<vbase::WSDay>>> forecastArray_;
    pf::Array alerts_;
    std::optional<pf::Date> lastUpdate_;
    bool isReloading_ = false;
    std::optional<pf::Date> willBeginDrag_;
    bool isVisible_ = false;
    std::shared_ptr<pf::Timer> updateTimer_;
    std::shared_ptr<PullToRefreshHeaderView> refreshHeaderView_;
    std::shared_ptr<pf::ui::Button> alertButton_;
    // The table's header while the banner shows: room for it above the first row.
    std::shared_ptr<pf::ui::View> bannerRoom_;
    int index_ = 0;
    std::shared_ptr<DataStore> store_;
    std::vector<pf::NotificationToken> observers_;
    pf::NotificationToken becameActive_;
    std::weak_ptr<pf::ui::PreviewingContext> previewingContext_;
    // Bumped at every disappearance, so a deferred re-check of an earlier showing does nothing.
    unsigned showing_ = 0;
};

}  // namespace app
