#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationToken.h"
#include "platform/foundation/Value.h"
#include "platform/ui/controller/TableViewController.h"
#include "platform/ui/presentation/PopoverPresentationControllerDelegate.h"

namespace pf {
struct Notification;
}
namespace vbase {
class LocationResult;
class WSDay;
class WSHour;
}  // namespace vbase

namespace app {

class DataStore;
class OVTitleView;

// The forecast steps of one day of the current location as a compact list, shown in a popover on
// a tablet: hour rows with the day or night look and their warnings, scrolled to the step of
// interest; a tapped row opens its hour detail in a second popover.
class HourViewController : public pf::ui::TableViewController, public pf::ui::PopoverPresentationControllerDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = "hourViewController";
    static constexpr double kRowHeight = 64;
    static constexpr double kPreferredWidth = 320;
    static constexpr const char* kAlertsDisabledKey = "alertsDisabled";

    void setDay(int day) { day_ = day; }
    int day() const { return day_; }
    void setDayData(std::shared_ptr<vbase::WSDay> day) { dayData_ = std::move(day); }
    const std::shared_ptr<vbase::WSDay>& dayData() const { return dayData_; }
    void setHourData(std::vector<std::shared_ptr<vbase::WSHour>> steps) { hourData_ = std::move(steps); }
    const std::vector<std::shared_ptr<vbase::WSHour>>& hourData() const { return hourData_; }
    void setAlerts(std::optional<pf::Array> alerts) { alerts_ = std::move(alerts); }
    const std::optional<pf::Array>& alerts() const { return alerts_; }
    void setLastPath(std::optional<pf::ui::IndexPath> path) { lastPath_ = path; }
    const std::optional<pf::ui::IndexPath>& lastPath() const { return lastPath_; }
    const std::optional<pf::Date>& sunrise() const { return sunrise_; }
    const std::optional<pf::Date>& sunset() const { return sunset_; }
    const std::optional<std::string>& sunNullPhenomenon() const { return sunNullPhenomenon_; }
    double maxPrecipitation() const { return maxPrecipitation_; }

    // Outlet: the navigation title.
    std::shared_ptr<OVTitleView> titleView;
    // The central store whose current location the list shows: the process's one unless set.
    std::function<std::shared_ptr<DataStore>()> store;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void reloadTable();
    void reloadData(const pf::Notification* notification);
    void setData(const vbase::WSHour& hour, pf::ui::TableViewCell& cell, const pf::ui::IndexPath& indexPath);
    bool isDaylightAtHour(std::size_t row) const;
    // The row scrolled to the top when the list opens.
    std::size_t scrollTargetRow() const;

    int numberOfRowsInSection(pf::ui::TableView& table, int section) override;
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                 const pf::ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(pf::ui::ScrollView& scrollView) override;

    void prepareForPopoverPresentation(pf::ui::PopoverPresentationController& controller) override;
    std::optional<Style> adaptivePresentationStyle(pf::ui::PresentationController& controller,
                                                   const pf::ui::TraitCollection& traits) override;
    void dismiss();

private:
    std::shared_ptr<vbase::LocationResult> currentLocation() const;
    void readSunTimes(const vbase::LocationResult& location, pf::Date start);

    int day_ = 0;
    std::shared_ptr<vbase::WSDay> dayData_;
    std::vector<std::shared_ptr<vbase::WSHour>> hourData_;
    std::optional<pf::Array> alerts_;
    std::optional<pf::Date> sunrise_;
    std::optional<pf::Date> sunset_;
    std::optional<std::string> sunNullPhenomenon_;
    double maxPrecipitation_ = 0;
    std::optional<pf::ui::IndexPath> lastPath_;
    pf::NotificationToken defaultsToken_;
};

}  // namespace app
