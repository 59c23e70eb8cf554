/*
 * Runs the weather page of one location as a table whose rows come from obs_, overviewArray_,
 * forecastArray_ and alerts_. Appearing, a repeating timer, activation and settings changes lead
 * to checkIfUpdateNecessary, which reads stored records, asks the weather service for a download
 * when they are missing or expired, and fetches the warnings again. Downloads report back by
 * notification, and loadData then replaces the records and redraws the table. A pull to refresh
 * sets isReloading_, which didReloadData clears again. The timer runs only while the page is on
 * screen, and the asynchronous callbacks hold the page weakly.
 */
#include "Veltrano/forecast/page/WeatherViewController.h"

#include <algorithm>
#include <cmath>

#include "Veltrano/forecast/common/SegueSender.h"
#include "Veltrano/forecast/common/StepRules.h"
#include "Veltrano/forecast/day/WeatherDayCellView.h"
#include "Veltrano/forecast/day/WeatherDayViewController.h"
#include "Veltrano/forecast/page/FeedbackCellView.h"
#include "Veltrano/forecast/page/PageImages.h"
#include "Veltrano/forecast/page/SensorCellView.h"
#include "Veltrano/forecast/page/WeatherMapPreviewCell.h"
#include "Veltrano/forecast/page/WeatherObsCellView.h"
#include "Veltrano/forecast/page/WeatherOverviewCellView.h"
#include "Veltrano/forecast/pageview/WeatherPageViewController.h"
#include "Veltrano/shell/analytics/AnalyticsEvents.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/charts/ChartTabScreen.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/PullToRefreshDragRule.h"
#include "Veltrano/shell/interface/PullToRefreshHeaderView.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/neighbours/ShellNeighbours.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/station/records/NADeviceList.h"
#include "Veltrano/station/sync/NADeviceManager.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/records/WSRange.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SystemClockNotifications.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/services/Altimeter.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/RemoteConfigSettings.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/PreviewingContext.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/controller/TraitCollection.h"
#include "platform/ui/controller/UserActivity.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/presentation/AlertAction.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/storyboard/StoryboardSegue.h"
#include "platform/ui/view/Screen.h"

namespace app {
namespace {

constexpr const char* kDefaultCell = "default";

// A missing location and one without a uid both give none, so callers need a single test. A uid of
// 0 is passed through, and the loading methods treat it as no location.
std::optional<std::int64_t> uidOf(const vbase::LocationResult* location) {
    if (!location || !location->uid()) return std::nullopt;
    return location->uid()->integerValue();
}

// Gives none when the key is missing or its value is no number. Two empty optionals compare equal,
// so callers must check this result for a value before comparing it with uidOf.
std::optional<std::int64_t> uidIn(const pf::Notification& notification) {
    const auto found = notification.userInfo.find(vbase::WeatherService::kUIDKey);
    if (found == notification.userInfo.end()) return std::nullopt;
    const auto told = vbase::Number::fromValue(found->second);
    if (!told) return std::nullopt;
    return told->integerValue();
}

// The zone in which the page's day ranges are reckoned: the location's own, or the default zone
// when it has none.
pf::TimeZone zoneFor(const vbase::LocationResult& location) {
    return ForecastTexts::zoneOf(location).value_or(pf::TimeZone::defaultTimeZone());
}

// The page's own time readings go through the environment's clock, so expiry checks, drag times
// and warning ranges follow the same replaceable source.
pf::Date now() { return pf::Environment::current().clock().now(); }

// Files the event under "Main" and drops it while the analytics gate is closed.
void sendCategoryEvent(const std::string& action, const std::string& label) {
    if (AnalyticsGate::isOpen()) AnalyticsWrapper::sendEventWithCategory("Main", action, label);
}

// The highest level among `alerts` that fall into `range`, none when there are none.
std::optional<std::int64_t> levelIn(const vbase::OVTimeRange& range, const pf::Array& alerts) {
    const pf::Array inRange = vbase::OVAlertService::alertsForRange(range, alerts);
    // None is what hides the icons in the callers, so an empty range must not come back as some
    // low level.
    if (inRange.empty()) return std::nullopt;
    return StepRules::highestSeverity(inRange);
}

}  // namespace

WeatherViewController::WeatherViewController() = default;

// Covers a page destroyed without viewWillDisappear, which otherwise stops the timer. The timer's
// callback holds the page weakly and so does not keep it alive.
WeatherViewController::~WeatherViewController() {
    if (updateTimer_) updateTimer_->invalidate();
}

// Needs a page already owned by a shared_ptr, so it must not be called from the constructor or the
// destructor.
std::weak_ptr<WeatherViewController> WeatherViewController::weakSelf() {
    return std::static_pointer_cast<WeatherViewController>(shared_from_this());
}

unsigned WeatherViewController::supportedInterfaceOrientations() const {
    return pf::ui::InterfaceOrientationMaskPortrait | pf::ui::InterfaceOrientationMaskPortraitUpsideDown;
}

// Only a day row leads to a screen that viewControllerForLocation can build.
bool WeatherViewController::allowPreviewForIndexPath(const pf::ui::IndexPath& indexPath) const {
    return indexPath.section == DaySection;
}

// ---- Life cycle ----

void WeatherViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    doInit();
    fetchRemoteConfig();
    // A service set beforehand is kept. Otherwise the store's service comes first, and the shared
    // manager steps in when there is no store or the store has none.
    if (!ws_) {
        if (DataStore* store = this->store(); store && store->weatherService()) ws_ = store->weatherService()->shared_from_this();
        else ws_ = vbase::WeatherService::sharedManager().shared_from_this();
    }
    auto& table = tableView();
    const pf::Rect bounds = table.bounds();
    refreshHeaderView_ = std::make_shared<PullToRefreshHeaderView>(bounds);
    refreshHeaderView_->setDelegate(std::dynamic_pointer_cast<PullToRefreshHeaderDelegate>(shared_from_this()));
    table.addSubview(refreshHeaderView_);
    // One device pixel in points: at a scale of 2 this is 0.5, so the line starts at kHeight - 0.5
    // and its lower edge falls exactly on kHeight.
    const double hairline = 1 / pf::ui::Screen::mainScreen().scale();
    auto line = std::make_shared<pf::ui::View>(
        pf::Rect{0, PullToRefreshHeaderView::kHeight - hairline, refreshHeaderView_->bounds().width, hairline});
    line->setBackgroundColor(pf::Color::colorWithWhite(0, 0.5));
    line->setAutoresizingMask(pf::ui::View::FlexibleWidth | pf::ui::View::FlexibleTopMargin);
    refreshHeaderView_->addSubview(line);
    isReloading_ = false;
    isVisible_ = false;
    table.setBackgroundColor(Colors::background());
    table.setSeparatorColor(Colors::tableSeparator());

