/*
 * Runs the list of places, with the located place in table section 0 and the stored favourites in
 * section 1, and the map that can flip in over it. The table draws from copies,
 * smartFavoriteArray_ and favorites_, which are read from the DataStore again when a notice or an
 * edit changes them. loadDataForRecord() fills a row with weather at once and with warnings when
 * they arrive. isScrolling_, isVisible_ and showMapView_ decide whether a handler acts now or
 * leaves the work to a later refresh. UI work that starts elsewhere is moved to the main queue
 * first.
 */
#include "Veltrano/favourites/list/OVFavoritesViewController.h"

#include "Veltrano/favourites/LocationManager.h"
#include "Veltrano/favourites/cells/FavoriteCell.h"
#include "Veltrano/favourites/cells/FavoriteCell_old.h"
#include "Veltrano/favourites/common/FavouritesImages.h"
#include "Veltrano/favourites/common/FavouritesTexts.h"
#include "Veltrano/favourites/detail/FavoriteDetailViewController.h"
#include "Veltrano/favourites/map/MapViewController.h"
#include "Veltrano/favourites/search/AddCityViewController.h"
#include "Veltrano/shell/analytics/AnalyticsEvents.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/OVButton.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/store/AppSettings.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/shell/web/OVWebViewController.h"
#include "Veltrano/station/login/NALoginViewController.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/Toolbar.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/PreviewingContext.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"

namespace app {
namespace {

constexpr const char* kCategory = "Favourites";
constexpr const char* kStoryboard = "favorites";
constexpr const char* kAddCityIdentifier = "addCityViewController";
constexpr const char* kMapIdentifier = "mapViewController";

// May be null, so every caller tests the result before using it.
std::shared_ptr<DataStore> store() { return DataStore::current(); }

// Runs `work` on the row whichever of the two row families it is.
template <class Work>
bool withRow(pf::ui::TableViewCell& cell, Work&& work) {
    // `work` is compiled once for each row class, so it has to be a generic lambda that uses
    // members both classes have.
    if (auto* row = dynamic_cast<FavoriteCell*>(&cell)) {
        work(*row);
        return true;
    }
    if (auto* row = dynamic_cast<FavoriteCell_old*>(&cell)) {
        work(*row);
        return true;
    }
    // A plain table cell belongs to neither family: `work` has not run, and whatever it was to set
    // keeps its old value.
    return false;
}

// No value means that there is no record or no uid; a stored uid of 0 is still returned as 0.
std::optional<std::int64_t> uidOf(const vbase::LocationResult* record) {
    if (!record || !record->uid()) return std::nullopt;
    return record->uid()->integerValue();
}

std::optional<std::int64_t> uidOf(const pf::Value& favorite) {
    const pf::Dictionary* dict = favorite.dictionary();
    // An entry that is no dictionary, or whose "uid" cannot be read as a number, gives no value
    // instead of 0, so it cannot match a real place by accident.
    const pf::Value* uid = dict ? pf::find(*dict, "uid") : nullptr;
    const auto number = uid ? vbase::Number::fromValue(*uid) : std::nullopt;
    if (!number) return std::nullopt;
    return number->integerValue();
}

std::string regionText(const vbase::LocationResult& record) {
    const std::string country = record.countryName().value_or("");
    const auto province = record.provinceName();
    // With province "Bavaria" and country "Germany" the row reads "Bavaria, Germany"; without a
    // province it reads "Germany", with no stray comma.
    if (province && !province->empty()) return pf::format("%@, %@", pf::Value(*province), pf::Value(country));
    return country;
}

}  // namespace

// The functions look up the application delegate when they are called, not when the screen is
// built. A screen built before there is a delegate therefore works once there is one; until then
// the tab bar is null and the refresh does nothing.
OVFavoritesViewController::Neighbours OVFavoritesViewController::Neighbours::ofApplication() {
    Neighbours neighbours;
    neighbours.tabBarController = []() -> pf::ui::TabBarController* {
        auto delegate = AppDelegate::shared();
        return delegate ? delegate->tabBarController().get() : nullptr;
    };
    neighbours.refreshSmartFavorite = [] {
        if (auto delegate = AppDelegate::shared()) delegate->refreshSmartFavorite();
    };
    neighbours.makeStationLogin = []() -> std::shared_ptr<pf::ui::ViewController> { return NALoginViewController::make(); };
    return neighbours;
}

OVFavoritesViewController::OVFavoritesViewController() : neighbours_(Neighbours::ofApplication()) {
    setTitle(FavouritesTexts::localized("Favorites"));
    // The theme has to be known before the table asks for its first row, because rowIdentifier()
    // depends on it.
    readTheme();
}

OVFavoritesViewController::~OVFavoritesViewController() {
    observers_.clear();
    // The timers hold the screen weakly, so they would not crash without this, but the repeating
    // one would keep firing for nothing.
    stopTimer();
    if (indexPathsTimer_) indexPathsTimer_->invalidate();
}

std::weak_ptr<OVFavoritesViewController> OVFavoritesViewController::weakSelf() {
    // shared_from_this() needs a shared_ptr that already owns the screen, so this must not be
    // called from the constructor or the destructor.
    return std::dynamic_pointer_cast<OVFavoritesViewController>(shared_from_this());
}

// The table gets plain pointers to this screen as its data source and delegate. A table set before
// viewDidLoad() is kept there; a null one is merely stored, and later methods test for it.
void OVFavoritesViewController::setTableView(std::shared_ptr<pf::ui::TableView> table) {
    tableView_ = std::move(table);
    if (!tableView_) return;
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
}

unsigned OVFavoritesViewController::supportedInterfaceOrientations() const {
    return pf::ui::InterfaceOrientationMaskPortrait;
}

void OVFavoritesViewController::readTheme() {
    // With no theme stored the standard one counts. The value is a copy, read again on each
    // appearance and on a theme notice.
    currentThemeId_ = pf::UserDefaults::standardUserDefaults().stringForKey(keys::kLastTheme).value_or(keys::kThemeStandard);
}

// ---- Life cycle -----------------------------------------------------------------------------

void OVFavoritesViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view().setBackgroundColor(Colors::background());
    if (!tableView_) setTableView(std::make_shared<pf::ui::TableView>(view().bounds()));
    tableView_->setBackgroundColor(Colors::background());
    tableView_->setSeparatorColor(Colors::tableSeparator());
    weatherService_ = &vbase::WeatherService::sharedManager();
    alertService_ = &vbase::OVAlertService::sharedManager();
    auto owner = store();
    // Without an enabled and known located place the array stays unset, which gives section 0 no
    // rows and no header.
    if (owner && owner->smartFavoriteEnabled() && owner->smartFavorite())
        smartFavoriteArray_ = std::vector<Record>{owner->smartFavorite()};
    // The rows are in place before observe() and startTimer() below, so a notice or a tick finds a
    // filled list.
    loadFavorites();
    tableView_->reloadData();
    const double toolbarHeight = toolbar_ ? toolbar_->bounds().height : 0;
    pf::EdgeInsets insets = tableView_->contentInset();
    // The inset lets the last row scroll clear of the toolbar: with a toolbar 44 high the content
    // can end 44 above the table's lower edge. Without a toolbar it is 0.
    insets.bottom = toolbarHeight;
    tableView_->setContentInset(insets);
    tableView_->setScrollIndicatorInsets(insets);
    rowsJustLoaded_ = true;
    observe();
    startTimer();
    // Previews are registered just for devices that report force touch; on others the details stay
    // reachable through the row's button.
    if (traitCollection().forceTouchCapability == pf::ui::TraitCollection::ForceTouchCapability::Available) {
        previewingContext_ =
            registerForPreviewing(std::static_pointer_cast<pf::ui::PreviewingDelegate>(weakSelf().lock()), tableView_);
    }
}

