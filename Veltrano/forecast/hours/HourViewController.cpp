/*
 * Lists the forecast steps of one day, marks those under a warning and opens a step's detail in a
 * popover. viewDidLoad reads the steps through reloadTable, scrolls to a useful row and finds the
 * day's largest rain amount; each appearance then runs reloadData, which asks for warnings and
 * repaints when they arrive. hourData_ is the shared base: a table row number is an index into it,
 * and the detail receives the same list with that index. The sun times read along with the steps
 * decide each row's day or night look.
 */
#include "Veltrano/forecast/hours/HourViewController.h"

#include "Veltrano/forecast/common/StepRules.h"
#include "Veltrano/forecast/common/TitleTexts.h"
#include "Veltrano/forecast/day/WeatherHourCellView.h"
#include "Veltrano/forecast/hours/WeatherHourDetailViewController.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastImages.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVTitleView.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/astro/NullPhenomenon.h"
#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/records/WeatherRecord.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatTemplate.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/presentation/PopoverPresentationController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"

namespace app {
namespace {

// Seconds after midnight, that is 7 hours; scrollTargetRow adds it to a day's date.
constexpr double kMorning = 25200;

// The screen must already be owned by a shared_ptr, so this cannot be used from its constructor.
// Callbacks hold the weak pointer and do nothing once the screen is gone.
std::weak_ptr<HourViewController> weakOf(HourViewController& screen) {
    return std::static_pointer_cast<HourViewController>(screen.shared_from_this());
}

}  // namespace

// A store function set on the screen goes before the shared store. The place is looked up on each
// call, so a change of city is seen at the next use; callers must handle null.
std::shared_ptr<vbase::LocationResult> HourViewController::currentLocation() const {
    const auto central = store ? store() : DataStore::sharedPointer();
    return central ? central->cityObject() : nullptr;
}

void HourViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    tableView().setBackgroundColor(Colors::background());
    tableView().setSeparatorColor(Colors::tableSeparator());
    auto weak = weakOf(*this);
    // The observer holds the screen weakly, so the registration does not keep it alive. Passing
    // the notification's address tells reloadData that this is a settings change and not a plain
    // appearance.
    defaultsToken_ = pf::NotificationCenter::defaultCenter().addObserver(
        vbase::OVUserDefaultsDidChangeNotification, nullptr, [weak](const pf::Notification& notification) {
            if (auto self = weak.lock()) self->reloadData(&notification);
        });
    // The steps must be read before the scrolling and the maximum below, which both work on
    // hourData_.
    reloadTable();
    if (!hourData_.empty()) {
        // The table lays out its new rows first, so that there is a row position to scroll to.
        tableView().layoutIfNeeded();
        tableView().scrollToRowAtIndexPath(pf::ui::IndexPath::forRow(static_cast<int>(scrollTargetRow()), 0),
                                           pf::ui::TableView::ScrollPosition::Top, false);
    }
    // A missing amount counts as -9999 and can't exceed the starting 0. Amounts of 0.2, missing
    // and 1.4 give 1.4; a day without readings gives 0.
    maxPrecipitation_ = 0;
    for (const auto& hour : hourData_) {
        const float rrr = hour->rrr() ? hour->rrr()->floatValue() : -9999.0f;
        if (rrr >= maxPrecipitation_) maxPrecipitation_ = rrr;
    }
    if (titleView) navigationItem().setTitleView(std::static_pointer_cast<pf::ui::View>(titleView));
}

void HourViewController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    // Null means no settings changed, so the steps keep their cached texts and only the warnings
    // are asked for again.
    reloadData(nullptr);
}