    // Here the image only gives the button its size; applyAlerts puts in the picture for the level
    // found. Without the image the button starts with no size.
    const auto image = PageImages::named("warn-open-lev1");
    const pf::Size size = image ? image->size() : pf::Size{0, 0};
    alertButton_ = std::make_shared<pf::ui::Button>(pf::Rect{0, 0, size.width, size.height});
    alertButton_->setAutoresizingMask(pf::ui::View::FlexibleLeftMargin | pf::ui::View::FlexibleRightMargin);
    // Rounding keeps the centre on a whole point: a width of 375 gives 187.5, which becomes 188.
    alertButton_->setCenter({std::round(view().bounds().width * 0.5), alertButton_->center().y});
    alertButton_->setHidden(true);
    auto weak = weakSelf();
    alertButton_->addTarget(pf::ui::Control::TouchUpInside, [weak](pf::ui::Control& sender, const pf::ui::Event*) {
        if (auto self = weak.lock()) self->alertButtonAction(sender);
    });
    view().addSubview(alertButton_);
    // Warnings that came before the view did.
    applyAlerts(false);

    auto& center = pf::NotificationCenter::defaultCenter();
    // These observers are added once with the view and are not dropped when the page disappears,
    // unlike becameActive_, so a hidden page still learns of merged data. A notice that finds the
    // page gone does nothing.
    const auto observe = [&](const char* name, std::function<void(WeatherViewController&, const pf::Notification&)> act) {
        observers_.push_back(center.addObserver(name, nullptr, [weak, act](const pf::Notification& notification) {
            if (auto self = weak.lock()) act(*self, notification);
        }));
    };
    observe(vbase::OVMeteoContextDidMergeNotification, [](auto& self, const auto& n) { self.meteoUpdated(n); });
    observe(OVWeatherServiceDidFailToDownload, [](auto& self, const auto& n) { self.meteoUpdateFailed(n); });
    // Leaving the foreground can raise both this notice and the next one. Stopping a stopped timer
    // does nothing, so the order and the repeat do not matter.
    observe(pf::ApplicationDidEnterBackgroundNotification, [](auto& self, const auto&) { self.prepareForBackground(); });
    observe(pf::ApplicationWillResignActiveNotification, [](auto& self, const auto&) { self.prepareForBackground(); });
    // This and the time change only read the stored records again and redraw, while the settings
    // notice below runs the full check, which may start a download.
    observe(OVUserDefaultsDidChangeNotification, [](auto& self, const auto&) { self.loadData(); });
    // The ranges in loadData count from the present day, so a change of day shifts which records
    // belong on the page.
    observe(pf::ApplicationSignificantTimeChangeNotification, [](auto& self, const auto&) { self.loadData(); });
    observe(NADataWasUpdatedNotification, [](auto& self, const auto& n) { self.netatmoDataUpdated(n); });
    observe(SettingsUpdateNotification, [](auto& self, const auto&) { self.checkIfUpdateNecessary(); });
}

// Fetched values take effect only once activated, so activation sits in the success branch. A
// failure at either step is just logged. The callbacks do not touch the page and therefore hold no
// reference to it.
void WeatherViewController::fetchRemoteConfig() {
    auto& config = pf::RemoteConfig::remoteConfig();
    config.setConfigSettings(pf::RemoteConfigSettings{});
    // The page reads no value itself; the screens that need one read the activated values.
    config.fetch([](pf::RemoteConfig::FetchStatus status, pf::Error error) {
        if (status != pf::RemoteConfig::FetchStatus::Success) {
            pf::Log::write("Config not fetched");
            pf::Log::write(pf::format("Error %@", error.localizedDescription()));
            return;
        }
        pf::Log::write("Config fetched!");
        pf::RemoteConfig::remoteConfig().activate([](bool, pf::Error failure) {
            if (failure) pf::Log::write(pf::format("Activate error: %@", failure.localizedDescription()));
        });
    });
}

void WeatherViewController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    // Coming back from a day screen, the row that opened it is still selected.
    if (const auto selected = tableView().indexPathForSelectedRow()) tableView().deselectRowAtIndexPath(*selected, animated);
    // Set before the check below: a merge notice arriving from here on must load the records,
    // whereas a hidden page without a parent would drop them.
    isVisible_ = true;
    tableView().reloadData();
    checkIfUpdateNecessary();
    // Registered anew at each appearance and paired with the unregistering in viewDidDisappear.
    // Devices without force touch leave previewingContext_ empty.
    if (traitCollection().forceTouchCapability == pf::ui::TraitCollection::ForceTouchCapability::Available) {
        previewingContext_ = registerForPreviewing(std::static_pointer_cast<pf::ui::PreviewingDelegate>(weakSelf().lock()),
                                                   tableViewPtr());
    }
}

void WeatherViewController::viewDidAppear(bool animated) {
    TableViewController::viewDidAppear(animated);
    pf::AnalyticsSink::shared().logEvent(analytics::HomeTabPageView);
    pf::AnalyticsSink::shared().logEvent(analytics::HomeTabTap);
    auto weak = weakSelf();
    // Lives only from one appearance to the next disappearance, where the token is cleared, so a
    // page off screen does not react to activation.
    becameActive_ = pf::NotificationCenter::defaultCenter().addObserver(
        pf::ApplicationDidBecomeActiveNotification, nullptr, [weak](const pf::Notification&) {
            if (auto self = weak.lock()) self->applicationDidBecomeActive();
        });
    startUpdateTimer();
    // The observation row may be missing or scrolled out of view. The hint is then skipped, and as
    // the key is only read here, a later appearance tries again.
    if (!pf::UserDefaults::standardUserDefaults().boolForKey(WeatherObsCellView::kDidShowMapHintKey)) {
        if (auto* cell = dynamic_cast<WeatherObsCellView*>(tableView().cellForRowAtIndexPath({ObsSection, 0}).get())) {
            cell->showHintView();
        }
    }
    publishUserActivity();
    updateCharts();
}