// Ties each notice to a member function. The callbacks hold the screen weakly and do nothing once
// it is gone; the tokens are kept in observers_. Call this once per screen: a second call would
// add a second set of observers, and each notice would be handled twice.
void OVFavoritesViewController::observe() {
    auto& center = pf::NotificationCenter::defaultCenter();
    const auto weak = weakSelf();
    const auto on = [&](const char* name, void (OVFavoritesViewController::*handler)(const pf::Notification&)) {
        observers_.push_back(center.addObserver(name, nullptr, [weak, handler](const pf::Notification& notification) {
            if (auto self = weak.lock()) (self.get()->*handler)(notification);
        }));
    };
    on(OVFavoritesUpdated, &OVFavoritesViewController::favoritesDidChange);
    on(OVSmartFavoriteChangedNotification, &OVFavoritesViewController::smartFavoriteChanged);
    on(LocationManager::kDidUpdateLocationNotification, &OVFavoritesViewController::didUpdateLocation);
    on(vbase::OVMeteoContextDidMergeNotification, &OVFavoritesViewController::meteoUpdated);
    on(NADataWasUpdatedNotification, &OVFavoritesViewController::netatmoDataUpdated);
    // These two belong together: entering the background stops the update timer, and becoming
    // active starts it again.
    on(pf::ApplicationDidEnterBackgroundNotification, &OVFavoritesViewController::prepareForBackground);
    on(pf::ApplicationDidBecomeActiveNotification, &OVFavoritesViewController::applicationDidBecomeActive);
    on(ThemeChangedNotification, &OVFavoritesViewController::themeChanged);
}

void OVFavoritesViewController::startTimer() {
    // Ending the old timer first means that two can never tick side by side, however often this is
    // called.
    stopTimer();
    // The timer holds the screen weakly, and the screen ends it: it never outlives the list.
    const auto weak = weakSelf();
    updateTimer_ = pf::Timer::timerWithTimeInterval(kUpdateInterval, true, [weak] {
        if (auto self = weak.lock()) self->updateTimerFired();
    });
    pf::RunLoop::main().addTimer(updateTimer_, pf::RunLoop::kDefaultMode);
}

void OVFavoritesViewController::stopTimer() {
    if (updateTimer_) updateTimer_->invalidate();
    // A null timer is the sign for "not running" that applicationDidBecomeActive() tests, so
    // invalidating alone would not do.
    updateTimer_.reset();
}

void OVFavoritesViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    isVisible_ = true;
    readTheme();
    // This comes before the rows are refilled, because it may add or remove the row of the located
    // place.
    refreshSmartFavorite();
    // On the first appearance the rows were read as the view loaded, moments ago.
    if (!rowsJustLoaded_) reloadVisibleRows();
    rowsJustLoaded_ = false;
}

void OVFavoritesViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    pf::AnalyticsSink::shared().logEvent(analytics::SearchTabPageView);
    sendAnalytics(analytics::SearchTabTap, "Menu", "Open favourites", "");
}

void OVFavoritesViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    isVisible_ = false;
    // Leaving in edit mode would otherwise keep the other toolbar items disabled when the screen
    // comes back.
    endEditing();
}

// Sends up to two events. `pageEvent` may be null, as for the help page, and is then skipped; the
// category event goes out just while AnalyticsGate is open.
void OVFavoritesViewController::sendAnalytics(const char* pageEvent, const char* category, const char* action,
                                              const std::string& label) {
    if (pageEvent) pf::AnalyticsSink::shared().logEvent(pageEvent);
    if (AnalyticsGate::isOpen()) AnalyticsWrapper::sendEventWithCategory(category, action, label);
}