void HourViewController::reloadTable() {
    const auto location = currentLocation();
    if (!location) return;
    // The location's own calendar day, whatever zone the device is in.
    const auto range = vbase::OVTimeRange::localTimeRangeFromDay(day_, day_ + 1, *location);
    try {
        // The assignment happens only once both calls have returned, so a failed read leaves the
        // earlier steps in place.
        hourData_ = StepRules::within(vbase::WeatherService::sharedManager().weatherDataHoursForRange(range, location), range);
    } catch (const std::exception& failure) {
        pf::Log::write(std::string("HourViewController: the store could not be read: ") + failure.what());
    }
    if (!hourData_.empty()) {
        setPreferredContentSize({kPreferredWidth, static_cast<double>(hourData_.size()) * kRowHeight - 1});
    }
    if (titleView) {
        std::optional<std::string> detail;
        if (dayData_ && dayData_->date()) {
            pf::DateFormatter formatter;
            // The date is formatted in UTC, not in the device's zone: a date at 00:00 UTC would
            // show as the day before on a device west of it.
            formatter.setTimeZone(pf::TimeZone::utc());
            // The template names the parts, weekday, month and day; the locale decides their order
            // and punctuation.
            formatter.setDateFormat(pf::DateFormatTemplate::dateFormatFromTemplate("EEEE MMMM d", pf::Locale::current()));
            detail = formatter.stringFromDate(*dayData_->date());
        }
        TitleTexts::show(*titleView, location->name().value_or(""), detail);
    }
    // The sun times are set before the table reloads, because filling a row asks isDaylightAtHour,
    // which reads them.
    if (range.startDtg()) readSunTimes(*location, *range.startDtg());
    tableView().reloadData();
}

void HourViewController::readSunTimes(const vbase::LocationResult& location, pf::Date start) {
    vbase::SunCalculations sun;
    const pf::TimeZone zone = ForecastTexts::zoneOf(location).value_or(pf::TimeZone::defaultTimeZone());
    const double longitude = ForecastTexts::value(location.longitude());
    const double latitude = ForecastTexts::value(location.latitude());
    try {
        // Either call may throw when the sun does not rise or set that day. Both times are then
        // cleared, even if the first was already found, and the reason is kept for
        // StepRules::isDaylight to decide by.
        sunrise_ = sun.sunTimesforDate(start, longitude, latitude, vbase::SunCalculations::kSunrise, zone);
        sunset_ = sun.sunTimesforDate(start, longitude, latitude, vbase::SunCalculations::kSunset, zone);
    } catch (const vbase::NullPhenomenon& polar) {
        sunrise_.reset();
        sunset_.reset();
        sunNullPhenomenon_ = polar.reason();
    }
}

// Picks the row to show at the top: for day 0 the one holding the present moment, for another day
// the one holding 7 in the morning at the place. Without a usable date it is the first row.
std::size_t HourViewController::scrollTargetRow() const {
    const auto location = currentLocation();
    double target = pf::Environment::current().clock().now().timeIntervalSince1970();
    if (day_ != 0) {
        if (!dayData_ || !dayData_->date()) return 0;
        const double date = dayData_->date()->timeIntervalSince1970();
        // The place's offset is subtracted to turn local time into absolute time. For a date at
        // 00:00 UTC and an offset of 7200 seconds, the target is 05:00 UTC, which is 07:00 there.
        target = date + kMorning -
                 (location ? ForecastTexts::offsetOf(*location, date) : pf::TimeZone::defaultTimeZone().secondsFromGMT(pf::Date(date)));
    }
    // The step that holds the target; failing that, the one before the first that starts later.
    std::optional<std::size_t> before;
    for (std::size_t row = 0; row < hourData_.size(); ++row) {
        const auto end = hourData_[row]->date();
        // A step without a date can't be placed in time and is passed over.
        if (!end) continue;
        const auto interval = hourData_[row]->interval() ? hourData_[row]->interval()->integerValue() : 0;
        // A step's date is its end. One dated 10:00 with an interval of 3600 seconds covers 09:00
        // up to but not including 10:00, so a target of exactly 10:00 belongs to the next step. A
        // missing interval gives a step of no length, which can't hold the target.
        const double start = end->timeIntervalSince1970() - static_cast<double>(interval);
        if (start <= target && target < end->timeIntervalSince1970()) return row;
        // Only the first later step counts. If that is row 3 the answer is row 2; if it is row 0
        // there is nothing before it and row 0 stays.
        if (start > target && !before) before = row == 0 ? 0 : row - 1;
    }
    // When every step lies before the target, the list stays at its top.
    return before.value_or(0);
}