void WeatherViewController::viewWillDisappear(bool animated) {
    TableViewController::viewWillDisappear(animated);
    isVisible_ = false;
    // Numbers the showings for the delayed check in applicationDidBecomeActive. If that check was
    // queued in showing 4 and the page left and came back within the delay, showing_ is now 5 and
    // the check is dropped, though isVisible_ is true again.
    ++showing_;
    becameActive_ = {};
    stopUpdateTimer();
    // Ends what publishUserActivity began, so the location is no longer offered once the page
    // leaves the screen. The next appearance publishes a fresh activity.
    if (userActivity()) userActivity()->invalidate();
}

void WeatherViewController::viewDidDisappear(bool animated) {
    TableViewController::viewDidDisappear(animated);
    // The context is held weakly, so it may already be gone and then needs no unregistering.
    if (const auto context = previewingContext_.lock()) unregisterForPreviewing(context.get());
    previewingContext_.reset();
}

// Answers null, meaning no preview, for a touch outside the rows, on a row that is not a day, or
// when the storyboard cannot supply the day screen.
std::shared_ptr<pf::ui::ViewController> WeatherViewController::viewControllerForLocation(pf::ui::PreviewingContext& context,
                                                                                        const pf::Point& location) {
    const auto indexPath = tableView().indexPathForRowAtPoint(location);
    if (!indexPath) return nullptr;
    const auto cell = tableView().cellForRowAtIndexPath(*indexPath);
    if (!cell || !allowPreviewForIndexPath(*indexPath)) return nullptr;
    auto board = storyboard();
    auto day = board ? board->instantiate<WeatherDayViewController>(WeatherDayViewController::kStoryboardIdentifier) : nullptr;
    if (!day) return nullptr;
    // The day screen needs the same four values here as in openDay and prepareForSegue. A new one
    // has to be added in all three places.
    day->setLocation(location_);
    day->setAlerts(alerts_);
    day->setSelectedDay(indexPath->row);
    day->setWs(ws_);
    // The table is the registered source view, so the touch point and this frame are both in its
    // coordinates.
    context.setSourceRect(cell->frame());
    return day;
}

// Shows the very screen built for the preview, which already has its location, warnings, day and
// service.
void WeatherViewController::commitViewController(pf::ui::PreviewingContext&, std::shared_ptr<pf::ui::ViewController> controller) {
    show(std::move(controller), this);
}

void WeatherViewController::prepareForBackground() { stopUpdateTimer(); }

void WeatherViewController::applicationDidBecomeActive() {
    auto weak = weakSelf();
    // Taken now and compared after the delay, because isVisible_ alone cannot tell this showing
    // from a later one.
    const unsigned showing = showing_;
    pf::DispatchQueue::main().after(kActivationDelay, [weak, showing] {
        auto self = weak.lock();
        // A page that went away meanwhile neither checks nor polls.
        if (!self || !self->isVisible_ || self->showing_ != showing) return;
        self->checkIfUpdateNecessary();
        // Resumes the polling that prepareForBackground stopped. When viewDidAppear has started it
        // already, this call changes nothing.
        self->startUpdateTimer();
    });
}

void WeatherViewController::startUpdateTimer() {
    // Both viewDidAppear and the activation check ask for the timer. Keeping the running one
    // prevents two timers from polling side by side.
    if (updateTimer_) return;
    auto weak = weakSelf();
    updateTimer_ = pf::Timer::scheduled(kUpdateInterval, true, [weak] {
        if (auto self = weak.lock()) self->checkIfUpdateNecessary();
    });
}

void WeatherViewController::stopUpdateTimer() {
    if (!updateTimer_) return;
    updateTimer_->invalidate();
    // The pointer has to go as well, because startUpdateTimer takes a non-null timer for a running
    // one.
    updateTimer_.reset();
}

// ---- Data ----

DataStore* WeatherViewController::store() const { return store_ ? store_.get() : &DataStore::sharedManager(); }

bool WeatherViewController::showsNothing() const {
    const auto uid = uidOf(location_.get());
    // A uid exists only when location_ does, so the last term may dereference it. A Netatmo
    // station counts as nothing to show, and rowsInSection then leaves the whole table empty.
    return !uid || *uid == 0 || location_->isNetatmoStation();
}

// The sensor row shows readings of the device itself, so it appears only when the page's location
// is the smart favourite, the setting does not hide it and the device can measure relative
// altitude.
bool WeatherViewController::showsSensor() const {
    DataStore* store = this->store();
    const auto favourite = store ? store->smartFavorite() : nullptr;
    const auto uid = uidOf(location_.get());
    // Compares uids and not pointers, since the favourite may be another object for the same
    // place. The test for a uid comes first because two missing ones would count as equal.
    if (!favourite || !uid || uidOf(favourite.get()) != uid) return false;
    if (pf::UserDefaults::standardUserDefaults().boolForKey(keys::kHideSensorData)) return false;
    return pf::Altimeter::isRelativeAltitudeAvailable();
}

// Tells whether the records in memory are missing or belong to another place, such as an
// observation of uid 5 while the page shows uid 7. Their age is left to shouldUpdateData. A false
// answer guarantees an observation and at least one forecast day.
bool WeatherViewController::shouldLoadData() const {
    if (!obs_ || !obs_->uid()) return true;
    const auto uid = uidOf(location_.get());
    if (!uid || obs_->uid()->integerValue() != *uid) return true;
    return !forecastArray_ || forecastArray_->empty();
}

// Tells whether a download is due. A record without an expiry date counts as expired, and the
// first forecast day stands for the whole forecast.
bool WeatherViewController::shouldUpdateData() {
    try {
        // Past this test obs_ is set and forecastArray_ has a first entry, and the lines below
        // dereference both without checking again.
        if (shouldLoadData()) return true;
        const pf::Date current = now();
        const auto obsExpires = obs_->expires();
        if (!obsExpires || *obsExpires < current) return true;
        const auto dayExpires = forecastArray_->front()->expires();
        if (!dayExpires || *dayExpires < current) return true;
        // The overview row needs more than two intervals, so with 0 to 2 of them a download is
        // worth asking for even while the other records are fresh.
        return overviewArray_.size() < 3;
    } catch (const std::exception& failure) {
        pf::Log::write(std::string("WeatherViewController: the stored records could not be read: ") + failure.what());
        // Dropping both records makes shouldLoadData answer true, so the next check reads the
        // store again and does not stumble over the same objects.
        obs_.reset();
        forecastArray_.reset();
        return true;
    }
}