// ---- Content --------------------------------------------------------------------------------

void OVFavoritesViewController::loadFavorites() {
    // Replaces the copy that row counts and contents come from. The caller must then bring the
    // table in line, by a reload or by a matching row change, or the table's own count no longer
    // fits. Without a store the list is empty.
    auto owner = store();
    favorites_ = owner ? owner->favoritesManager().favorites() : pf::Array{};
}

// The one source for row counts, header heights and the bounds checks in recordAt() and the
// refresh methods, so these cannot disagree. The located place gives section 0 one row at most.
std::size_t OVFavoritesViewController::contentCountForSection(int section) const {
    if (section == 0) return smartFavoriteArray_ ? smartFavoriteArray_->size() : 0;
    if (section == 1) return favorites_.size();
    return 0;
}

OVFavoritesViewController::Record OVFavoritesViewController::recordAt(const pf::ui::IndexPath& indexPath) const {
    // The negative test must come first: cast to std::size_t, a row of -1 would turn into a huge
    // number. A path left over from a longer list gives null, not a read past the end.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= contentCountForSection(indexPath.section))
        return nullptr;
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (indexPath.section == 0) return (*smartFavoriteArray_)[row];
    // Favourites are kept as dictionaries and turned into a record on each call, unlike the ready
    // record of section 0.
    const pf::Dictionary* dict = favorites_[row].dictionary();
    return dict ? vbase::LocationResult::locationResultWithDict(*dict) : nullptr;
}

// Both sections exist even when they are empty, which is what lets refreshSmartFavorite() reload
// section 0 by its number.
std::optional<int> OVFavoritesViewController::numberOfSectionsInTableView(pf::ui::TableView&) { return 2; }

int OVFavoritesViewController::numberOfRowsInSection(pf::ui::TableView&, int section) {
    return static_cast<int>(contentCountForSection(section));
}

std::optional<double> OVFavoritesViewController::heightForHeaderInSection(pf::ui::TableView&, int section) {
    // Height 0 goes with the null header view below: an empty section shows no title and leaves no
    // gap.
    return contentCountForSection(section) == 0 ? 0.0 : OVTableSectionView::height();
}

const char* OVFavoritesViewController::rowIdentifier() const {
    // Both the cell lookup and the row height go by this identifier, so a theme change switches
    // them together.
    return currentThemeId_ == keys::kThemeWind ? kWindCellIdentifier : kCellIdentifier;
}

std::optional<double> OVFavoritesViewController::heightForRowAtIndexPath(pf::ui::TableView&, const pf::ui::IndexPath&) {
    // Heights are kept per identifier; for one without an entry no height is given.
    const auto height = rowHeights_.find(rowIdentifier());
    if (height == rowHeights_.end()) return std::nullopt;
    return height->second;
}

std::shared_ptr<pf::ui::View> OVFavoritesViewController::viewForHeaderInSection(pf::ui::TableView& table, int section) {
    if (contentCountForSection(section) == 0) return nullptr;
    return OVTableSectionView::tableSectionViewWithTitle(
        FavouritesTexts::localized(section == 0 ? "My Location" : "Favorites"), table);
}

std::shared_ptr<pf::ui::TableViewCell> OVFavoritesViewController::cellForRowAtIndexPath(
    pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) {
    if (indexPath.section > 1) return std::make_shared<pf::ui::TableViewCell>();
    std::shared_ptr<pf::ui::TableViewCell> cell;
    cell = table.dequeueReusableCellWithIdentifier(rowIdentifier());
    // Used when the table has no cell to offer for the identifier, so the method does not return
    // null.
    if (!cell) cell = std::make_shared<FavoriteCell>();
    // A reused row shows nothing of the place it showed before.
    const auto record = recordAt(indexPath);
    withRow(*cell, [&](auto& row) {
        row.cityLabel().setText(record ? record->name().value_or("") : "");
        row.regionLabel().setText(record ? regionText(*record) : "");
    });
    // The button carries its own path, which showFavoriteDetail() reads when it is tapped. Moving
    // or deleting rows makes it stale until reloadIndexPaths() runs.
    if (auto* button = dynamic_cast<OVButton*>(cell->accessoryView().get())) button->setIndexPath(indexPath);
    if (record) loadDataForRecord(cell, record);
    return cell;
}

void OVFavoritesViewController::loadDataForCell(const std::shared_ptr<pf::ui::TableViewCell>& cell, const pf::ui::IndexPath& indexPath) {
    if (const Record record = recordAt(indexPath)) loadDataForRecord(cell, record);
}