void HourViewController::reloadData(const pf::Notification* notification) {
    if (notification) {
        // The records may hear of the unit change after this list: their texts go first.
        for (const auto& hour : hourData_) hour->resetCache();
    }
    if (pf::UserDefaults::standardUserDefaults().boolForKey(kAlertsDisabledKey)) {
        // Warnings switched off show no icons, also those that came before.
        alerts_.reset();
        tableView().reloadData();
        return;
    }
    auto location = currentLocation();
    if (!location) return;
    auto weak = weakOf(*this);
    // The answer may come late and on another thread, so the table is touched only from the main
    // queue, and the screen is held weakly through both steps.
    vbase::OVAlertService::sharedManager().getAlertsForLocation(
        location, [weak](std::optional<pf::Array> alerts, pf::Error) {
            pf::DispatchQueue::main().async([weak, alerts = std::move(alerts)] {
                auto self = weak.lock();
                // An answer without a list leaves the icons as they were; an empty list replaces
                // them and so removes them.
                if (!self || !alerts) return;
                // The setting is read again because the user may have switched warnings off while
                // the request was running.
                if (pf::UserDefaults::standardUserDefaults().boolForKey(kAlertsDisabledKey)) return;
                self->alerts_ = alerts;
                self->tableView().reloadData();
            });
        });
}

int HourViewController::numberOfRowsInSection(pf::ui::TableView&, int) { return static_cast<int>(hourData_.size()); }

std::optional<double> HourViewController::heightForRowAtIndexPath(pf::ui::TableView&, const pf::ui::IndexPath&) {
    return kRowHeight;
}

std::shared_ptr<pf::ui::TableViewCell> HourViewController::cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                                 const pf::ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier(WeatherHourCellView::kReuseIdentifier, indexPath);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // Rows are matched to steps by index alone; a row beyond the list is returned unfilled.
    if (cell && row < hourData_.size()) setData(*hourData_[row], *cell, indexPath);
    return cell;
}

bool HourViewController::isDaylightAtHour(std::size_t row) const {
    // A row without a step counts as day.
    if (row >= hourData_.size()) return true;
    return StepRules::isDaylight(*hourData_[row], sunrise_, sunset_, sunNullPhenomenon_);
}

void HourViewController::setData(const vbase::WSHour& hour, pf::ui::TableViewCell& cell, const pf::ui::IndexPath& indexPath) {
    // Only the hour row has the views to fill; a cell of another type is left alone, as is any
    // cell while no place is known.
    auto* row = dynamic_cast<WeatherHourCellView*>(&cell);
    const auto location = currentLocation();
    if (!row || !location) return;
    row->setData(hour, *location, isDaylightAtHour(static_cast<std::size_t>(indexPath.row)));
    const pf::Array warnings = alerts_ ? StepRules::warningsFor(hour, *alerts_) : pf::Array{};
    // Set on every fill, since a reused cell may still show the icon of its last step. Until
    // warnings have arrived the list is empty and the icon hidden.
    row->alertView().setHidden(warnings.empty());
    if (!warnings.empty()) {
        // The most severe warning picks the image: severity 2 gives ic_warn-lev2.
        row->alertView().setImage(ForecastImages::named("ic_warn-lev" + std::to_string(StepRules::highestSeverity(warnings))));
    }
}

