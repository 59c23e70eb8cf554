/*
 * Keeps one weather page per place and lets the user swipe between them. The store's places are
 * flattened into one list, the current place is mapped to a position in it, and the page for that
 * position is made or reused and put on screen in a later turn of the main queue. Finished swipes
 * write the new place back to the store, while the store's notices, theme changes and the check on
 * returning to the screen move the pages the other way. Positions have a meaning only against the
 * latest list, so the list is rebuilt before a position is looked up. The same controller slides
 * in a band while downloads run, an overlay with the shown page's warnings, and a side menu with
 * its own transition.
 */
#include "Veltrano/forecast/pageview/WeatherPageViewController.h"

#include <algorithm>
#include <utility>

#include "Veltrano/favourites/FavoritesManager.h"
#include "Veltrano/favourites/LocationManager.h"
#include "Veltrano/forecast/page/AlertListTableController.h"
#include "Veltrano/forecast/page/WeatherViewController.h"
#include "Veltrano/forecast/pageview/WeatherTabImages.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVTransitionAnimator.h"
#include "Veltrano/shell/menu/SideViewController.h"
#include "Veltrano/shell/neighbours/AppNeighbours.h"
#include "Veltrano/shell/onboarding/WelcomeViewController.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/station/charts/NAChartsViewController.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/location/OVInvalidLocationException.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Notification.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/text/Font.h"
#include "platform/location/LocationManager.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/bars/TabBar.h"
#include "platform/ui/bars/TabBarItem.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/layer/GradientLayer.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/view/View.h"