// Fills one row in two independent steps: the latest observation right away, then the warnings,
// whose answer may come later. It runs again for the same cell on each refresh, so both steps must
// also clear what an earlier place left behind.
void OVFavoritesViewController::loadDataForRecord(const std::shared_ptr<pf::ui::TableViewCell>& cell, const Record& record) {
    const auto uid = uidOf(record.get());
    std::vector<std::shared_ptr<vbase::WSObs>> observations;
    // A place without a uid, or with uid 0, is not looked up; its row is cleared by setObs() with
    // nulls below.
    if (uid && *uid != 0) {
        auto& weather = weatherService_ ? *weatherService_ : vbase::WeatherService::sharedManager();
        // The last flag is off while the list moves. endScrolling() fills the visible rows again
        // at rest, and then it is on.
        observations = weather.weatherLastObsForLocation(record, true, !isScrolling_);
    }
    withRow(*cell, [&](auto& row) {
        if (observations.empty()) {
            row.setObs(nullptr, nullptr);
            return;
        }
        if (!isScrolling_) observations.front()->resetCache();
        row.setObs(observations.front(), record);
    });

    pf::ui::ImageView* badge = nullptr;
    // Takes the address of the row's badge out of the lambda. It stays null for a cell of neither
    // row family, and then no warnings are asked for.
    withRow(*cell, [&](auto& row) { badge = &row.alertImage(); });
    if (!badge) return;
    // With warnings switched off the badge is hidden and the service is not asked.
    if (pf::UserDefaults::standardUserDefaults().boolForKey(keys::kAlertsDisabled)) {
        badge->setHidden(true);
        return;
    }
    // The answer may come on the warning service's queue, after the row was reused for
    // another place or the screen went: it applies only to the row that still shows this place.
    askedUids_[cell.get()] = uid;
    std::weak_ptr<pf::ui::TableViewCell> weakCell = cell;
    const auto apply = [weakScreen = weakSelf(), weakCell, record, uid](const pf::Array& alerts) {
        auto screen = weakScreen.lock();
        auto shown = weakCell.lock();
        if (!screen || !shown) return;
        const auto asked = screen->askedUids_.find(shown.get());
        // Example: a cell asked for uid 12, was reused and asked for uid 34. The late answer for
        // 12 finds 34 noted here and is dropped, so the row does not show another place's
        // warnings.
        if (asked == screen->askedUids_.end() || asked->second != uid) return;
        // The range starts now and runs kWarningHours ahead, in the place's own time zone; the
        // default zone steps in when the record has none.
        const pf::TimeZone zone = record->objTimeZone().value_or(pf::TimeZone::defaultTimeZone());
        const pf::Array coming =
            vbase::OVAlertService::alertsForRange(vbase::OVTimeRange::timeRangeFromNowToOffset(kWarningHours, zone), alerts);
        withRow(*shown, [&](auto& row) { row.setAlertLevelWithAlertList(&coming); });
    };
    auto& warnings = alertService_ ? *alertService_ : vbase::OVAlertService::sharedManager();
    warnings.getAlertsForLocation(
        record, [apply](std::optional<pf::Array> alerts, pf::Error) {
            // A failed request counts as an empty list, so the row is still updated and does not
            // keep the warnings of an earlier place.
            pf::Array list = alerts.value_or(pf::Array{});
            // Rows and askedUids_ are touched on the main thread. An answer that is already there
            // is applied directly, any other takes the detour over the main queue.
            if (pf::RunLoop::isMainThread()) return apply(list);
            pf::DispatchQueue::main().async([apply, list] { apply(list); });
        });
}

// ---- Refreshing rows ------------------------------------------------------------------------

void OVFavoritesViewController::reloadVisibleRows() {
    // Refills the cells on screen in place, without asking the table to rebuild them, so scroll
    // position and edit mode are left alone.
    if (!isViewLoaded() || !tableView_) return;
    for (const auto& indexPath : tableView_->indexPathsForVisibleRows()) {
        // The table may still list paths from before favorites_ shrank; those are passed over
        // until it reloads.
        if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= contentCountForSection(indexPath.section))
            continue;
        if (auto cell = tableView_->cellForRowAtIndexPath(indexPath)) loadDataForCell(cell, indexPath);
    }
}

void OVFavoritesViewController::reloadRowWithLocationID(std::optional<std::int64_t> uid) {
    // Without this test a missing uid would equal the missing uid of a damaged entry, since two
    // empty optionals compare equal.
    if (!uid || !isViewLoaded() || !tableView_) return;
    std::vector<pf::ui::IndexPath> rows;
    // The located place can be a favourite as well. With uid 7 in both, as third favourite, the
    // rows {0, 0} and {1, 2} are refreshed. Among the favourites the first match ends the search.
    if (smartFavoriteArray_ && !smartFavoriteArray_->empty() && uidOf(smartFavoriteArray_->front().get()) == uid)
        rows.push_back({0, 0});
    for (std::size_t i = 0; i < favorites_.size(); ++i) {
        if (uidOf(favorites_[i]) == uid) {
            rows.push_back({1, static_cast<int>(i)});
            break;
        }
    }
    for (const auto& indexPath : rows) {
        if (auto cell = tableView_->cellForRowAtIndexPath(indexPath)) loadDataForCell(cell, indexPath);
    }
}

void OVFavoritesViewController::reloadIndexPaths() {
    if (!isViewLoaded() || !tableView_) return;
    // After the row at 1 is deleted, the former row 2 sits at 1 while its button still says 2 and
    // would open the wrong place. This writes the present path into the visible buttons.
    for (const auto& indexPath : tableView_->indexPathsForVisibleRows()) {
        auto cell = tableView_->cellForRowAtIndexPath(indexPath);
        if (auto* button = cell ? dynamic_cast<OVButton*>(cell->accessoryView().get()) : nullptr)
            button->setIndexPath(indexPath);
    }
}

void OVFavoritesViewController::scheduleIndexPaths() {
    // Restarting the delay makes a quick run of moves and deletions end in a single pass over the
    // buttons.
    if (indexPathsTimer_) indexPathsTimer_->invalidate();
    const auto weak = weakSelf();
    indexPathsTimer_ = pf::Timer::scheduled(kIndexPathsDelay, false, [weak] {
        if (auto self = weak.lock()) self->reloadIndexPaths();
    });
}

// ---- Choosing and details -------------------------------------------------------------------