// Safe to repeat, as the timer does: fresh records cause no download of their own. The warnings,
// however, are asked for on each pass that has a usable location.
void WeatherViewController::checkIfUpdateNecessary() {
    const auto uid = uidOf(location_.get());
    if (!uid || *uid == 0) return;
    // The store is read before shouldUpdateData judges the records in memory. Without this, a
    // location just switched to would be downloaded even when its stored records are still fresh.
    if (shouldLoadData()) loadData();
    DataStore* store = this->store();
    // A request to reload forces a download whatever the expiry dates say. The flag is cleared in
    // the same pass, so the next timer tick does not repeat it.
    if (store && store->shouldReLoad()) {
        if (ws_) ws_->updateWeatherFromServerForLocation(location_);
        store->setShouldReLoad(false);
    }
    if (shouldUpdateData() && ws_) ws_->updateWeatherFromServerForLocation(location_);
    // Without a location-based favourite the favourites manager looks the own position up.
    if (store && !store->smartFavorite()) store->favoritesManager().getLocationCurrent();
    // Station readings come from the device manager and not from the weather service, and the
    // manager itself decides whether they are due.
    if (location_->isNetatmoStation() && NADeviceManager::sharedManager().needUpdate())
        NADeviceManager::sharedManager().fetchDevices();
    loadAlerts();
}

void WeatherViewController::loadData() {
    const auto uid = uidOf(location_.get());
    // Without a usable uid the records are dropped, so that those of a former location do not
    // linger.
    if (!uid || *uid == 0) {
        obs_.reset();
        overviewArray_.clear();
        forecastArray_.reset();
        return;
    }
    if (!ws_) return;
    const pf::TimeZone zone = zoneFor(*location_);
    try {
        // All three reads go into locals, and the members change only after the last one has
        // succeeded. A read that throws halfway therefore cannot leave a new observation beside
        // old days.
        const auto observations = ws_->weatherLastObsForLocation(location_, false, true);
        auto intervals = ws_->weatherDataIntervalForRange(vbase::OVTimeRange::timeRangeFromNowToOffset(18, zone), location_);
        auto days = ws_->weatherDataDaysForRange(vbase::OVTimeRange::localTimeRangeUsingTimeZoneOffsetFromDay(0, 14, zone), location_);
        // Only the first observation is used. An empty answer gives null, which removes the
        // observation row and makes shouldLoadData ask again.
        obs_ = observations.empty() ? nullptr : observations.front();
        overviewArray_ = std::move(intervals);
        forecastArray_ = std::move(days);
    } catch (const std::exception& failure) {
        // The old data stays on show.
        pf::Log::write(std::string("WeatherViewController: the store could not be read: ") + failure.what());
        return;
    }
    // Taken from the record and not from the clock, so reading old records again does not make
    // them look new in the refresh header.
    if (!forecastArray_->empty()) lastUpdate_ = forecastArray_->front()->insertDtg();
    // A page read before its view loaded shows the records as its table first loads.
    if (!isViewLoaded()) return;
    // The header is told to finish only when there are days to show. isReloading_ is not touched
    // here; that is left to didReloadData.
    if (!forecastArray_->empty()) {
        updateRefreshControl();
        if (refreshHeaderView_) refreshHeaderView_->refreshScrollViewDataSourceDidFinishLoading(tableView());
    }
    tableView().reloadData();
}

// ---- Warnings ----

void WeatherViewController::loadAlerts() {
    // Noted before the list is cleared, as it decides whether rows with icons must be redrawn.
    const bool hadAlerts = !alerts_.empty();
    // The old list goes at once and not only when the answer comes, so day rows do not carry a
    // former location's icons while the request is under way.
    alerts_.clear();
    if (pf::UserDefaults::standardUserDefaults().boolForKey(keys::kAlertsDisabled)) {
        // Rows that showed warning icons lose them.
        if (isViewLoaded()) applyAlerts(hadAlerts);
        return;
    }
    if (hadAlerts && isViewLoaded()) tableView().reloadData();
    const auto uid = uidOf(location_.get());
    if (!uid || *uid == 0) return;
    auto weak = weakSelf();
    // The uid is captured by value, because location_ may point to another place by the time the
    // answer arrives.
    const std::int64_t asked = *uid;
    vbase::OVAlertService::sharedManager().getAlertsForLocation(location_, [weak, asked](std::optional<pf::Array> answer, pf::Error) {
        auto deliver = [weak, asked, answer = std::move(answer)] {
            auto self = weak.lock();
            if (!self) return;
            // An answer for a location the page no longer shows is dropped.
            const bool current = uidOf(self->location_.get()) == asked;
            // An answer without a value is shown as no warnings.
            self->showAlerts(current && answer ? *answer : pf::Array{});
        };
        // The answer may come on any thread, but the list and the views belong to the main one. On
        // the main thread it is delivered at once, without waiting for another turn of the queue.
        if (pf::RunLoop::isMainThread()) deliver();
        else pf::DispatchQueue::main().async(std::move(deliver));
    });
}

void WeatherViewController::showAlerts(pf::Array alerts) {
    // When there were no warnings and none arrive, false is passed on and the table is not redrawn
    // for nothing.
    const bool hadAlerts = !alerts_.empty();
    alerts_ = std::move(alerts);
    // A page whose view has not loaded yet keeps them; its view shows them as it loads.
    if (isViewLoaded()) applyAlerts(hadAlerts || !alerts_.empty());
}

