#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/shell/charts/OVChart.h"
#include "Veltrano/station/history/HistoryDataReceiverDelegate.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/scroll/ScrollViewDelegate.h"

namespace pf {
class Calendar;
class DateFormatter;
}  // namespace pf
namespace pf::ui {
class Label;
class ScrollView;
}  // namespace pf::ui

namespace app {

class HistoryDataReceiver;
class NAChartView;

// The history of one station device as a stack of charts, one per measurement the device has, in
// the user's order: they share one time axis and scroll sideways together under a day header
// that stays at the top, each under a title band that stays at the left edge, with its value
// column at the right edge of the screen. Made in code with `initWithDeviceId`; its view is the
// scroll view. It rebuilds whenever it appears, the size changes, the station's data was synced
// or the device changes; the history loader hands it new history and failures. Main thread only.
class NAChartsViewController : public pf::ui::ViewController,
                               public OVChart,
                               public pf::ui::ScrollViewDelegate,
                               public HistoryDataReceiverDelegate {
public:
    static constexpr double kDayHeaderHeight = 44;
    static constexpr double kTitleHeight = 28;
    static constexpr double kChartHeight = 200;
    static constexpr double kPhoneContentWidth = 1148;
    static constexpr double kTabletContentWidth = 1386;
    static constexpr int kTitleLabelTag = 123;
    // Seconds within which a second failure shows no alert.
    static constexpr std::int64_t kAlertInterval = 61;

    static std::shared_ptr<NAChartsViewController> initWithDeviceId(std::string deviceId);
    NAChartsViewController();
    ~NAChartsViewController() override;

    const std::string& deviceId() const { return deviceId_; }
    // Another device: a history loader of its own, the old one's history forgotten, a rebuild.
    void setDeviceId(const std::optional<std::string>& deviceId);
    void setCurrentLocation(std::shared_ptr<vbase::LocationResult> location) override;
    const std::shared_ptr<HistoryDataReceiver>& dataReceiver() const { return dataReceiver_; }

    // ---- Building ----
    void createChart() override;
    void createChartForSize(const pf::Size& size);
    void updateChartsWithHistoryData(const std::optional<pf::Dictionary>& history, const pf::Size& size);
    void updateDayHeaderContainer();
    void showHelp();
    void chartWasSorted() { createChart(); }
    void netatmoDataUpdated(const pf::Notification& notification);
    void dismissButtonPressed();
    void reorderButtonPressed();

    // ---- What a rebuild left (for the host and tests) ----
    const std::vector<std::string>& chartOrderArray() const { return chartOrderArray_; }
    pf::ui::ScrollView* scrollViewer() const { return scrollViewer_.get(); }
    pf::ui::View* dayHeaderContainer() const { return dayHeaderContainer_.get(); }
    const std::vector<pf::ui::View*>& nonHorizontalScrollingViews() const { return nonHorizontalScrollingViews_; }
    const std::vector<pf::ui::View*>& nonVerticalScrollingViews() const { return nonVerticalScrollingViews_; }
    const std::vector<pf::ui::View*>& yAxisViews() const { return yAxisViews_; }
    // A kind's chart, title band and no-data label by order key, once made.
    NAChartView* chartForKey(const std::string& key) const;
    pf::ui::View* headerViewForKey(const std::string& key) const;
    pf::ui::Label* noDataLabelForKey(const std::string& key) const;
    NAChartView* indoorTemperatureChart() const;
    const std::optional<pf::Dictionary>& lastHistoryData() const { return lastHistoryData_; }
    bool showingLegend() const { return showingLegend_; }
    std::int64_t lastAlert() const { return lastAlert_; }
    int rebuilds() const { return rebuilds_; }

    // ---- Screen ----
    void awakeFromNib() override;
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(const pf::Size& size, pf::ui::TransitionCoordinator& coordinator) override;
    bool shouldAutorotate() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;
    void scrollViewDidScroll(pf::ui::ScrollView& scrollView) override;

    // ---- History ----
    void historyDataWasUpdatedForDevice(const std::string& deviceId, const pf::Dictionary& historyData) override;
    void historyDataUpdateFailedForDevice(const std::string& deviceId) override;

private:
    struct Kind {
        std::shared_ptr<NAChartView> chart;
        std::shared_ptr<pf::ui::View> header;
        std::shared_ptr<pf::ui::Label> noData;
    };
    class Scroller;

    void doInit();
    bool onTablet() const;
    void readOrder();
    void removeMissingKinds();
    void takeOffScreen(Kind& kind);
    pf::Rect generateOrRearrangeChartForType(const std::string& key, pf::Rect frame, const pf::Size& size);
    std::shared_ptr<pf::ui::View> createTitleViewAtPosition(double y, const pf::Size& size) const;
    static void updateTitleView(pf::ui::View& view, const std::string& title);
    void setMeasuresForChart(const std::optional<pf::Array>& measures, Kind& kind, const pf::Size& size);
    std::shared_ptr<pf::ui::View> createDayViewAtPosition(const pf::Point& at, pf::Date date);
    pf::Calendar& calendar();
    void placeFixedViews();
    void keepOffsetInContent();
    void scrollToToday();
    static void addOnce(std::vector<pf::ui::View*>& views, pf::ui::View* view);
    static void removeFrom(std::vector<pf::ui::View*>& views, const pf::ui::View* view);

    std::string deviceId_;
    std::shared_ptr<HistoryDataReceiver> dataReceiver_;
    std::optional<pf::Dictionary> lastHistoryData_;
    std::vector<std::string> chartOrderArray_;
    std::shared_ptr<pf::ui::ScrollView> scrollViewer_;
    std::shared_ptr<pf::ui::View> dayHeaderContainer_;
    std::vector<pf::ui::View*> nonHorizontalScrollingViews_;
    std::vector<pf::ui::View*> nonVerticalScrollingViews_;
    std::vector<pf::ui::View*> yAxisViews_;
    std::map<std::string, Kind> kinds_;
    bool showingLegend_ = false;
    std::int64_t lastAlert_ = 0;
    int rebuilds_ = 0;
    std::unique_ptr<pf::Calendar> calendar_;
    std::unique_ptr<pf::DateFormatter> df_;
    std::unique_ptr<pf::DateFormatter> dfMd_;
    pf::NotificationToken updatedToken_;
    pf::NotificationToken sortedToken_;
};

}  // namespace app