void OVFavoritesViewController::didSelectRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) {
    // Deselects before anything can return early, so a tap that leads nowhere leaves no
    // highlighted row.
    table.deselectRowAtIndexPath(indexPath, false);
    const Record record = recordAt(indexPath);
    auto owner = store();
    if (!record || !owner) return;
    // The store is told which kind of place was chosen: true for the located one in section 0,
    // false for a favourite.
    owner->setSmartFavoriteActive(indexPath.section == 0);
    owner->setCityObject(record);
    if (pf::ui::TabBarController* tabs = neighbours_.tabBarController ? neighbours_.tabBarController() : nullptr) {
        tabs->setSelectedIndex(0);
        // Read after the index was set, so it is the first tab's navigation that goes back to its
        // root. A tab without a navigation controller is left as it is.
        if (auto* navigation = dynamic_cast<pf::ui::NavigationController*>(tabs->selectedViewController()))
            navigation->popToRootViewController(false);
    }
    sendAnalytics(analytics::SearchTabFavouriteTapped, kCategory, "Open favourite", "");
    dismissViewController(true);
}

// Builds the detail screen for a row, for taps and previews alike. The place is read from the
// store, not from the screen's copies, so a path is checked against the list as it is now. Null
// means there is nothing to show, and the callers accept that.
std::shared_ptr<pf::ui::ViewController> OVFavoritesViewController::detailViewControllerForIndexPath(
    const pf::ui::IndexPath& indexPath) {
    auto owner = store();
    if (!owner) return nullptr;
    Record record;
    if (indexPath.section == 0) {
        record = owner->smartFavorite();
    } else if (indexPath.section == 1 && indexPath.row >= 0) {
        const pf::Array listed = owner->favoritesManager().favorites();
        const auto row = static_cast<std::size_t>(indexPath.row);
        const pf::Dictionary* dict = row < listed.size() ? listed[row].dictionary() : nullptr;
        if (dict) record = vbase::LocationResult::locationResultWithDict(*dict);
    }
    // Covers a path outside the list, an entry that is no dictionary and a record that fails its
    // own check.
    if (!record || !record->checkValidity()) return nullptr;
    auto detail = FavoriteDetailViewController::fromNib();
    if (!detail) return nullptr;
    detail->setLocation(record);
    // This compares pointers, not uids: what counts is being the store's own located record, not
    // being the same place.
    detail->setIsCurrentLocation(record == owner->smartFavorite());
    return detail;
}

void OVFavoritesViewController::presentWrapped(std::shared_ptr<pf::ui::ViewController> screen) {
    // Accepting null here lets callers pass on the result of a factory or storyboard without a
    // test of their own.
    if (!screen) return;
    presentViewController(std::make_shared<pf::ui::NavigationController>(std::move(screen)), true);
}

void OVFavoritesViewController::showFavoriteDetail(const OVButton& sender) {
    // A button that was never given a path does nothing.
    if (const auto& indexPath = sender.indexPath()) presentWrapped(detailViewControllerForIndexPath(*indexPath));
}

void OVFavoritesViewController::accessoryButtonTappedForRowWithIndexPath(pf::ui::TableView&,
                                                                         const pf::ui::IndexPath& indexPath) {
    presentWrapped(detailViewControllerForIndexPath(indexPath));
}

void OVFavoritesViewController::showNetatmoStationInfoForIndexPath(const pf::ui::IndexPath& indexPath) {
    presentWrapped(detailViewControllerForIndexPath(indexPath));
}

// ---- Editing --------------------------------------------------------------------------------

void OVFavoritesViewController::setToolbarEnabled(bool enabled, bool exceptEdit) {
    if (!toolbar_) return;
    for (const auto& item : toolbar_->items()) {
        // With `exceptEdit` the edit button keeps its present state, so that the user can still
        // press it to leave edit mode.
        if (item && !(exceptEdit && item == editButton_)) item->setEnabled(enabled);
    }
}

// One button has two jobs: over the map it drops a pin, over the list it starts or ends editing.
// Starting disables the other toolbar items and ending enables them again, so both branches have
// to stay mirror images.
void OVFavoritesViewController::toggleEditing(const pf::ui::BarButtonItem* sender) {
    if (showMapView_) {
        if (mapViewController_) mapViewController_->dropPin(sender);
        return;
    }
    const auto weak = weakSelf();
    if (tableView_->isEditing()) {
        tableView_->setEditing(false, true);
        // The style is changed in a later turn of the main queue. The screen may be gone by then,
        // hence the weak pointer and the second test of the button.
        pf::DispatchQueue::main().async([weak] {
            auto self = weak.lock();
            if (self && self->editButton_) self->editButton_->setStyle(pf::ui::BarButtonItem::Style::Plain);
        });
        setToolbarEnabled(true, false);
        return;
    }
    // An empty list has nothing to edit. Entering edit mode would just lock the rest of the
    // toolbar.
    if (favorites_.empty()) return;
    tableView_->setEditing(true, true);
    pf::DispatchQueue::main().async([weak] {
        auto self = weak.lock();
        if (self && self->editButton_) self->editButton_->setStyle(pf::ui::BarButtonItem::Style::Done);
    });
    setToolbarEnabled(false, true);
}

void OVFavoritesViewController::endEditing() {
    // The test is needed because toggleEditing() would otherwise switch editing on.
    if (tableView_ && tableView_->isEditing()) toggleEditing();
}

std::optional<bool> OVFavoritesViewController::canEditRowAtIndexPath(pf::ui::TableView&,
                                                                     const pf::ui::IndexPath& indexPath) {
    // The located place in section 0 is not part of the stored list and can be neither deleted nor
    // moved.
    return indexPath.section == 1 && indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < favorites_.size();
}

std::optional<bool> OVFavoritesViewController::canMoveRowAtIndexPath(pf::ui::TableView& table,
                                                                     const pf::ui::IndexPath& indexPath) {
    return canEditRowAtIndexPath(table, indexPath);
}