// Needs a loaded view, since viewDidLoad creates alertButton_. The callers either check
// isViewLoaded or are viewDidLoad itself.
void WeatherViewController::applyAlerts(bool rowsChanged) {
    const auto level = location_ ? levelIn(vbase::OVTimeRange::timeRangeFromDay(0, 3, zoneFor(*location_)), alerts_) : std::nullopt;
    // A highest level of 2 picks "warn-open-lev2". Without a level the old picture stays on the
    // button, which the next line hides.
    if (level) alertButton_->setImage(PageImages::named(pf::format("warn-open-lev%@", *level)));
    showAlertButton(level.has_value());
    // Rows beyond the button's days may still carry a warning, and icons of warnings gone must go.
    if (level || rowsChanged) tableView().reloadData();
}

void WeatherViewController::showAlertButton(bool shown) {
    alertButton_->setHidden(!shown);
    auto& table = tableView();
    // bannerRoom_ is kept for reuse after it is taken off the table, so a non-null pointer alone
    // does not mean that the room is in place.
    const bool roomMade = bannerRoom_ && table.tableHeaderView() == bannerRoom_;
    // When the room already matches, the header is left alone, which spares the table a new layout
    // at each warning answer.
    if (shown == roomMade) return;
    if (!shown) {
        table.setTableHeaderView(nullptr);
        return;
    }
    // The banner lies over the page's top edge: without room it would cover the observation row.
    if (!bannerRoom_) {
        // Touches pass through it to the banner and to what lies over the banner.
        bannerRoom_ = std::make_shared<pf::ui::View>();
        bannerRoom_->setUserInteractionEnabled(false);
    }
    // The room reaches down to the button's lower edge: a button at y 0 with a height of 40 moves
    // the rows down by 40. The frame is set before the view goes to the table, which reads the
    // height as it takes the header.
    bannerRoom_->setFrame({0, 0, table.bounds().width, alertButton_->frame().y + alertButton_->bounds().height});
    table.setTableHeaderView(bannerRoom_);
}

void WeatherViewController::alertButtonAction(pf::ui::View& sender) {
    if (!isVisible_ || alerts_.empty()) return;
    (void)sender;
    // Opening the warnings is up to the enclosing page controller. Under any other parent, or
    // none, a tap does nothing.
    if (auto* pages = dynamic_cast<WeatherPageViewController*>(parentViewController())) pages->alertButtonAction();
}

// ---- Notices ----

void WeatherViewController::meteoUpdated(const pf::Notification& notification) {
    // Notices about observations alone are ignored. One without a type, or with a type that is not
    // text, is treated like a full update.
    const auto kind = notification.userInfo.find(vbase::OVMeteoUpdatedTypeKey);
    if (kind != notification.userInfo.end() && kind->second.string() && *kind->second.string() == vbase::OVMeteoUpdatedTypeObs) {
        return;
    }
    const auto uid = uidIn(notification);
    // The first test matters: a notice without a uid would otherwise match a page without a
    // location, as two empty optionals are equal.
    if (!uid || uid != uidOf(location_.get())) return;
    // A page held by a parent loads even while off screen, so its rows are ready when it is shown.
    // A hidden page without a parent only forgets its records.
    if (isVisible_ || parentViewController()) {
        loadData();
    } else {
        // The next appearance reads them again.
        obs_.reset();
        forecastArray_.reset();
    }
    // This is where a successful pull to refresh ends. Without one in progress it merely settles
    // the header again.
    didReloadData();
    if (!obs_ || !isViewLoaded()) return;
    if (auto* cell = dynamic_cast<WeatherObsCellView*>(tableView().cellForRowAtIndexPath({ObsSection, 0}).get())) {
        cell->reloadMapView();
    }
}

void WeatherViewController::meteoUpdateFailed(const pf::Notification& notification) {
    const auto uid = uidIn(notification);
    // Only ends the refresh state. The message to the user comes from refreshFinished, so a failed
    // check by the timer stays silent.
    if (isVisible_ && uid && uid == uidOf(location_.get())) didReloadData();
}

void WeatherViewController::netatmoDataUpdated(const pf::Notification& notification) {
    const auto found = notification.userInfo.find("deviceId");
    if (found == notification.userInfo.end() || !found->second.string() || !location_ || !location_->isNetatmoStation()) return;
    const std::string& told = *found->second.string();
    const std::string station = location_->deviceId().value_or("");
    // The notice may name the station itself or one of its modules, and either one concerns this
    // page.
    const bool ours = told == station || NADeviceList::gDeviceList().deviceHasModule(station, told);
    if (!ours) return;
    // The notice itself marks the update, so the present time serves as the header's last update.
    // It is set before didReloadData lets the header finish.
    lastUpdate_ = now();
    tableView().reloadData();
    didReloadData();
}

// ---- Pull to refresh ----

void WeatherViewController::scrollViewWillBeginDragging(pf::ui::ScrollView&) { willBeginDrag_ = now(); }

void WeatherViewController::scrollViewDidScroll(pf::ui::ScrollView& scrollView) {
    if (refreshHeaderView_) refreshHeaderView_->refreshScrollViewDidScroll(scrollView);
}

void WeatherViewController::scrollViewDidEndDragging(pf::ui::ScrollView&, bool) {
    // After the table's own handling of the drag's end.
    auto weak = weakSelf();
    pf::DispatchQueue::main().async([weak] {
        auto self = weak.lock();
        if (self && self->refreshHeaderView_) self->refreshHeaderView_->refreshScrollViewDidEndDragging(self->tableView());
    });
}

// Lets a refresh start only after a drag that lasted longer than kMinimumDragDuration, so a quick
// flick does not trigger one.
std::optional<bool> WeatherViewController::refreshHeaderShouldStartUpdating(PullToRefreshHeaderView&) {
    const bool longEnough = willBeginDrag_ && now().timeIntervalSinceDate(*willBeginDrag_) > PullToRefreshDragRule::kMinimumDragDuration;
    // Each start time is used once. Asked again without a new drag, the method answers false.
    willBeginDrag_.reset();
    return longEnough;
}

bool WeatherViewController::refreshHeaderDataSourceIsLoading(PullToRefreshHeaderView&) { return isReloading_; }

// The outer optional is always filled, while the inner one is empty until a load has set
// lastUpdate_.
std::optional<std::optional<pf::Date>> WeatherViewController::refreshHeaderDataSourceLastUpdated(PullToRefreshHeaderView&) {
    return std::optional<std::optional<pf::Date>>(lastUpdate_);
}