void HourViewController::didSelectRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) {
    // Noted before the dismissal, because the test below must know whether a detail was open when
    // the tap came.
    const bool showing = presentedViewController() != nullptr;
    // Closed without animation, so that the next detail can be presented in the same call.
    if (showing) dismissViewController(false);
    // A second tap on the row whose detail shows closes it; once closed, a tap opens it again.
    if (showing && lastPath_ == indexPath) {
        lastPath_.reset();
        return;
    }
    auto detail = storyboard() ? storyboard()->instantiate<WeatherHourDetailViewController>(
                                     WeatherHourDetailViewController::kStoryboardIdentifier)
                               : nullptr;
    if (!detail) return;
    // The detail gets all its data before it is presented. The selected index refers to the array
    // passed with it, so the two must come from the same list.
    detail->setLocation(currentLocation());
    detail->setMaxPrecipitation(maxPrecipitation_);
    detail->setHourDataArray(hourData_);
    detail->setSelectedHour(static_cast<std::size_t>(indexPath.row));
    detail->setAlerts(alerts_.value_or(pf::Array{}));
    detail->setShouldAnimate(false);
    auto navigation = std::make_shared<pf::ui::NavigationController>(detail);
    navigation->setModalPresentationStyle(ModalPresentationStyle::Popover);
    if (auto* popover = navigation->popoverPresentationController()) {
        popover->setBackgroundColor(Colors::popoverBackground());
        popover->setSourceView(std::static_pointer_cast<pf::ui::View>(tableViewPtr()));
        popover->setSourceRect(table.rectForRowAtIndexPath(indexPath));
        // Touches on the table pass through the open popover. This lets a second tap reach this
        // method and a drag reach scrollViewWillBeginDragging.
        popover->setPassthroughViews({std::static_pointer_cast<pf::ui::View>(tableViewPtr())});
        popover->setPermittedArrowDirections(pf::ui::PopoverPresentationController::Left |
                                             pf::ui::PopoverPresentationController::Right);
        // As delegate this screen is asked for the style on narrow displays and can add or remove
        // the close button.
        popover->setDelegate(std::static_pointer_cast<pf::ui::PopoverPresentationControllerDelegate>(weakOf(*this).lock()));
    }
    presentViewController(navigation, true);
    if (AnalyticsGate::isOpen()) AnalyticsWrapper::sendEventWithCategory("Day", "Open hour details", std::string());
    lastPath_ = indexPath;
}

// The popover points at a fixed rectangle of the table, which would no longer match its row after
// scrolling.
void HourViewController::scrollViewWillBeginDragging(pf::ui::ScrollView&) {
    if (presentedViewController()) dismissViewController(true);
}

void HourViewController::prepareForPopoverPresentation(pf::ui::PopoverPresentationController& controller) {
    pf::ui::ViewController* shown = &controller.presentedViewController();
    // The detail is wrapped in a navigation controller, and the button belongs to the first screen
    // inside it. Testing topViewController ensures the stack isn't empty before front() is used.
    if (auto* navigation = dynamic_cast<pf::ui::NavigationController*>(shown); navigation && navigation->topViewController()) {
        shown = navigation->viewControllers().front().get();
    }
    // A popover needs no close button, so one added for the full-screen form is taken away.
    shown->navigationItem().setLeftBarButtonItem(nullptr);
}

std::optional<HourViewController::Style> HourViewController::adaptivePresentationStyle(
    pf::ui::PresentationController& controller, const pf::ui::TraitCollection&) {
    pf::ui::ViewController* shown = &controller.presentedViewController();
    if (auto* navigation = dynamic_cast<pf::ui::NavigationController*>(shown); navigation && navigation->topViewController()) {
        shown = navigation->viewControllers().front().get();
    }
    auto weak = weakOf(*this);
    // A full-screen detail covers the list and leaves nothing outside it to tap, so it gets a
    // button that closes it. The button lives with the detail and holds this screen weakly.
    shown->navigationItem().setLeftBarButtonItem(
        pf::ui::BarButtonItem::withSystemItem(pf::ui::BarButtonItem::SystemItem::Stop, [weak](pf::ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->dismiss();
        }));
    return Style::FullScreen;
}

void HourViewController::dismiss() {
    // With nothing presented, a late press of the button has no effect.
    if (presentedViewController()) dismissViewController(true);
}

}  // namespace app