std::optional<pf::ui::IndexPath> OVFavoritesViewController::targetIndexPathForMoveFromRowAtIndexPath(
    pf::ui::TableView& table, const pf::ui::IndexPath& from, const pf::ui::IndexPath& proposed) {
    // Keeps a dragged row in its section. A favourite dragged up into section 0 lands on row 0 of
    // section 1; a row dragged below its section lands on the last row, so with five rows on row
    // 4.
    if (proposed.section == from.section) return proposed;
    if (proposed.section > from.section)
        return pf::ui::IndexPath{from.section, std::max(0, numberOfRowsInSection(table, from.section) - 1)};
    return pf::ui::IndexPath{from.section, 0};
}

void OVFavoritesViewController::moveRowAtIndexPath(pf::ui::TableView&, const pf::ui::IndexPath& from,
                                                   const pf::ui::IndexPath& to) {
    // Dropping a row where it was changes nothing, and negative rows must not reach the casts
    // below.
    if (from.section != 1 || to.section != 1 || from.row == to.row || from.row < 0 || to.row < 0) return;
    if (auto owner = store())
        owner->moveFavoriteFromIndex(static_cast<std::size_t>(from.row), static_cast<std::size_t>(to.row));
    // The copy is read back so that it has the store's new order. The table is not reloaded here;
    // just the paths in the buttons need renewing.
    loadFavorites();
    scheduleIndexPaths();
}

void OVFavoritesViewController::commitEditingStyle(pf::ui::TableView& table, pf::ui::TableViewCell::EditingStyle style,
                                                   const pf::ui::IndexPath& indexPath) {
    if (style != pf::ui::TableViewCell::EditingStyle::Delete || indexPath.section != 1 || indexPath.row < 0) return;
    auto owner = store();
    if (!owner) return;
    // Compared with the count after the deletion: from 8 to 7 one row slides out, from 8 to 6 the
    // whole table reloads.
    const std::size_t before = favorites_.size();
    owner->favoritesManager().deleteFavoriteAtIndex(static_cast<std::size_t>(indexPath.row));
    loadFavorites();
    // Equal entries go together: a one-row delete would not match the new count.
    if (favorites_.size() + 1 == before) table.deleteRowsAtIndexPaths({indexPath}, pf::ui::TableView::RowAnimation::Right);
    else table.reloadData();
    scheduleIndexPaths();
}

// ---- List and map ---------------------------------------------------------------------------

void OVFavoritesViewController::switchView() {
    const auto weak = weakSelf();
    // The choice is read in a later turn of the main queue, so doSwitch() goes by the segment
    // selected then, not at the time of the call.
    pf::DispatchQueue::main().async([weak] {
        if (auto self = weak.lock()) self->doSwitch();
    });
}

void OVFavoritesViewController::doSwitch() {
    // Segment 0 is the list and any other the map; without the control the list is shown.
    showMapView_ = segmentedControl_ && segmentedControl_->selectedSegmentIndex() != 0;
    if (showMapView_) showMap();
    else showList();
    // Without a map (its scene missing) there is nothing to flip to; the switch still counts.
    if (mapViewController_) flip(showMapView_);
    sendAnalytics(analytics::SearchTabToggleView, kCategory, "toggle view", showMapView_ ? "map" : "list");
}

// Prepares the map side before flip() animates to it. The map is built when first needed and again
// after a flip back has let it go. If it cannot be built, this returns early and the navigation
// bar stays as it was.
void OVFavoritesViewController::showMap() {
    if (!mapViewController_) {
        auto board = pf::ui::Storyboard::named(kStoryboard);
        mapViewController_ = board ? board->instantiate<MapViewController>(kMapIdentifier) : nullptr;
        if (!mapViewController_ || !contentView_) {
            mapViewController_.reset();
            return;
        }
        mapViewController_->view().setFrame(contentView_->bounds());
        // Placed hidden and lowest in the content view, so it does not show before the flip brings
        // it up.
        mapViewController_->view().setHidden(true);
        contentView_->insertSubview(mapViewController_->viewPtr(), 0);
        // A child controller is added first and told of its parent afterwards; UIKit's containment
        // rules ask for this order.
        addChildViewController(mapViewController_);
        mapViewController_->didMoveToParentViewController(this);
    }
    navigationItem().setLeftBarButtonItem(nullptr);
    navigationItem().setRightBarButtonItem(nullptr);
    navigationItem().setTitleView(mapViewController_->sharedMapSwitcher());
    // The picture follows the button's other job: toggleEditing() drops a pin while the map is
    // shown.
    if (editButton_) editButton_->setImage(FavouritesImages::named("drop_pin"));
}

void OVFavoritesViewController::showList() {
    // Puts back the bar items and the picture that showMap() replaced. The map itself stays until
    // the flip has ended, since the animation still needs its view.
    navigationItem().setLeftBarButtonItem(helpButton_);
    navigationItem().setTitleView(nullptr);
    navigationItem().setRightBarButtonItem(addFavButton_);
    if (editButton_) editButton_->setImage(FavouritesImages::named("tpl_sort-list"));
}

// Needs an existing map controller, which doSwitch() makes sure of. The map's appearance is begun
// here and ended in `done`, and the two calls must stay paired.
void OVFavoritesViewController::flip(bool toMap) {
    pf::ui::View& mapView = mapViewController_->view();
    pf::ui::AnimationOptions options;
    options.transition = toMap ? pf::ui::AnimationTransition::FlipFromRight : pf::ui::AnimationTransition::FlipFromLeft;
    // The views are shown and hidden instead of being taken out, so the table stays in place for
    // the way back.
    options.showHideTransitionViews = true;
    const auto weak = weakSelf();
    // The map is a child shown while its parent is on screen: it hears its own appearance.
    std::weak_ptr<MapViewController> weakMap = mapViewController_;
    mapViewController_->beginAppearanceTransition(toMap, true);
    const auto done = [weak, weakMap, toMap](bool) {
        if (auto map = weakMap.lock()) map->endAppearanceTransition();
        auto self = weak.lock();
        // A flip back to the map meanwhile keeps it.
        if (!self || toMap || self->showMapView_ || !self->mapViewController_) return;
        // After a finished flip to the list the map is taken apart: view, then parent link, then
        // the controller itself. The next showMap() builds a new one.
        self->mapViewController_->view().removeFromSuperview();
        self->mapViewController_->removeFromParentViewController();
        self->mapViewController_.reset();
    };
    if (toMap) pf::ui::View::transitionFromView(*tableView_, mapViewController_->viewPtr(), kFlipDuration, options, done);
    else pf::ui::View::transitionFromView(mapView, tableView_, kFlipDuration, options, done);
}