void WeatherViewController::refreshHeaderDidTriggerRefresh(PullToRefreshHeaderView&) { startRefresh(true); }

void WeatherViewController::startRefresh(bool fromHeader) {
    // Set first, because the refresh can end within this very call when there is no service or
    // location. It stays true until didReloadData has run.
    isReloading_ = true;
    if (fromHeader) pf::AnalyticsSink::shared().logEvent(analytics::HomeTabRefresh);
    pf::ui::Application::shared().setNetworkActivityIndicatorVisible(true);
    auto weak = weakSelf();
    if (ws_ && location_) {
        ws_->updateWeatherFromServerForLocation(location_, [weak](bool success, const pf::Error&) {
            if (auto self = weak.lock()) self->refreshFinished(success);
        });
    } else {
        // Treated as a failed download, so the activity indicator goes out and the header does not
        // wait for an answer that cannot come.
        refreshFinished(false);
    }
    // A station's own readings are fetched besides the weather, and their arrival is reported
    // through netatmoDataUpdated.
    if (location_ && location_->isNetatmoStation()) NADeviceManager::sharedManager().fetchDevices();
    sendCategoryEvent("Pull to refresh", "");
}

void WeatherViewController::refreshFinished(bool success) {
    // Goes out on success and failure alike, hence before the success test.
    pf::ui::Application::shared().setNetworkActivityIndicatorVisible(false);
    // A success ends the refresh through the merge notice.
    if (success) return;
    // On failure the page settles the header itself, before the alert goes up.
    didReloadData();
    auto alert = std::make_shared<pf::ui::AlertController>(ForecastTexts::localized("No Connection Available"),
                                                           ForecastTexts::localized("Unable to download data. Please check your internet connection"));
    alert->addAction(std::make_shared<pf::ui::AlertAction>(ForecastTexts::localized("OK"), pf::ui::AlertAction::Style::Cancel));
    presentViewController(alert, true);
}

void WeatherViewController::didReloadData() {
    auto weak = weakSelf();
    // Runs on a later turn of the main queue, so it may be called in the middle of an update, even
    // from within startRefresh when that fails at once.
    pf::DispatchQueue::main().async([weak] {
        auto self = weak.lock();
        if (!self) return;
        // Cleared before the header is told to finish, since the header can ask for this value
        // through refreshHeaderDataSourceIsLoading.
        self->isReloading_ = false;
        self->updateRefreshControl();
        if (self->refreshHeaderView_ && self->isViewLoaded()) self->refreshHeaderView_->refreshScrollViewDataSourceDidFinishLoading(self->tableView());
    });
}

void WeatherViewController::updateRefreshControl() {
    // The table has no system refresh control; the header shows the last update itself.
}

// ---- Hand-overs ----

void WeatherViewController::updateCharts() {
    const auto delegate = AppDelegate::shared();
    const auto& tabs = delegate ? delegate->tabBarController() : nullptr;
    // The chart screen is expected as the root of the navigation controller in the second tab,
    // index 1. With any other arrangement the hand-over is skipped without a word.
    if (!tabs || tabs->viewControllers().size() < 2) return;
    auto* navigation = dynamic_cast<pf::ui::NavigationController*>(tabs->viewControllers()[1].get());
    if (!navigation || navigation->viewControllers().empty()) return;
    auto* chart = dynamic_cast<ChartTabScreen*>(navigation->viewControllers().front().get());
    if (!chart) return;
    chart->setCurrentLocation(location_);
    chart->setAlerts(alerts_);
    // The theme is read from the defaults at each hand-over, so the chart follows a change made
    // since the page last appeared. Without a stored theme the wind mode is off.
    chart->setIsWindThemeMode(pf::UserDefaults::standardUserDefaults().stringForKey(keys::kLastTheme).value_or("") == keys::kThemeWind);
}

void WeatherViewController::publishUserActivity() {
    if (!location_) return;
    // Turning the location into a dictionary may throw. The activity is an extra, so a failure is
    // logged and the page carries on without one.
    try {
        auto activity = std::make_shared<pf::ui::UserActivity>(kActivityType);
        activity->setTitle(location_->name().value_or(""));
        activity->setUserInfo({{"location", pf::Value(location_->asDict())}});
        // The page keeps the activity before making it current, and viewWillDisappear finds it
        // again through userActivity() to end it.
        setUserActivity(activity);
        activity->becomeCurrent();
    } catch (const std::exception& failure) {
        pf::Log::write(std::string("WeatherViewController: no user activity for the location: ") + failure.what());
    }
}

// The system calls this when it wants the activity's state refreshed. Writing the location again
// covers a change since publishUserActivity ran.
void WeatherViewController::updateUserActivityState(pf::ui::UserActivity& activity) {
    TableViewController::updateUserActivityState(activity);
    if (!location_) return;
    try {
        activity.addUserInfoEntries({{"location", pf::Value(location_->asDict())}});
    } catch (const std::exception& failure) {
        pf::Log::write(std::string("WeatherViewController: no user activity for the location: ") + failure.what());
    }
}

void WeatherViewController::openDay(int row) {
    auto board = storyboard();
    auto day = board ? board->instantiate<WeatherDayViewController>(WeatherDayViewController::kStoryboardIdentifier) : nullptr;
    // Logged ahead of the null check, so the tap counts even when the day screen could not be
    // made.
    pf::AnalyticsSink::shared().logEvent(analytics::HomeTabDayDetail);
    if (!day) return;
    // The values are set before the push, because the screen's view may load while it is being
    // pushed.
    day->setLocation(location_);
    day->setSelectedDay(row);
    day->setWs(ws_);
    day->setAlerts(alerts_);
    if (auto* navigation = navigationController()) navigation->pushViewController(day, true);
}

// The segue route to a day screen, beside openDay and the preview. Segues to other screens pass
// through untouched.
void WeatherViewController::prepareForSegue(pf::ui::StoryboardSegue& segue, const void* sender) {
    auto* day = dynamic_cast<WeatherDayViewController*>(segue.destinationViewController().get());
    if (!day) return;
    // A day comes only from one of this page's day rows.
    const auto indexPath = SegueSender::rowOf(tableView(), sender);
    if (!indexPath || indexPath->section != DaySection) return;
    day->setLocation(location_);
    day->setSelectedDay(indexPath->row);
    day->setWs(ws_);
    day->setAlerts(alerts_);
    // The label is the day's distance from the first row: row 0 sends "+0" and row 3 sends "+3".
    sendCategoryEvent("Open day details", pf::format("+%i", indexPath->row));
}

