/*
 * Gives the day screen its inputs, its outlets and its state in one class that also serves its
 * table and previews. The owner sets location, day, service and alerts first; the setters only
 * store them, and a reload is what brings them onto the screen. The day's data is held in one
 * DayRecords value, which the read accessors look into, so the references they return show new
 * contents after a reload. The popup has its own small state: the open controller, the last column
 * pressed and the popups still sliding away.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/forecast/common/DayRecords.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationToken.h"
#include "platform/foundation/Value.h"
#include "platform/ui/controller/PreviewingDelegate.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/table/TableViewDelegate.h"

namespace pf {
struct Notification;
}
namespace pf::ui {
class Button;
class GestureRecognizer;
class SwipeGestureRecognizer;
class TableView;
}  // namespace pf::ui
namespace vbase {
class LocationResult;
class OVTimeRange;
class WeatherService;
class WSDay;
class WSHour;
}  // namespace vbase

namespace app {

class OVTitleView;
class WeatherDayDetailController;
class WeatherDayDetailView;
class WeatherHourDetailViewController;

// The screen of one forecast day of one location: the detail panel of last night, the day and
// next night (hidden or shown by a bar button, the choice kept across launches), the day's steps
// as hour rows with their warnings, and a popup of more values for a tapped panel column.
class WeatherDayViewController : public pf::ui::ViewController,
                                 public pf::ui::TableViewDataSource,
                                 public pf::ui::TableViewDelegate,
                                 public pf::ui::PreviewingDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = "weatherDayViewController";
    // Triggered by name from didSelectRowAtIndexPath, so it has to match the segue's identifier in
    // the storyboard.
    static constexpr const char* kHourDetailSegue = "showHourDetail";
    // The key under which the panel's choice is stored; a different key would lose the choice
    // users have already made.
    static constexpr const char* kHiddenKey = "dayDetailViewHidden";
    // In seconds, shared by the popup's opening, its closing and the move of its column indicator.
    static constexpr double kPopupDuration = 0.2;
    static constexpr double kPanelDuration = 0.25;

    WeatherDayViewController();
    ~WeatherDayViewController() override;

    // ---- Inputs ----
    void setLocation(std::shared_ptr<vbase::LocationResult> location) { location_ = std::move(location); }
    const std::shared_ptr<vbase::LocationResult>& location() const { return location_; }
    void setSelectedDay(int day) { selectedDay_ = day; }
    int selectedDay() const { return selectedDay_; }
    void setWs(std::shared_ptr<vbase::WeatherService> service) { ws_ = std::move(service); }
    const std::shared_ptr<vbase::WeatherService>& ws() const { return ws_; }
    // Kept as given and matched to the single steps later, when a cell is filled or a warning
    // button is pressed.
    void setAlerts(pf::Array alerts) { alerts_ = std::move(alerts); }
    const pf::Array& alerts() const { return alerts_; }

    // ---- State ----
    const std::vector<std::shared_ptr<vbase::WSDay>>& dayData() const { return shown_.days; }
    const std::vector<std::shared_ptr<vbase::WSHour>>& hourData() const { return shown_.hours; }
    // The next day's steps, used for the popup of the next night.
    const std::vector<std::shared_ptr<vbase::WSHour>>& hourData2() const { return shown_.nextHours; }
    const std::optional<pf::Date>& sunrise() const { return shown_.sunrise; }
    const std::optional<pf::Date>& sunset() const { return shown_.sunset; }
    const std::optional<std::string>& sunNullPhenomenon() const { return shown_.sunNullPhenomenon; }
    double maxPrecipitation() const { return maxPrecipitation_; }
    bool dayDetailViewHidden() const { return dayDetailViewHidden_; }
    int lastpress() const { return lastpress_; }
    const std::shared_ptr<WeatherDayDetailController>& dayDetailController() const { return dayDetailController_; }
    const std::shared_ptr<pf::ui::View>& backgroundView() const { return backgroundView_; }

    // ---- Outlets, connected by the storyboard ----
    std::shared_ptr<OVTitleView> titleView;
    std::shared_ptr<WeatherDayDetailView> dayDetailView;
    // Not owned, and optional: each use tests it for null.
    pf::ui::View* dayDetailViewShadow = nullptr;
    std::shared_ptr<pf::ui::TableView> tableView;
    // The panel's top below the top of the content, and its height.
    double topConstraint = 0;
    // Also the distance the popup slides and, negated, the offset of a hidden panel.
    double dayDetailViewHeightConstraint = 0;

    // ---- Screen ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    unsigned supportedInterfaceOrientations() const override;
    void prepareForSegue(pf::ui::StoryboardSegue& segue, const void* sender) override;

    // Pass null for a plain reload. With a notification, one that concerns observations only is
    // ignored, and a change of settings first clears the cached texts of the shown days and hours.
    void reloadData(const pf::Notification* notification);
    void toggleDayDetailView();
    void configureDayDetailview();
    void handleGesture(pf::ui::GestureRecognizer& recognizer);
    void toggleExtraDetailView();
    // `x` is in the panel's coordinates. The popup should be open before the call, or there is
    // nothing to fill.
    void updateExtraDetailViewForX(double x);
    // Gives true for a row past the last hour.
    bool isDaylightAtHour(std::size_t row) const;
    void setAlertLevelForAlertView(pf::ui::View& alertView, const vbase::WSHour& hour) const;
    void scrollToHour();
    // Finds the row from the button's position in the table, so the button must sit in a view
    // hierarchy when this is called.
    void alertButtonAction(pf::ui::View& sender);

    // ---- Table ----
    int numberOfRowsInSection(pf::ui::TableView& table, int section) override;
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                 const pf::ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;

    // ---- Previews ----
    std::shared_ptr<pf::ui::ViewController> viewControllerForLocation(pf::ui::PreviewingContext& context,
                                                                      const pf::Point& location) override;
    void commitViewController(pf::ui::PreviewingContext& context, std::shared_ptr<pf::ui::ViewController> controller) override;

    // The hour detail of `row`, given what the segue hands over.
    void prepareHourDetail(WeatherHourDetailViewController& detail, std::size_t row) const;

private:
    void doInit();
    static bool isSelectedRow(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath);
    void updateTitle();
    std::optional<std::size_t> scrollTargetRow() const;
    void openPopup();
    void closePopup();
    void sendEvent(const std::string& action, const std::string& label) const;
    std::weak_ptr<WeatherDayViewController> weakSelf();

    std::shared_ptr<vbase::LocationResult> location_;
    // Passed on as it is to the read and to the choice of the row to scroll to.
    int selectedDay_ = 0;
    std::shared_ptr<vbase::WeatherService> ws_;
    pf::Array alerts_;

    // Replaced as a whole after a successful read, so days, hours and sun times come from the same
    // read, except that a missing sunNullPhenomenon is carried over.
    DayRecords shown_;
    double maxPrecipitation_ = 0;
    bool dayDetailViewHidden_ = false;
    // The panel column the popup was last asked for: 0 for none, 1 for last night, 2 for the day,
    // 3 for the next night. Closing the popup sets it back to 0.
    int lastpress_ = 0;
    // Set while a popup is open and null otherwise; the toggle decides between opening and closing
    // by this pointer alone.
    std::shared_ptr<WeatherDayDetailController> dayDetailController_;
    // Popups sliding away: kept here, not by their animation, which their own views hold.
    std::vector<std::shared_ptr<WeatherDayDetailController>> closingPopups_;
    // Made for one popup and dropped when that popup closes.
    std::shared_ptr<pf::ui::SwipeGestureRecognizer> swipe_;
    // The dimming layer between table and popup. It is given up at the start of a close, while the
    // view itself fades out.
    std::shared_ptr<pf::ui::View> backgroundView_;
    // Held so that the observers last as long as the screen.
    std::vector<pf::NotificationToken> observers_;
};

}  // namespace app