// ---- Locating -------------------------------------------------------------------------------

void OVFavoritesViewController::locateMe() {
    // Three cases: location services off gives a message, the map zooms to the position, and the
    // list opens the search for places near it.
    if (!LocationManager::locationServicesEnabled()) {
        LocationManager::showNoLocationServicesMessageIn(*this);
    } else if (showMapView_) {
        if (mapViewController_) mapViewController_->zoomToPosition();
    } else {
        const auto position = LocationManager::shared().currentLocation();
        // Set before the position is used, since updateLocation() goes by it. With no position yet
        // it stays set, and the next location notice opens the search.
        waitingForLocationSearch_ = true;
        if (position) updateLocation(position);
    }
    sendAnalytics(analytics::SearchTabLocateTapped, kCategory, "Locate me", "");
}

// A location means one of two things here. If the user asked for a search, it opens that search
// or, when absent, an error message; otherwise it makes the application refresh the located place.
void OVFavoritesViewController::updateLocation(const std::optional<pf::Location>& location) {
    if (waitingForLocationSearch_) {
        // Cleared first, so one tap opens one search at most, even when more locations follow.
        waitingForLocationSearch_ = false;
        if (!location) return LocationManager::showLocationErrorMessageIn(*this);
        auto board = pf::ui::Storyboard::named(kStoryboard);
        auto search = board ? board->instantiate<AddCityViewController>(kAddCityIdentifier) : nullptr;
        if (!search) return;
        search->setCurrentLocation(location);
        presentWrapped(search);
        return;
    }
    if (location && neighbours_.refreshSmartFavorite) neighbours_.refreshSmartFavorite();
}

void OVFavoritesViewController::didUpdateLocation(const pf::Notification& notification) {
    // Off screen the notice is dropped, so no search or message pops up over another screen.
    if (!isVisible_) return;
    const pf::Value* posted = pf::find(notification.userInfo, LocationManager::kNewLocationKey);
    const auto fix = posted ? posted->objectAs<pf::Location>() : nullptr;
    // A notice without a usable location passes on no value, which ends a waiting search with the
    // error message.
    updateLocation(fix ? std::optional<pf::Location>(*fix) : std::nullopt);
}

// Brings section 0 in line with the setting. The section is reloaded just when the setting differs
// from the last one seen, so repeated appearances do not redraw it. While the setting is on, the
// current location is then passed on each time.
void OVFavoritesViewController::refreshSmartFavorite() {
    auto owner = store();
    if (!owner) return;
    const bool enabled = owner->smartFavoriteEnabled();
    const bool changed = enabled != isSmartFavoriteEnabled_;
    isSmartFavoriteEnabled_ = enabled;
    if (changed) {
        // Switched on but with no place known yet, the array is left alone; smartFavoriteChanged()
        // fills it when the place arrives.
        if (enabled && owner->smartFavorite()) smartFavoriteArray_ = std::vector<Record>{owner->smartFavorite()};
        else if (!enabled) smartFavoriteArray_.reset();
        if (isViewLoaded() && tableView_) tableView_->reloadSections({0}, pf::ui::TableView::RowAnimation::None);
    }
    if (enabled) updateLocation(LocationManager::shared().currentLocation());
}

void OVFavoritesViewController::smartFavoriteChanged(const pf::Notification&) {
    auto owner = store();
    // With the setting off, section 0 must stay empty, so a late notice is ignored.
    if (!owner || !owner->smartFavoriteEnabled()) return;
    smartFavoriteArray_ = owner->smartFavorite() ? std::vector<Record>{owner->smartFavorite()} : std::vector<Record>{};
    if (isViewLoaded() && tableView_) tableView_->reloadData();
}

// ---- Other screens --------------------------------------------------------------------------

void OVFavoritesViewController::showHelp() {
    auto page = OVWebViewController::withNibName(OVWebViewController::kModalNibName);
    if (!page) return;
    page->setTitle(FavouritesTexts::localized("Help"));
    auto owner = store();
    // Trailing slashes are cut in the next line, so that a configured host with one or more of
    // them gives the same address as one without.
    std::string host = owner ? owner->context().settings.webSite : AppSettings{}.webSite;
    while (!host.empty() && host.back() == '/') host.pop_back();
    std::string language = pf::Environment::current().preferredLocalization();
    if (language.empty()) language = "en";
    // If the address cannot be parsed, the page still opens, but without a request.
    if (const auto url = pf::URL::parse(host + pf::format(kHelpPath, pf::Value(language)))) page->setCurrentRequest(*url);
    presentWrapped(page);
    sendAnalytics(nullptr, kCategory, "Open help", "");
}

void OVFavoritesViewController::showSearch() {
    endEditing();
    auto board = pf::ui::Storyboard::named(kStoryboard);
    presentWrapped(board ? board->instantiateViewControllerWithIdentifier(kAddCityIdentifier) : nullptr);
}

void OVFavoritesViewController::showNetatmoLogin() {
    if (neighbours_.makeStationLogin) presentWrapped(neighbours_.makeStationLogin());
}