// ---- Table ----

int WeatherViewController::rowsInSection(int section) const {
    if (showsNothing()) return 0;
    // A section without a case here, such as the map or the feedback one, has no rows.
    switch (section) {
        case ObsSection: return obs_ ? 1 : 0;
        case SensorSection: return showsSensor() ? 1 : 0;
        // Three intervals are the least the overview row is shown with, the same limit
        // shouldUpdateData uses.
        case OverviewSection: return overviewArray_.size() > 2 ? 1 : 0;
        case DaySection: return forecastArray_ ? static_cast<int>(forecastArray_->size()) : 0;
        default: return 0;
    }
}

std::optional<int> WeatherViewController::numberOfSectionsInTableView(pf::ui::TableView&) { return kSections; }

int WeatherViewController::numberOfRowsInSection(pf::ui::TableView&, int section) { return rowsInSection(section); }

std::shared_ptr<pf::ui::TableViewCell> WeatherViewController::cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                                    const pf::ui::IndexPath& indexPath) {
    // Indexed by section number, so the order must match the section constants. A new section
    // needs an entry here and a prototype in WeatherPageStoryboard.
    static constexpr const char* kIdentifiers[kSections] = {WeatherMapPreviewCell::kReuseIdentifier, WeatherObsCellView::kReuseIdentifier,
                                                            FeedbackCellView::kReuseIdentifier,      SensorCellView::kReuseIdentifier,
                                                            WeatherOverviewCellView::kReuseIdentifier, WeatherDayCellView::kReuseIdentifier};
    std::shared_ptr<pf::ui::TableViewCell> cell;
    if (indexPath.section >= 0 && indexPath.section < kSections) {
        cell = table.dequeueReusableCellWithIdentifier(kIdentifiers[indexPath.section]);
    }
    // The table must be given a cell. This plain one stays empty, because the casts in
    // willDisplayCell pass over it.
    if (!cell) cell = std::make_shared<pf::ui::TableViewCell>(pf::ui::TableViewCell::Style::Default, kDefaultCell);
    return cell;
}

// Cells get their data just before they are shown, not when they are dequeued. The casts skip a
// cell of another type, and the sensor row gets no data from the page.
void WeatherViewController::willDisplayCell(pf::ui::TableView&, pf::ui::TableViewCell& cell, const pf::ui::IndexPath& indexPath) {
    switch (indexPath.section) {
        case ObsSection: fillObsCell(cell); break;
        case MapSection:
            if (auto* map = dynamic_cast<WeatherMapPreviewCell*>(&cell)) map->setData(obs_, location_);
            break;
        case FeedbackSection: fillFeedbackCell(cell); break;
        case OverviewSection:
            if (auto* overview = dynamic_cast<WeatherOverviewCellView*>(&cell)) overview->setData(overviewArray_, location_);
            break;
        case DaySection: fillDayCell(cell, indexPath.row); break;
        default: break;
    }
}

void WeatherViewController::fillObsCell(pf::ui::TableViewCell& cell) {
    auto* obsCell = dynamic_cast<WeatherObsCellView*>(&cell);
    if (!obsCell) return;
    obsCell->jumpToMapEngine = jumpToMapEngine;
    obsCell->setData(obs_, location_);
    if (!location_) return;
    // The button covers now until the start of day 3; the page's own button the whole of days 0 to 2.
    auto range = vbase::OVTimeRange::timeRangeFromDay(0, 3, zoneFor(*location_));
    // At 15:00 a warning that ended at noon no longer counts for this button, though it still does
    // for the page's own.
    range.setStartDtg(now());
    const auto level = levelIn(range, alerts_);
    // Set either way at each fill, because a reused cell may still show the icon of its last use.
    obsCell->alertButton().setHidden(!level);
    if (level) obsCell->alertButton().setImage(PageImages::named(pf::format("ic_warn-lev%@", *level)));
}

void WeatherViewController::fillDayCell(pf::ui::TableViewCell& cell, int row) {
    auto* dayCell = dynamic_cast<WeatherDayCellView*>(&cell);
    // The row is checked against the present array, as the records may have been replaced since
    // the table counted its rows.
    if (!dayCell || !forecastArray_ || row < 0 || static_cast<std::size_t>(row) >= forecastArray_->size() || !location_) return;
    dayCell->setData((*forecastArray_)[static_cast<std::size_t>(row)], row, location_);
    // Entry n of the forecast is taken for day n from today: row 2 covers the start of day 2 to
    // the start of day 3. The array must therefore begin with today and have no gaps.
    const auto level = levelIn(vbase::OVTimeRange::timeRangeFromDay(row, row + 1, zoneFor(*location_)), alerts_);
    dayCell->alertView().setHidden(!level);
    if (level) dayCell->alertView().setImage(PageImages::named(pf::format("ic_warn-lev%@", *level)));
}

std::optional<double> WeatherViewController::heightForRowAtIndexPath(pf::ui::TableView&, const pf::ui::IndexPath& indexPath) {
    const double width = view().bounds().width;
    switch (indexPath.section) {
        case MapSection: return WeatherMapPreviewCell::cellHeightForWidth(width);
        case ObsSection: return WeatherObsCellView::cellHeightForWidth(width);
        case FeedbackSection: return feedbackRowHeight();
        // The sensor row is as tall as a day row.
        case SensorSection: return WeatherDayCellView::cellHeight();
        case OverviewSection: return WeatherOverviewCellView::cellHeightForWidth(width);
        case DaySection: return WeatherDayCellView::cellHeight();
        default: return 0.0;
    }
}

std::optional<double> WeatherViewController::heightForFooterInSection(pf::ui::TableView&, int section) {
    return section == DaySection ? kFooterHeight : 0.0;
}

// Must use the same rule as heightForFooterInSection. Only the footer below the day rows has a
// height; the other sections get a view of height 0.
std::shared_ptr<pf::ui::View> WeatherViewController::viewForFooterInSection(pf::ui::TableView&, int section) {
    const double height = section == DaySection ? kFooterHeight : 0.0;
    return std::make_shared<pf::ui::View>(pf::Rect{0, 0, view().bounds().width, height});
}