namespace app {
namespace {

using pf::ui::View;

constexpr const char* kAlertsStoryboard = "alerts";
constexpr const char* kFavoritesStoryboard = "favorites";
constexpr const char* kFavoritesIdentifier = "OVFavoritesViewController";

// The record of a page-list entry: an entry that is no dictionary makes an empty one.
std::shared_ptr<vbase::LocationResult> locationFrom(const pf::Value& entry) {
    const pf::Dictionary* dict = entry.dictionary();
    return std::make_shared<vbase::LocationResult>(dict ? *dict : pf::Dictionary{});
}

// The dictionary form of a record, or none (and a line) when it lacks what that form needs.
std::optional<pf::Dictionary> dictionaryOf(const vbase::LocationResult& location) {
    try {
        return location.asDict();
    } catch (const vbase::OVInvalidLocationException& e) {
        pf::Log::write(std::string("weather tab: a place without its dictionary form is not listed: ") + e.what());
        return std::nullopt;
    }
}

// Only these two statuses count as a refusal. Any other, such as a question the user has not
// answered yet, gives false, so no complaint is shown for it.
bool isAccessRefused() {
    const auto status = pf::LocationManager::authorizationStatus();
    return status == pf::LocationAuthorizationStatus::Denied || status == pf::LocationAuthorizationStatus::Restricted;
}

}  // namespace

WeatherPageViewController::WeatherPageViewController() : WeatherPageViewController(TransitionStyle::Scroll, NavigationOrientation::Horizontal) {}

// The theme id doubles as the storyboard identifier of the pages, so it starts with a usable value
// before viewDidLoad reads the stored one.
WeatherPageViewController::WeatherPageViewController(TransitionStyle style, NavigationOrientation orientation)
    : PageViewController(style, orientation), currentThemeId_(keys::kThemeStandard) {}

// The main run loop has been given this repeating timer too, so letting go of the pointer alone
// would not be a sure way to end it.
WeatherPageViewController::~WeatherPageViewController() {
    if (updatingTimer_) updatingTimer_->invalidate();
}

// A store that was set wins over the shared one. viewDidLoad may still fill store_ from the
// neighbours, so a call made before that can reach the shared store instead.
DataStore& WeatherPageViewController::ds() const { return store_ ? *store_ : DataStore::sharedManager(); }

// Needs an owning shared_ptr to exist already, so it cannot be used from the constructor or the
// destructor.
std::weak_ptr<WeatherPageViewController> WeatherPageViewController::weakSelf() {
    return std::static_pointer_cast<WeatherPageViewController>(shared_from_this());
}

// Gives a borrowed pointer that is good only while the page stays among the shown controllers. It
// is null before the first page is set and when the first controller is no weather page.
WeatherViewController* WeatherPageViewController::shownPage() const {
    return viewControllers().empty() ? nullptr : dynamic_cast<WeatherViewController*>(viewControllers().front().get());
}

void WeatherPageViewController::sendEvent(const char* category, const char* action) const {
    if (AnalyticsGate::isOpen()) AnalyticsWrapper::sendEventWithCategory(category, action);
}

// ---- Pages ----------------------------------------------------------------------------------

void WeatherPageViewController::updateLocations() {
    // Rebuilds the list in a fixed order that indexOfCurrentLocation counts on. With a
    // location-based favourite, two stations and three favourites, the positions are 0, then 1 and
    // 2, then 3 to 5.
    DataStore& store = ds();
    pf::Array list;
    if (store.smartFavoriteEnabled() && store.smartFavorite()) {
        if (auto dict = dictionaryOf(*store.smartFavorite())) list.emplace_back(std::move(*dict));
    }
    const pf::Array& stations = store.netatmoStations();
    list.insert(list.end(), stations.begin(), stations.end());
    const pf::Array favorites = store.favoritesManager().favorites();
    list.insert(list.end(), favorites.begin(), favorites.end());
    // The location-based favourite is listed once, at the top, and only while switched on: no
    // copy of it follows the favourites (a swipe would reach it there as a plain place, with the
    // location-based favourite made inactive, and no lookup ever answers that position).
    locations_ = std::move(list);
    // Positions may have moved: no page may be found under an old one.
    cachedPages_.removeAllObjects();
}

// Computes the position from the store's own arrays and does not search locations_, so a place
// that currentFavoriteChanged appended to the list is not found here.
std::int64_t WeatherPageViewController::indexOfCurrentLocation() {
    DataStore& store = ds();
    if (store.smartFavoriteActive()) return 0;
    const auto city = store.cityObject();
    const std::int64_t offset = store.smartFavoriteEnabled() ? 1 : 0;
    const pf::Array& stations = store.netatmoStations();
    // A station is matched by its device id alone and ends the search either way. Only when the
    // store holds no stations does a station place fall through to the comparison of uids among
    // the favourites.
    if (city && city->isNetatmoStation() && !stations.empty()) {
        const auto deviceId = city->deviceId();
        if (!deviceId) return kNotFound;
        for (std::size_t i = 0; i < stations.size(); ++i) {
            // An entry whose device id is missing or is no string is passed over.
            const std::string* candidate = stations[i]["deviceId"].string();
            if (candidate && *candidate == *deviceId) return static_cast<std::int64_t>(i) + offset;
        }
        return kNotFound;
    }
    const pf::Array favorites = store.favoritesManager().favorites();
    const auto uid = city ? city->uid() : std::nullopt;
    if (favorites.empty() || !uid) return kNotFound;
    for (std::size_t i = 0; i < favorites.size(); ++i) {
        const auto candidate = vbase::Number::fromValue(favorites[i]["uid"]);
        // The favourites follow the stations, hence the two additions. With the location-based
        // favourite enabled (offset 1) and two stations, the second favourite has i = 1 and gets 1
        // + 1 + 2 = 4.
        if (candidate && *candidate == *uid)
            return static_cast<std::int64_t>(i) + offset + static_cast<std::int64_t>(stations.size());
    }
    return kNotFound;
}

std::shared_ptr<WeatherViewController> WeatherPageViewController::pageAtIndex(std::int64_t index) {
    // An index outside the list gives null, and the callers test for that or pass it on as the end
    // of the row.
    if (index < 0 || index >= static_cast<std::int64_t>(locations_.size())) return nullptr;
    // A fresh record every time: a cached page never keeps a record the store has since changed.
    auto location = locationFrom(locations_[static_cast<std::size_t>(index)]);
    // The position is the whole key; neither place nor theme is part of it. That is why
    // updateLocations and themeChanged must empty the cache: otherwise a page would turn up under
    // a stale position or in the old theme's scene.
    const std::string key = std::to_string(index);
    if (const auto cached = cachedPages_.object(key); cached && *cached) {
        (*cached)->setIndex(static_cast<int>(index));
        (*cached)->setLocation(std::move(location));
        return *cached;
    }
    const auto& board = storyboard();
    if (!board) {
        pf::Log::write("weather tab: no storyboard to make pages from");
        return nullptr;
    }
    // The scene named by the theme decides which kind of page is made, so the wind theme can
    // supply a subclass through the same path.
    auto made = board->instantiateViewControllerWithIdentifier(currentThemeId_);
    auto page = std::dynamic_pointer_cast<WeatherViewController>(made);
    if (!page) {
        if (made) pf::Log::write("weather tab: the scene \"" + currentThemeId_ + "\" is no weather page");
        return nullptr;
    }
    // Store and index are in place before setLocation, which a subclass may override and use to
    // read them. Without a store of its own the controller sets none, and the page keeps its
    // default.
    if (store_) page->setStore(store_);
    cachedPages_.setObject(key, page);
    page->setIndex(static_cast<int>(index));
    page->setLocation(std::move(location));
    return page;
}

// The change waits for a later turn of the main queue, so a caller can still alter the page after
// this call, and the title uses the location the page has by then. Of several queued pages the
// last one stays. The closure owns the page meanwhile but holds the controller only weakly.
void WeatherPageViewController::showPage(std::shared_ptr<WeatherViewController> page) {
    pf::DispatchQueue::main().async([weak = weakSelf(), page = std::move(page)] {
        auto self = weak.lock();
        if (!self || !page) return;
        // When the bar's title view is no button, only the title is skipped; the page is shown all
        // the same.
        if (auto* button = dynamic_cast<pf::ui::Button*>(self->navigationItem().titleView().get())) {
            button->setTitle(page->location() ? page->location()->name() : std::nullopt);
            button->sizeToFit();
        }
        self->setViewControllers({page}, NavigationDirection::Forward, false);
    });
}

// The store is read when the block runs and not when the method is called, so several calls in a
// row settle on the latest place.
void WeatherPageViewController::updateTitle() {
    pf::DispatchQueue::main().async([weak = weakSelf()] {
        auto self = weak.lock();
        if (!self) return;
        auto& item = self->navigationItem();
        // This copy keeps the button alive while the bar's title view is null for a moment further
        // down.
        auto titleView = item.titleView();
        auto* button = dynamic_cast<pf::ui::Button*>(titleView.get());
        if (!button) return;
        DataStore& store = self->ds();
        const auto city = store.cityObject();
        std::shared_ptr<const pf::Image> image;
        if (store.smartFavoriteActive())
            image = WeatherTabImages::named("ic_locator");
        else if (city && city->isNetatmoStation())
            image = WeatherTabImages::named("ic_netatmo");
        // For a plain favourite the image is null, which takes away the icon left by the previous
        // place. While the location-based favourite is active its icon wins, even if the place is
        // also a station.
        button->setImage(image);
        button->setTitle(city ? city->name() : std::nullopt);
        button->sizeToFit();
        // Set again, so the bar lays the new size out.
        item.setTitleView(nullptr);
        item.setTitleView(titleView);
    });
}

void WeatherPageViewController::updateTabBarItem() {
    auto* navigation = navigationController();
    if (!navigation) return;
    auto& item = navigation->tabBarItem();
    // The wind theme alone changes title and icon; any other theme id gets the weather pair.
    const bool wind = currentThemeId_ == keys::kThemeWind;
    const char* image = wind ? "ic_wind" : "tpl_weather";
    item.setTitle(ForecastTexts::localized(wind ? "Wind" : "Weather"));
    item.setImage(WeatherTabImages::named(image));
    item.setSelectedImage(WeatherTabImages::named(image));
}

void WeatherPageViewController::checkSmartFavoriteSettings() {
    DataStore& store = ds();
    // Compares the store with the values noted when the screen was left or the application went
    // inactive, because the switch can be changed elsewhere in the meantime.
    if (oldSmartFavoriteEnabled_ != store.smartFavoriteEnabled()) {
        // The place last shown was the location-based favourite, so the first ordinary favourite
        // becomes the current place before the position is looked up below.
        if (oldSmartFavoriteActive_) {
            // An empty list hands the store an empty record, which it refuses.
            const pf::Array favorites = store.favoritesManager().favorites();
            store.setCityObject(locationFrom(favorites.empty() ? pf::Value() : favorites.front()));
        }
        // The list comes first, as the switch moves the other entries by one. With no stations,
        // the first favourite sits at 1 while the switch is on and at 0 once it is off.
        updateLocations();
        updateTitle();
        if (auto page = pageAtIndex(indexOfCurrentLocation())) showPage(page);
    }
    // Noted again on each run, so a second check without a change in between rebuilds nothing.
    oldSmartFavoriteEnabled_ = store.smartFavoriteEnabled();
    oldSmartFavoriteActive_ = store.smartFavoriteActive();
    // Runs at each check while the location-based favourite is active, not only after a change of
    // the switch, so the place is looked up anew whenever the user comes back.
    if (store.smartFavoriteActive() && neighbours_.refreshSmartFavorite) neighbours_.refreshSmartFavorite();
}

// ---- Swipes ---------------------------------------------------------------------------------

std::shared_ptr<pf::ui::ViewController> WeatherPageViewController::viewControllerBefore(pf::ui::PageViewController&,
                                                                                        pf::ui::ViewController& page) {
    auto* weather = dynamic_cast<WeatherViewController*>(&page);
    // Position 0 is the left end, and null tells the page controller that there is nothing to
    // swipe to.
    if (!weather || weather->index() < 1) return nullptr;
    return pageAtIndex(weather->index() - 1);
}

std::shared_ptr<pf::ui::ViewController> WeatherPageViewController::viewControllerAfter(pf::ui::PageViewController&,
                                                                                       pf::ui::ViewController& page) {
    auto* weather = dynamic_cast<WeatherViewController*>(&page);
    // The right end: in a list of three, the page with index 2 has no successor, since 2 + 1
    // reaches the size.
    if (!weather || weather->index() + 1 >= static_cast<std::int64_t>(locations_.size())) return nullptr;
    return pageAtIndex(weather->index() + 1);
}

void WeatherPageViewController::willTransitionTo(pf::ui::PageViewController&, const pf::ui::PageViewControllerDelegate::Pages&) {
    // Set from the start of the swipe until didFinishAnimating, so that currentFavoriteChanged
    // does not replace the pages under the user's finger.
    isPaging_ = true;
}

void WeatherPageViewController::didFinishAnimating(pf::ui::PageViewController&, bool,
                                                   const pf::ui::PageViewControllerDelegate::Pages&, bool completed) {
    // A swipe that falls back to the old page leaves page null, and the store is not touched.
    WeatherViewController* page = completed ? shownPage() : nullptr;
    if (page) {
        DataStore& store = ds();
        // The flag is settled before the place is handed over, so whoever hears the notice of the
        // new place finds the flag that belongs to it. Only position 0 with the switch on counts
        // as the location-based favourite.
        if (page->index() != 0) {
            store.setSmartFavoriteActive(false);
        } else if (store.smartFavoriteEnabled()) {
            store.setSmartFavoriteActive(true);
            if (neighbours_.refreshSmartFavorite) neighbours_.refreshSmartFavorite();
        } else {
            store.setSmartFavoriteActive(false);
        }
        // The store's notice comes back at once; isPaging keeps it from moving the pages.
        store.setCityObject(page->location());
        updateTitle();
        sendEvent("Main", "Swipe favourites");
    }
    // Cleared after an abandoned swipe too; otherwise currentFavoriteChanged would go on ignoring
    // changes of the place.
    isPaging_ = false;
}

// ---- Screen ---------------------------------------------------------------------------------

void WeatherPageViewController::observe(const char* name,
                                        void (WeatherPageViewController::*handler)(const pf::Notification&)) {
    // The closure holds the controller weakly, so a subscription does not keep it alive, and a
    // notice arriving after its end is dropped. The null object means that the sender does not
    // matter.
    observers_.push_back(pf::NotificationCenter::defaultCenter().addObserver(
        name, nullptr, [weak = weakSelf(), handler](const pf::Notification& notification) {
            if (auto self = weak.lock()) ((*self).*handler)(notification);
        }));
}

void WeatherPageViewController::viewDidLoad() {
    PageViewController::viewDidLoad();
    // Done before the first use of ds() in this method, so that the list, the position and the
    // pages come from the same store. A store set earlier is kept.
    if (!store_ && neighbours_.store) store_ = neighbours_.store();
    view().setBackgroundColor(pf::Color::blackColor());
    auto self = weakSelf().lock();
    setDataSource(std::static_pointer_cast<pf::ui::PageViewControllerDataSource>(self));
    setDelegate(std::static_pointer_cast<pf::ui::PageViewControllerDelegate>(self));
    // Read before the tab bar item is set and the first page is made, since both depend on the
    // theme. Without a stored theme the standard one from the constructor stays.
    if (const auto theme = pf::UserDefaults::standardUserDefaults().stringForKey(keys::kLastTheme)) currentThemeId_ = *theme;
    updateTabBarItem();
    updateLocations();
    // The subscriptions follow the first updateLocations, so the handlers find a list that has
    // been built.
    observe(OVWeatherServiceDidStartDownloading, &WeatherPageViewController::weatherServiceDownloadDidStart);
    observe(OVFavoritesUpdated, &WeatherPageViewController::favoritesDidChange);
    observe(OVSmartFavoriteChangedNotification, &WeatherPageViewController::smartFavoriteChanged);
    observe(OVCurrentFavoriteChangedNotification, &WeatherPageViewController::currentFavoriteChanged);
    observe(LocationManagerDidUpdateLocationNotification, &WeatherPageViewController::didUpdateLocation);
    observe(pf::ApplicationDidBecomeActiveNotification, &WeatherPageViewController::applicationDidBecomeActive);
    observe(pf::ApplicationWillResignActiveNotification, &WeatherPageViewController::applicationWillResignActive);
    observe(ThemeChangedNotification, &WeatherPageViewController::themeChanged);
    navigationItem().setBackBarButtonItem(pf::ui::BarButtonItem::withTitle(ForecastTexts::localized("Back")));
    askWelcome();
    startOwnLocationUpdates();
    std::int64_t index = indexOfCurrentLocation();
    // A current place that is in none of the lists starts the tab at the first page. With an empty
    // list pageAtIndex gives null and no page is shown.
    if (index == kNotFound) index = 0;
    if (auto page = pageAtIndex(index)) showPage(page);
    updateTitle();
}

void WeatherPageViewController::askWelcome() {
    if (welcomeAsked_) return;
    // Set before the question is put, so it is asked at most once per controller, even when there
    // is no test to ask.
    welcomeAsked_ = true;
    auto test = neighbours_.welcome ? neighbours_.welcome() : nullptr;
    if (!test) return;
    test->shouldShowWelcomeScreenWithCompletionHandler([weak = weakSelf()](bool show) {
        // The answer is taken over to the main queue because it leads to presenting a screen and
        // reads isVisible_. If the tab is not on screen then, the wish is kept and viewDidAppear
        // fulfils it.
        pf::DispatchQueue::main().async([weak, show] {
            auto self = weak.lock();
            if (!self || !show) return;
            if (self->isVisible_)
                self->presentWelcome();
            else
                self->showWelcomeScreenWhenVisible_ = true;
        });
    });
}

void WeatherPageViewController::presentWelcome() {
    auto board = pf::ui::Storyboard::named(WelcomeViewController::kStoryboardName);
    auto welcome = board ? board->instantiateInitialViewController() : nullptr;
    if (welcome) presentViewController(std::move(welcome), true);
}

void WeatherPageViewController::startOwnLocationUpdates() {
    // Kept running for the tab's life; nothing here reads its fixes.
    locationManager_ = pf::LocationManager::create();
    locationManager_->setDelegate(std::dynamic_pointer_cast<pf::LocationManagerDelegate>(shared_from_this()));
    locationManager_->setDesiredAccuracy(pf::LocationManager::kAccuracyBest);
    locationManager_->startUpdatingLocation();
    const auto known = locationManager_->location();
    if (!known) return;
    const auto& settings = ds().settings();
    // The known position is looked up only while the settings hold no location-based favourite, so
    // a stored one is not replaced at start. If there are no settings at all, the lookup runs as
    // well.
    if (settings && pf::find(*settings, keys::kLastSmartFavorite)) return;
    ds().favoritesManager().getLocation(*known);
}

void WeatherPageViewController::viewDidAppear(bool animated) {
    PageViewController::viewDidAppear(animated);
    // Must be set by now, because handlers that run from here on use it to decide whether they may
    // present something over this screen.
    isVisible_ = true;
    checkSmartFavoriteSettings();
    if (showWelcomeScreenWhenVisible_) {
        // Cleared before presenting, so the next appearance, such as the one after the welcome
        // screen closes, does not present it again.
        showWelcomeScreenWhenVisible_ = false;
        presentWelcome();
    }
    sendEvent("Menu", "Open weather");
}

void WeatherPageViewController::viewWillDisappear(bool animated) {
    PageViewController::viewWillDisappear(animated);
    // Goes false as soon as the screen starts to leave, so a late welcome answer or location
    // message is not presented from a screen on its way out.
    isVisible_ = false;
}

void WeatherPageViewController::viewDidDisappear(bool animated) {
    PageViewController::viewDidDisappear(animated);
    // These are the values checkSmartFavoriteSettings compares with at the next appearance. Noting
    // them earlier or not at all would hide or invent a change of the switch.
    oldSmartFavoriteEnabled_ = ds().smartFavoriteEnabled();
    oldSmartFavoriteActive_ = ds().smartFavoriteActive();
}

unsigned WeatherPageViewController::supportedInterfaceOrientations() const { return pf::ui::InterfaceOrientationMaskPortrait; }

// ---- Notices --------------------------------------------------------------------------------

void WeatherPageViewController::favoritesDidChange(const pf::Notification&) {
    updateLocations();
    std::int64_t index = indexOfCurrentLocation();
    // The current place has gone from the lists, for example because its favourite was deleted, so
    // the first entry takes over. The flag follows the switch and is set before the place, as
    // after a swipe.
    if (index == kNotFound && !locations_.empty()) {
        DataStore& store = ds();
        store.setSmartFavoriteActive(store.smartFavoriteEnabled());
        store.setCityObject(locationFrom(locations_.front()));
        updateTitle();
        index = 0;
    }
    // The position is fixed now but the page is fetched only in the later turn. pageAtIndex checks
    // the range again there, so a list that has shrunk meanwhile gives no page.
    pf::DispatchQueue::main().async([weak = weakSelf(), index] {
        auto self = weak.lock();
        if (!self) return;
        if (auto page = self->pageAtIndex(index)) self->showPage(page);
    });
}

void WeatherPageViewController::smartFavoriteChanged(const pf::Notification&) {
    DataStore& store = ds();
    const auto smart = store.smartFavorite();
    if (!store.smartFavoriteEnabled() || !smart) return;
    // Puts the new record at the head of the list and empties the cache, so the page fetched next
    // is not one made for the earlier position.
    updateLocations();
    auto page = pageAtIndex(0);
    // The user is looking at another place. Page 0 takes the new record for the next swipe to it,
    // while the current place and the screen stay as they are.
    if (!store.smartFavoriteActive()) {
        if (page) page->setLocation(smart);
        return;
    }
    store.setCityObject(smart);
    if (!page) return;
    // The page gets the store's own record in place of the copy that pageAtIndex made from the
    // dictionary.
    page->setLocation(smart);
    // The position may have changed since the last download, so the page is asked at once whether
    // it needs new data, before it comes on screen.
    page->checkIfUpdateNecessary();
    showPage(page);
}

void WeatherPageViewController::currentFavoriteChanged(const pf::Notification&) {
    // The overlay lists the warnings of the page it was opened on, so it closes when the place
    // changes. This stands before the test for paging, so a swipe closes it too, and without a
    // slide.
    if (alertsShowing_) hideAlertList(false);
    if (isPaging_) return;
    updateTitle();
    std::int64_t index = indexOfCurrentLocation();
    if (index == kNotFound) {
        // A place outside the lists gets a page of its own at the end: after four entries it takes
        // index 4. Appending moves no other position, so the cached pages stay valid. A place
        // without a dictionary form changes nothing.
        const auto city = ds().cityObject();
        const auto dict = city ? dictionaryOf(*city) : std::nullopt;
        if (!dict) return;
        // Lives here only: the next rebuild drops it.
        locations_.emplace_back(*dict);
        index = static_cast<std::int64_t>(locations_.size()) - 1;
    }
    if (auto page = pageAtIndex(index)) showPage(page);
}

void WeatherPageViewController::didUpdateLocation(const pf::Notification& notification) {
    // A notice that carries a new position leads to a lookup of the location-based favourite. One
    // without it leads to the message, but only on a visible screen and only after access was
    // refused.
    if (pf::find(notification.userInfo, LocationManager::kNewLocationKey)) {
        if (neighbours_.refreshSmartFavorite) neighbours_.refreshSmartFavorite();
        return;
    }
    if (isVisible_ && isAccessRefused()) LocationManager::showNoLocationServicesMessageIn(*this);
}

void WeatherPageViewController::applicationDidBecomeActive(const pf::Notification&) {
    // Off screen the check is left to viewDidAppear.
    if (isVisible_) checkSmartFavoriteSettings();
}

void WeatherPageViewController::applicationWillResignActive(const pf::Notification&) {
    // Going inactive does not bring a viewDidDisappear, so the values are noted here as well for
    // the check on return.
    oldSmartFavoriteEnabled_ = ds().smartFavoriteEnabled();
    oldSmartFavoriteActive_ = ds().smartFavoriteActive();
}

void WeatherPageViewController::themeChanged(const pf::Notification&) {
    currentThemeId_ = pf::UserDefaults::standardUserDefaults().stringForKey(keys::kLastTheme).value_or(keys::kThemeStandard);
    // The cached pages were made from the old theme's scene. The shown one lives on among the
    // shown controllers, so its index can still be read below to make its counterpart in the new
    // scene.
    cachedPages_.removeAllObjects();
    if (auto* shown = shownPage()) {
        if (auto page = pageAtIndex(shown->index())) showPage(page);
    }
    updateTabBarItem();
}

// ---- The "Updating..." band -----------------------------------------------------------------

void WeatherPageViewController::weatherServiceDownloadDidStart(const pf::Notification&) {
    pf::ui::Application& application = pf::ui::Application::shared();
    application.setNetworkActivityIndicatorVisible(true);
    // Needs an active application and a reachable network; with no neighbour to ask, the network
    // counts as unreachable and the band stays away.
    const bool showable = application.applicationState() == pf::ui::Application::State::Active &&
                          neighbours_.networkAvailable && neighbours_.networkAvailable();
    // Polled even when the band cannot show, so the first idle tick turns the indicator off.
    if (!updatingTimer_) {
        // One timer serves overlapping downloads: a start that finds it running adds none. The
        // common modes let it tick while the user scrolls.
        updatingTimer_ = pf::Timer::timerWithTimeInterval(kUpdatingInterval, true, [weak = weakSelf()] {
            if (auto self = weak.lock()) self->updateTimerFired();
        });
        pf::RunLoop::main().addTimer(updatingTimer_, pf::RunLoop::kCommonModes);
    }
    if (showable) showUpdatingView();
}

void WeatherPageViewController::updateTimerFired() {
    const auto* service = ds().weatherService();
    // Data still being parsed counts as work, so the band outlasts the last download until its
    // result has been read. A missing service counts as idle.
    if (service && (service->pendingDownloadsCount() > 0 || service->pendingParseCount() > 0)) return;
    if (updatingTimer_) updatingTimer_->invalidate();
    // Dropped as well as stopped, because the next download start makes a new timer only when this
    // pointer is empty.
    updatingTimer_.reset();
    pf::ui::Application::shared().setNetworkActivityIndicatorVisible(false);
    hideUpdatingView();
}

void WeatherPageViewController::showUpdatingView() {
    if (!updatingView_) createUpdatingView();
    // The band's y tells its state: minus its height when put away above the top edge, 0 when in
    // place. A further start while it is in place does nothing.
    if (updatingView_->frame().y >= 0) return;
    if (!updatingView_->superview()) view().addSubview(updatingView_);
    updatingView_->setAlpha(0);
    updatingView_->setHidden(false);
    pf::ui::AnimationOptions options;
    // Lets a band that is still sliding out turn round from where it is.
    options.beginFromCurrentState = true;
    View::animateWithDuration(kUpdatingSlide, 0, options, [band = updatingView_] {
        pf::Rect frame = band->frame();
        frame.y = 0;
        band->setFrame(frame);
        band->setAlpha(1);
    });
}

void WeatherPageViewController::hideUpdatingView() {
    if (!updatingView_ || updatingView_->frame().y < 0) return;
    View::animateWithDuration(
        kUpdatingSlide, 0, {},
        [band = updatingView_] {
            pf::Rect frame = band->frame();
            frame.y = -frame.height;
            band->setFrame(frame);
            band->setAlpha(0);
        },
        [band = std::weak_ptr<View>(updatingView_)](bool finished) {
            // A start that brought the band back mid-slide replaced this slide: it stays shown.
            if (!finished) return;
            if (auto shown = band.lock()) shown->setHidden(true);
        });
}

void WeatherPageViewController::createUpdatingView() {
    const double w = view().bounds().width;
    // Placed just above the top edge with a negative y, which showUpdatingView and
    // hideUpdatingView read as hidden.
    auto band = std::make_shared<View>(pf::Rect{0, -kUpdatingHeight, w, kUpdatingHeight});
    band->setAutoresizingMask(View::FlexibleWidth);
    band->setBackgroundColor(Colors::background().colorWithAlphaComponent(0.9));

    auto spinner = std::make_shared<pf::ui::ActivityIndicatorView>(pf::ui::ActivityIndicatorView::Style::White);
    const pf::Rect spun = spinner->frame();
    spinner->setFrame({20, kUpdatingHeight / 2 - spun.height / 2, spun.width, spun.height});
    spinner->startAnimating();
    band->addSubview(spinner);

    // Starts at 60 to clear the spinner and ends 10 short of the right edge: a width of 320 gives
    // a label of 250 that reaches 310.
    auto label = std::make_shared<pf::ui::Label>(pf::Rect{60, 0, w - 70, kUpdatingHeight});
    label->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    label->setText(ForecastTexts::localized("Updating..."));
    label->setFont(pf::Font::boldSystemFontOfSize(13));
    label->setTextColor(pf::Color::whiteColor());
    label->setBackgroundColor(pf::Color::clearColor());
    label->setTextAlignment(pf::TextAlignment::Left);
    label->setLineBreakMode(pf::LineBreakMode::WordWrap);
    label->setNumberOfLines(0);
    band->addSubview(label);

    auto shadow = std::make_shared<pf::ui::GradientLayer>();
    // Lies directly below the band's own bounds, so the shadow falls on the page and not on the
    // band.
    shadow->setFrame({0, kUpdatingHeight, w, 2});
    shadow->setColors({pf::Color::colorWithWhite(0, 0.5), pf::Color::clearColor()});
    shadow->setStartPoint({0.5, 0});
    shadow->setEndPoint({0.5, 1});
    band->layer().addSublayer(shadow);

    band->setAlpha(0);
    view().addSubview(band);
    updatingView_ = std::move(band);
}

// ---- The warnings overlay -------------------------------------------------------------------

void WeatherPageViewController::alertButtonAction() {
    // The close button and a tap on the dark background end here too, so the same action opens and
    // closes the overlay.
    if (alertsShowing_)
        hideAlertList(true);
    else
        showAlertList();
}

void WeatherPageViewController::showAlertList() {
    WeatherViewController* page = shownPage();
    // The time zone is needed because the days of the warnings are counted in the place's local
    // time. With any of these missing, or a zone name that is not known, nothing opens.
    if (!page || page->alerts().empty() || !page->location() || !page->location()->timezone()) return;
    const auto zone = pf::TimeZone::named(*page->location()->timezone());
    if (!zone) return;
    auto board = pf::ui::Storyboard::named(kAlertsStoryboard);
    auto list = board ? std::dynamic_pointer_cast<AlertListTableController>(board->instantiateInitialViewController()) : nullptr;
    if (!list) return;
    // From here on this list is the current one, and an earlier list still sliding out sees in its
    // removal step that it has been replaced.
    alertListController_ = list;
    const auto& location = page->location();
    // Location and warnings are handed over before the list's view is asked for, so they are there
    // when it loads and is laid out.
    list->setLocation(location);
    list->setAlerts(vbase::OVAlertService::alertsForRange(vbase::OVTimeRange::timeRangeFromDay(0, 3, *zone), page->alerts()));
    const std::string name = location->name().value_or("");
    list->setTitle(name);
    list->navigationItem().setTitle(name);
    View& listView = list->view();
    // Its footer takes its height when laid out.
    listView.layoutIfNeeded();
    // A strong reference would close a circle: the controller holds the list, and the list's
    // button would hold the controller.
    list->closeButton().addTarget(pf::ui::Control::TouchUpInside, [weak = weakSelf()](pf::ui::Control&, const pf::ui::Event*) {
        if (auto self = weak.lock()) self->alertButtonAction();
    });
    const pf::Rect bounds = view().bounds();
    // A background still fading out from an earlier list is used again and brought back to half
    // strength by the slide below.
    if (!alertBackgroundView_) {
        auto background = std::make_shared<View>(bounds);
        background->setBackgroundColor(pf::Color::blackColor());
        background->setAlpha(0);
        auto tap = std::make_shared<pf::ui::TapGestureRecognizer>([weak = weakSelf()](pf::ui::GestureRecognizer& recognizer) {
            auto self = weak.lock();
            if (self && recognizer.state() == pf::ui::GestureRecognizer::State::Ended) self->alertButtonAction();
        });
        tap->setNumberOfTapsRequired(1);
        tap->setNumberOfTouchesRequired(1);
        background->addGestureRecognizer(tap);
        view().addSubview(background);
        alertBackgroundView_ = std::move(background);
    }
    const double footer = list->footerView() ? list->footerView()->frame().height : 0;
    const double n = static_cast<double>(list->combinedAlerts().size());
    // Each warning counts 100 and a fixed 44 is added, up to the list's own height. A footer of 60
    // and two warnings give 60 + 200 + 44 = 304; seven give 804, which a list 600 high cuts to
    // 600.
    const double h = std::min(listView.frame().height, footer + 100 * n + 44);
    listView.setFrame({0, -h, bounds.width, h});
    view().insertSubviewAbove(list->viewPtr(), alertBackgroundView_.get());
    addChildViewController(list);
    list->didMoveToParentViewController(this);
    const double tabBar = tabBarController() ? tabBarController()->tabBar().frame().height : 0;
    // Keeps the end of the list above the tab bar: with bounds 568 high and a bar of 49, a height
    // of 600 becomes 519.
    const double shown = std::min(h, bounds.height - tabBar);
    View::animateWithDuration(
        kAlertSlide, 0, {},
        [list, background = alertBackgroundView_, width = bounds.width, shown] {
            list->view().setFrame({0, 0, width, shown});
            background->setAlpha(0.5);
        },
        {});
    // Set when the slide starts, so a tap during it already closes the overlay.
    alertsShowing_ = true;
}

void WeatherPageViewController::hideAlertList(bool animated) {
    if (!alertListController_) return;
    // Goes false before the slide ends, so a tap meanwhile opens a new list instead of hiding this
    // one twice.
    alertsShowing_ = false;
    // The end takes away only what this call hid: a list shown meanwhile keeps its background.
    auto remove = [weak = weakSelf(), list = alertListController_] {
        auto self = weak.lock();
        if (!self) return;
        list->view().removeFromSuperview();
        // The child is told that it is leaving before it is taken from its parent, the reverse of
        // the steps in showAlertList.
        list->willMoveToParentViewController(nullptr);
        list->removeFromParentViewController();
        if (self->alertListController_ != list) return;
        self->alertListController_.reset();
        if (self->alertBackgroundView_) self->alertBackgroundView_->removeFromSuperview();
        self->alertBackgroundView_.reset();
    };
    if (!animated) {
        remove();
        return;
    }
    // The removal runs whether or not the slide finished, so an interrupted one still takes the
    // list away. Its closure owns the list until then.
    View::animateWithDuration(
        kAlertSlide, 0, {},
        [list = alertListController_, background = alertBackgroundView_] {
            pf::Rect frame = list->view().frame();
            frame.y = -frame.height;
            list->view().setFrame(frame);
            if (background) background->setAlpha(0);
        },
        [remove](bool) { remove(); });
}

// ---- Bar actions ----------------------------------------------------------------------------

void WeatherPageViewController::listButtonPressed() {
    const auto& board = storyboard();
    auto menu = board ? std::dynamic_pointer_cast<pf::ui::NavigationController>(
                            board->instantiateViewControllerWithIdentifier(SideViewController::kNavigationIdentifier))
                      : nullptr;
    if (!menu) return;
    pf::ui::ViewController* root = neighbours_.rootViewController ? neighbours_.rootViewController() : nullptr;
    if (!root) return;
    menu->setModalPresentationStyle(ModalPresentationStyle::Custom);
    menu->setTransitioningDelegate(std::dynamic_pointer_cast<pf::ui::TransitioningDelegate>(shared_from_this()));
    // animationControllerForPresented makes an animator only when there is none. Without this, a
    // second opening would reuse the one last turned to dismissal, still tied to the earlier menu.
    animator_.reset();
    root->presentViewController(std::move(menu), true);
}

void WeatherPageViewController::chartButtonPressed() {
    WeatherViewController* page = shownPage();
    if (!page) return;
    std::shared_ptr<pf::ui::ViewController> screen;
    const auto& location = page->location();
    // A station opens its own charts and needs a device id that is not empty, or nothing happens.
    // Any other place, or a page without one, opens the favourites scene.
    if (location && location->isNetatmoStation()) {
        const auto deviceId = location->deviceId();
        if (deviceId && !deviceId->empty()) screen = NAChartsViewController::initWithDeviceId(*deviceId);
    } else {
        auto board = pf::ui::Storyboard::named(kFavoritesStoryboard);
        screen = board ? board->instantiateViewControllerWithIdentifier(kFavoritesIdentifier) : nullptr;
    }
    if (!screen) return;
    presentViewController(std::make_shared<pf::ui::NavigationController>(std::move(screen)), true);
}

// ---- The side menu's transition -------------------------------------------------------------

std::shared_ptr<pf::ui::AnimatedTransitioning> WeatherPageViewController::animationControllerForPresented(
    pf::ui::ViewController& presented, pf::ui::ViewController& presenting, pf::ui::ViewController& source) {
    // The animator is kept after the presentation, because the dismissal uses the same one with
    // the direction turned round.
    if (!animator_) {
        auto animator = std::make_shared<OVTransitionAnimator>();
        animator->setIsPresenting(true);
        animator->setPresentedVC(presented.shared_from_this());
        animator->setPresentingVC(presenting.shared_from_this());
        animator->setSourceVC(source.shared_from_this());
        animator_ = std::move(animator);
    }
    return animator_;
}

std::shared_ptr<pf::ui::AnimatedTransitioning> WeatherPageViewController::animationControllerForDismissed(
    pf::ui::ViewController&) {
    if (animator_) animator_->setIsPresenting(false);
    return animator_;
}

std::shared_ptr<pf::ui::InteractiveTransitioning> WeatherPageViewController::interactionControllerForPresentation(
    pf::ui::AnimatedTransitioning& animator) {
    auto* ours = dynamic_cast<OVTransitionAnimator*>(&animator);
    // Null means a transition that simply runs; only this controller's own kind of animator, while
    // it is driven interactively, also steers it.
    if (!ours || !ours->interactive()) return nullptr;
    return ours->shared_from_this();
}

std::shared_ptr<pf::ui::InteractiveTransitioning> WeatherPageViewController::interactionControllerForDismissal(
    pf::ui::AnimatedTransitioning& animator) {
    // The rule is the same in both directions, as one animator serves as both animation and
    // interaction object.
    return interactionControllerForPresentation(animator);
}

}  // namespace app
