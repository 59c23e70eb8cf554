#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/forecast/common/DayRecords.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationToken.h"
#include "platform/foundation/Value.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/table/TableViewDelegate.h"

namespace pf {
struct Notification;
}
namespace pf::ui {
class GestureRecognizer;
class ImageView;
class SwipeGestureRecognizer;
class TableView;
}  // namespace pf::ui
namespace vbase {
class LocationResult;
class WeatherService;
class WSDay;
class WSHour;
}  // namespace vbase

namespace app {

class OVTitleView;
class WindDayDetailController;
class WindDayDetailView;

// The wind look's screen of one forecast day, opened from a day row of the wind page: the panel
// of last night, the daytime and next night (collapsed or shown by a bar button, the choice kept
// across launches), the day's steps as wind hour rows with daylight and warnings, and a popup of
// one part of the day that slides down from under the panel when a column is tapped.
class WindDayViewController : public pf::ui::ViewController,
                              public pf::ui::TableViewDataSource,
                              public pf::ui::TableViewDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = "WindDayViewController";
    static constexpr const char* kHourSegue = "windtheme_showhour";
    static constexpr const char* kHiddenKey = "dayDetailViewHidden";
    static constexpr double kPopupDuration = 0.2;
    static constexpr double kPanelDuration = 0.25;

    WindDayViewController();
    ~WindDayViewController() override;

    // ---- Inputs, set by the opener before the screen loads ----
    const std::shared_ptr<vbase::LocationResult>& location() const { return location_; }
    void setLocation(std::shared_ptr<vbase::LocationResult> location) { location_ = std::move(location); }
    int selectedDay() const { return selectedDay_; }
    void setSelectedDay(int day) { selectedDay_ = day; }
    const std::shared_ptr<vbase::WeatherService>& ws() const { return ws_; }
    void setWs(std::shared_ptr<vbase::WeatherService> service) { ws_ = std::move(service); }
    const pf::Array& alerts() const { return alerts_; }
    void setAlerts(pf::Array alerts) { alerts_ = std::move(alerts); }

    // ---- State ----
    const std::vector<std::shared_ptr<vbase::WSDay>>& dayData() const { return shown_.days; }
    const std::vector<std::shared_ptr<vbase::WSHour>>& hourData() const { return shown_.hours; }
    const std::vector<std::shared_ptr<vbase::WSHour>>& hourData2() const { return shown_.nextHours; }
    const std::optional<pf::Date>& sunrise() const { return shown_.sunrise; }
    const std::optional<pf::Date>& sunset() const { return shown_.sunset; }
    const std::optional<std::string>& sunNullPhenomenon() const { return shown_.sunNullPhenomenon; }
    double maxPrecipitation() const { return maxPrecipitation_; }
    const std::shared_ptr<WindDayDetailController>& dayDetailController() const { return dayDetailController_; }
    bool detailVisible() const { return detailVisible_; }
    int lastpress() const { return lastpress_; }
    // The dimming view over the hour list while the popup is open.
    const std::shared_ptr<pf::ui::View>& dimmingView() const { return dimmingView_; }
    const std::shared_ptr<pf::ui::SwipeGestureRecognizer>& swipeRecognizer() const { return swipe_; }

    // ---- Outlets, connected by the storyboard ----
    std::shared_ptr<OVTitleView> titleView;
    std::shared_ptr<WindDayDetailView> dayDetailView;
    pf::ui::View* dayDetailViewShadow = nullptr;
    std::shared_ptr<pf::ui::TableView> tableView;
    // The panel's top below the top of the content, and its height.
    double topConstraint = 0;
    double dayDetailViewHeightConstraint = 0;

    // ---- Screen ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    unsigned supportedInterfaceOrientations() const override;
    void prepareForSegue(pf::ui::StoryboardSegue& segue, const void* sender) override;

    void reloadData(const pf::Notification* notification);
    void windSettingsDidChange();
    void scrollToHour();
    bool isDaylightAtHour(std::size_t row) const;
    void toggleDayDetailView();
    void handleGesture(pf::ui::GestureRecognizer& recognizer);
    void toggleExtraDetailView();
    void updateExtraDetailViewForX(double x);

    // ---- Table ----
    int numberOfRowsInSection(pf::ui::TableView& table, int section) override;
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                 const pf::ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;

private:
    void openPopup();
    void closePopup();
    void fillPopup(int part);
    void showWarnings(pf::ui::ImageView& alertView, const vbase::WSHour& hour) const;
    std::weak_ptr<WindDayViewController> weakSelf();

    std::shared_ptr<vbase::LocationResult> location_;
    int selectedDay_ = 0;
    std::shared_ptr<vbase::WeatherService> ws_;
    pf::Array alerts_;

    DayRecords shown_;
    double maxPrecipitation_ = 0;
    std::shared_ptr<WindDayDetailController> dayDetailController_;
    bool detailVisible_ = false;
    int lastpress_ = 0;
    // Counts openings: a closing slide removes the views only when no opening followed it.
    unsigned openings_ = 0;
    std::shared_ptr<pf::ui::View> dimmingView_;
    std::shared_ptr<pf::ui::SwipeGestureRecognizer> swipe_;
    std::vector<pf::NotificationToken> observers_;
};

}  // namespace app