void OVFavoritesViewController::cancelButtonPressed() { dismissViewController(true); }

void OVFavoritesViewController::dismiss() { dismissViewController(true); }

// ---- Notices --------------------------------------------------------------------------------

void OVFavoritesViewController::favoritesDidChange(const pf::Notification& notification) {
    const auto weak = weakSelf();
    // Copied because the work runs later on the main queue, when the notification may no longer
    // exist.
    pf::Dictionary userInfo = notification.userInfo;
    pf::DispatchQueue::main().async([weak, userInfo] {
        auto self = weak.lock();
        if (!self || !self->isViewLoaded() || !self->tableView_) return;
        // No details means that anything may have changed, so the whole list is read again.
        if (userInfo.empty()) {
            self->loadFavorites();
            self->tableView_->reloadData();
            return;
        }
        const pf::Value* action = pf::find(userInfo, OVFavoriteActionKey);
        // Of the notices with details, just an added favourite is handled; those with another
        // action leave the list untouched.
        if (!action || !action->string() || *action->string() != OVFavoriteAdded) return;
        self->loadFavorites();
        self->tableView_->reloadData();
        const pf::Value* added = pf::find(userInfo, OVFavoriteKey);
        self->scrollToAdded(added ? *added : pf::Value());
        // Cleared before the refill, because loadDataForRecord() treats rows differently while the
        // list counts as scrolling.
        self->isScrolling_ = false;
        self->reloadVisibleRows();
    });
}

void OVFavoritesViewController::scrollToAdded(const pf::Value& favorite) {
    if (favorites_.empty()) return;
    // The last row is the fallback: with four favourites and no match, row 3 is scrolled to.
    // Otherwise the first entry with the same uid wins.
    int row = static_cast<int>(favorites_.size()) - 1;
    if (const auto uid = uidOf(favorite)) {
        for (std::size_t i = 0; i < favorites_.size(); ++i) {
            if (uidOf(favorites_[i]) == uid) {
                row = static_cast<int>(i);
                break;
            }
        }
    }
    tableView_->scrollToRowAtIndexPath({1, row}, pf::ui::TableView::ScrollPosition::Top, false);
}

void OVFavoritesViewController::meteoUpdated(const pf::Notification& notification) {
    // Nothing is lost by skipping: endScrolling() and the next appearance refill the visible rows
    // anyway.
    if (isScrolling_ || !isVisible_) return;
    const pf::Value* uid = pf::find(notification.userInfo, "uid");
    const auto number = uid ? vbase::Number::fromValue(*uid) : std::nullopt;
    if (number) reloadRowWithLocationID(number->integerValue());
}

void OVFavoritesViewController::netatmoDataUpdated(const pf::Notification&) {
    if (!isScrolling_) reloadVisibleRows();
}

void OVFavoritesViewController::prepareForBackground(const pf::Notification&) { stopTimer(); }

void OVFavoritesViewController::applicationDidBecomeActive(const pf::Notification&) {
    if (isVisible_) {
        refreshSmartFavorite();
        reloadVisibleRows();
    }
    // The timer is started even if another screen is in front, but not if it still runs, so its
    // rhythm is kept.
    if (!updateTimer_) startTimer();
}

void OVFavoritesViewController::themeChanged(const pf::Notification&) {
    readTheme();
    // A full reload, because a new theme can mean another cell identifier and row height;
    // refilling the present cells would keep the old layout.
    if (isViewLoaded() && tableView_) tableView_->reloadData();
}

void OVFavoritesViewController::updateTimerFired() {
    // A tick during scrolling is skipped, not made up for; the refill at rest covers the visible
    // rows.
    if (isViewLoaded() && tableView_ && !isScrolling_) tableView_->reloadData();
}

// ---- Scrolling ------------------------------------------------------------------------------

void OVFavoritesViewController::scrollViewWillBeginDragging(pf::ui::ScrollView&) { isScrolling_ = true; }

void OVFavoritesViewController::scrollViewDidEndDragging(pf::ui::ScrollView&, bool willDecelerate) {
    // With momentum left the list is still moving, and scrollViewDidEndDecelerating() ends the
    // scrolling later.
    if (!willDecelerate) endScrolling();
}

void OVFavoritesViewController::scrollViewDidEndDecelerating(pf::ui::ScrollView&) { endScrolling(); }

void OVFavoritesViewController::scrollViewDidEndScrollingAnimation(pf::ui::ScrollView&) { endScrolling(); }

void OVFavoritesViewController::endScrolling() {
    // The flag goes first, so that the refill below counts as one at rest.
    isScrolling_ = false;
    reloadVisibleRows();
}

// ---- Previews -------------------------------------------------------------------------------

std::shared_ptr<pf::ui::ViewController> OVFavoritesViewController::viewControllerForLocation(
    pf::ui::PreviewingContext& context, const pf::Point& location) {
    // The point is looked up in the table, the view the previews were registered with. No row, no
    // cell or no detail screen gives null, and so no preview.
    const auto indexPath = tableView_->indexPathForRowAtPoint(location);
    if (!indexPath) return nullptr;
    auto cell = tableView_->cellForRowAtIndexPath(*indexPath);
    if (!cell) return nullptr;
    auto detail = detailViewControllerForIndexPath(*indexPath);
    if (detail) context.setSourceRect(cell->frame());
    return detail;
}

void OVFavoritesViewController::commitViewController(pf::ui::PreviewingContext&,
                                                     std::shared_ptr<pf::ui::ViewController> controller) {
    // The previewed screen itself is presented, wrapped in the same way as after a tap on the
    // row's button.
    presentWrapped(std::move(controller));
}

}  // namespace app