void WeatherViewController::didSelectRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) {
    switch (indexPath.section) {
        case DaySection: openDay(indexPath.row); break;
        case FeedbackSection: toggleFeedbackRow(); break;
        case MapSection:
            if (auto* map = dynamic_cast<WeatherMapPreviewCell*>(table.cellForRowAtIndexPath(indexPath).get());
                map && location_) {
                const std::string layer = map->currentParameterID().value_or("");
                // Without a seam set, the application opens its maps tab.
                if (jumpToMapEngine) jumpToMapEngine(*location_, layer);
                else if (const auto delegate = AppDelegate::shared())
                    delegate->jumpToMapEngineCenteredOnLocation(location_, layer);
            }
            break;
        default: break;
    }
}

// ---- The feedback row ----

double WeatherViewController::feedbackRowHeight() const {
    const auto& defaults = pf::UserDefaults::standardUserDefaults();
    // A height of 0 means that the row is hidden. Either answer in userWantsToCloseFeedbackRow
    // sets one of these keys.
    if (defaults.boolForKey(kFeedbackNeverKey) || defaults.boolForKey(kFeedbackLaterKey)) return 0;
    if (!obs_ || !location_ || location_->isNetatmoStation()) return 0;
    const auto uid = uidOf(location_.get());
    if (uid && obs_->date()) {
        // Voted on this very observation: hidden until a newer one comes.
        const auto voted = defaults.objectForKey(pf::format(kFeedbackVoteFormat, static_cast<int>(*uid)));
        // The stored value is the date of the observation voted on, kept per uid. After a vote on
        // the 10:00 observation the row is hidden until one with another date, say 11:00, takes
        // its place.
        if (const auto when = voted.dateValue(); when && *when == *obs_->date()) return 0;
    }
    // A key never set reads as false, so the row starts out collapsed.
    const bool collapsed = !defaults.boolForKey(kFeedbackUnfoldedKey);
    // Asking for view() would load it; this way a height request does not, and the width is 0
    // until the view exists.
    const pf::ui::View* shown = viewIfLoaded();
    return FeedbackCellView::cellHeightForWidth(shown ? shown->bounds().width : 0, collapsed);
}

void WeatherViewController::fillFeedbackCell(pf::ui::TableViewCell& cell) {
    auto* feedback = dynamic_cast<FeedbackCellView*>(&cell);
    if (!feedback) return;
    // A reused cell may still show the state of its last use, so it is reset before the new state
    // goes in.
    feedback->resetView();
    feedback->setDelegate(std::dynamic_pointer_cast<FeedbackCellDelegate>(shared_from_this()));
    feedback->setCollapsed(!pf::UserDefaults::standardUserDefaults().boolForKey(kFeedbackUnfoldedKey));
}

void WeatherViewController::toggleFeedbackRow() {
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    const bool unfolded = !defaults.boolForKey(kFeedbackUnfoldedKey);
    // Stored before the section reloads, because feedbackRowHeight reads this key to find the new
    // height.
    defaults.setBool(unfolded, kFeedbackUnfoldedKey);
    defaults.synchronize();
    if (auto* feedback = dynamic_cast<FeedbackCellView*>(tableView().cellForRowAtIndexPath({FeedbackSection, 0}).get())) {
        feedback->setCollapsed(!unfolded);
    }
    tableView().reloadSections({FeedbackSection}, pf::ui::TableView::RowAnimation::Fade);
    // The event tells whether the row is now collapsed, so unfolding it sends "false".
    if (AnalyticsGate::isOpen()) AnalyticsWrapper::sendEventWithCategory("User Feedback", "Hide", unfolded ? "false" : "true");
}

void WeatherViewController::userVoted(int vote) {
    DataStore* store = this->store();
    // Only chooses the name of the event; the vote is stored by the location's uid in both cases.
    const bool ownPosition = store && store->smartFavoriteActive();
    if (AnalyticsGate::isOpen()) {
        AnalyticsWrapper::sendEventWithCategory("User Feedback", ownPosition ? "Correct obs for MyLocation" : "Correct obs for favourite",
                                                std::to_string(vote));
    }
    const auto uid = uidOf(location_.get());
    if (!uid || !obs_ || !obs_->date()) return;
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    // Keeps the observation's date and not the vote, which goes to analytics alone. A later vote
    // for the same location overwrites it, so only the latest voted observation is remembered.
    defaults.setObject(pf::Value(*obs_->date()), pf::format(kFeedbackVoteFormat, static_cast<int>(*uid)));
    defaults.synchronize();
}

// Both answers close the row through closeFeedbackRow and differ only in the key they set and the
// event they send.
void WeatherViewController::userWantsToCloseFeedbackRow() {
    auto alert = std::make_shared<pf::ui::AlertController>(ForecastTexts::localized("USERFEEDBACK_TITLE_HIDEFOREVER"), "");
    auto weak = weakSelf();
    alert->addAction(std::make_shared<pf::ui::AlertAction>(ForecastTexts::localized("USERFEEDBACK_SHOWATNEXT"),
                                                           pf::ui::AlertAction::Style::Cancel, [weak](pf::ui::AlertAction&) {
        if (auto self = weak.lock()) self->closeFeedbackRow(kFeedbackLaterKey, "Ask later");
    }));
    alert->addAction(std::make_shared<pf::ui::AlertAction>(ForecastTexts::localized("OK"), pf::ui::AlertAction::Style::Default,
                                                           [weak](pf::ui::AlertAction&) {
        if (auto self = weak.lock()) self->closeFeedbackRow(kFeedbackNeverKey, "Never show again");
    }));
    presentViewController(alert, true);
}

// The key must be one that feedbackRowHeight tests, and it has to be set before the section
// reloads, or the row would keep its height.
void WeatherViewController::closeFeedbackRow(const char* key, const char* action) {
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    defaults.setBool(true, key);
    defaults.synchronize();
    if (AnalyticsGate::isOpen()) AnalyticsWrapper::sendEventWithCategory("User Feedback", action);
    tableView().reloadSections({FeedbackSection}, pf::ui::TableView::RowAnimation::Top);
}

}  // namespace app
