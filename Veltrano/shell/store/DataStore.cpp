/*
 * Holds the application's central state, above all the current place, and relays it between the
 * user defaults, the group suite, the watch, the settings file and the data services. Starting a
 * store registers it for its sandbox, sets up the favourites, service delegates, database and
 * defaults, then loads the settings and starts the refresh timer. Later changes of place pass
 * through setCityObject, which updates the mirrors before it posts the notice, while readSettings
 * fills the fields directly. Observers and the timer hold the store weakly, so they never keep it
 * alive.
 */
#include "Veltrano/shell/store/DataStore.h"

#include <mutex>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/meteodb/MeteoDB.h"
#include "VeltranoBaseFramework/data/search/SearchResult.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "VeltranoBaseFramework/maps/content/AddOnService.h"
#include "VeltranoBaseFramework/maps/content/RSSItem.h"
#include "VeltranoBaseFramework/maps/legacy/ImageDescriptor.h"
#include "VeltranoBaseFramework/maps/legacy/ImageList.h"
#include "VeltranoBaseFramework/maps/legacy/PictureTable.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "Veltrano/shell/favorites/CloudFavoritesImport.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/DefaultsMirror.h"
#include "Veltrano/favourites/FavoritesManager.h"
#include "Veltrano/favourites/LocationManager.h"
#include "Veltrano/shell/store/LocationForms.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/shell/maintenance/StoreMaintenance.h"
#include "Veltrano/station/api/NAAPI.h"
#include "Veltrano/station/records/NAUser.h"
#include "Veltrano/station/records/NAUserDataStorer.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SandboxShared.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Timer.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/WatchSession.h"

namespace app {

namespace {

// The state behind registerContext and sharedPointer, both of which take the mutex. The strong
// pointer keeps a store made by sharedPointer alive until a store for another sandbox replaces it.
struct Shared {
    // Recursive: a notice posted while the store starts may ask for it on the same thread.
    std::recursive_mutex mutex;
    // Empty until registerContext is called; sharedPointer then starts the store with a default
    // context.
    std::optional<ShellContext> context;
    std::shared_ptr<DataStore> store;
    // The sandbox the store was made in: a store of another sandbox (a test's, gone) is not
    // handed to the next, which starts from the registered context.
    std::filesystem::path sandbox;
};

Shared& shared() {
    static Shared instance;
    return instance;
}

// The store started last in a sandbox, held weakly: the store's owner decides how long it lives.
struct SandboxStore {
    std::mutex mutex;
    std::weak_ptr<DataStore> store;
};

std::shared_ptr<SandboxStore> sandboxStore() {
    return pf::sandboxShared<SandboxStore>([] { return std::make_shared<SandboxStore>(); });
}

const pf::Bundle& applicationBundle() { return pf::Bundle::forDeliverable("Veltrano"); }

}  // namespace

// ---- Life cycle -------------------------------------------------------------------------

void DataStore::registerContext(ShellContext context) {
    // The context is copied into a store when sharedPointer makes one, so registering another
    // later does not change a store that already runs.
    std::lock_guard lock(shared().mutex);
    shared().context = std::move(context);
}

std::shared_ptr<DataStore> DataStore::sharedPointer() {
    auto& state = shared();
    std::lock_guard lock(state.mutex);
    // A live store of this sandbox wins, including one made by create and owned elsewhere. Only
    // without one does this method fall back on its own.
    if (auto started = current()) return started;
    const std::filesystem::path sandbox = pf::Environment::current().sandboxRoot();
    // This can be reached with a kept store when one made by create registered itself over it and
    // has since gone; the kept store is then handed out again.
    if (state.store && state.sandbox == sandbox) return state.store;
    // Published before it starts, so its own notices find it.
    state.sandbox = sandbox;
    state.store = std::make_shared<DataStore>(Key{}, state.context.value_or(ShellContext{}));
    state.store->init();
    return state.store;
}

// The reference does not extend the store's life. It stays valid only while the kept pointer or
// the owner of a created store holds on to it.
DataStore& DataStore::sharedManager() { return *sharedPointer(); }

std::shared_ptr<DataStore> DataStore::current() {
    auto holder = sandboxStore();
    std::lock_guard lock(holder->mutex);
    return holder->store.lock();
}

// Construction and start are separate steps because init calls weak_from_this and
// shared_from_this, which work only once a shared pointer owns the object.
std::shared_ptr<DataStore> DataStore::create(ShellContext context) {
    auto store = std::make_shared<DataStore>(Key{}, std::move(context));
    store->init();
    return store;
}

DataStore::DataStore(Key, ShellContext context)
    : context_(std::move(context)), answers_(context_.settings) {}

DataStore::~DataStore() {
    // The observers go first, so no notice is delivered to a store that is being torn down. The
    // timer was also given to the run loop, so it is invalidated and not merely released.
    observers_.clear();
    if (timer_) timer_->invalidate();
}

void DataStore::init() {
    {
        // The lock ends with this block. Later steps of init may post notices whose observers ask
        // for the store, and current takes this same mutex, which is not recursive.
        auto holder = sandboxStore();
        std::lock_guard lock(holder->mutex);
        holder->store = weak_from_this();
    }
    // The context may supply its own favourites manager. A missing factory and a factory that
    // returns null both lead to the standard one, so the pointer is set from here on.
    favoritesManager_ = context_.makeFavoritesManager ? context_.makeFavoritesManager() : nullptr;
    if (!favoritesManager_) favoritesManager_ = std::make_shared<FavoritesManager>();
    favoritesManager_->init(weak_from_this());
    pictures_.reset();
    weatherService_ = &vbase::WeatherService::sharedManager();
    // The weather and alert services are shared by the whole process. They get the store weakly,
    // so it can be destroyed while they live on.
    weatherService_->setServiceDelegate(weak_from_this());
    vbase::OVAlertService::sharedManager().setServiceDelegate(
        std::weak_ptr<vbase::OVAlertServiceDelegate>(shared_from_this()));
    dbSetup();
    // Both must be set before loadSettings: it writes initial values through defaults_ without a
    // null check, and the smart favourite switches are read from there too.
    defaults_ = &pf::UserDefaults::standardUserDefaults();
    sharedDefaults_ = &pf::UserDefaults::suite(keys::kGroupSuite);
    // These observers are in place before the settings load, so a change of defaults made during
    // loading is already relayed. The ones registered after loadSettings react only to a store
    // whose settings are in.
    observe(OVUserDefaultsDidChangeNotification, nullptr, &DataStore::settingsChanged);
    observe(OVMeteoContextDidMergeNotification, nullptr, &DataStore::meteoUpdated);
    observe(NeedPictureConfigUpdateNotification, nullptr,
            [](DataStore& store, const pf::Notification& n) { store.picupdate(&n); });
    loadSettings();
    startTimer();
    observe(NeedMeteoUpdateNotification, nullptr, [](DataStore& store, const pf::Notification&) { store.update(); });
    observe(PictureConfigUpdatedNotification, nullptr,
            [](DataStore& store, const pf::Notification&) { store.loadMyPictureConfig(); });
    observe(pf::ApplicationDidEnterBackgroundNotification, nullptr,
            [](DataStore& store, const pf::Notification&) { store.prepareForBackground(); });
    observe(pf::ApplicationWillEnterForegroundNotification, nullptr,
            [](DataStore& store, const pf::Notification&) { store.willEnterForeground(); });
    observe(pf::KeyValueStore::kDidChangeExternallyNotification, &pf::KeyValueStore::defaultStore(),
            &DataStore::externalFavoritesUpdate);
    // Made last, so a call that arrives earlier finds a null pointer; loadFeaturedConfig and
    // didCompleteDownload check for that.
    addonService_ = std::make_shared<vbase::AddOnService>();
    addonService_->setServiceDelegate(std::weak_ptr<vbase::AddOnServiceDelegate>(shared_from_this()));
}

// The connection is borrowed from the shared database object, and the store never closes it.
void DataStore::dbSetup() { db_ = vbase::MeteoDB::sharedManager().dbConnection(); }

// The tokens are kept in observers_, and clearing that list ends the observation. Locking the weak
// pointer keeps the store alive for the length of one handler call and turns a notice that comes
// after its end into nothing.
void DataStore::observe(const char* name, const void* sender, Handler handler) {
    std::weak_ptr<DataStore> weak = weak_from_this();
    observers_.push_back(pf::NotificationCenter::defaultCenter().addObserver(
        name, sender, [weak, handler](const pf::Notification& notification) {
            if (auto store = weak.lock()) handler(*store, notification);
        }));
}

// Wraps a member function as a Handler, so both forms register through the overload above and
// share its weak capture.
void DataStore::observe(const char* name, const void* sender, void (DataStore::*method)(const pf::Notification&)) {
    observe(name, sender, Handler([method](DataStore& store, const pf::Notification& n) { (store.*method)(n); }));
}

void DataStore::startTimer() {
    // The store owns the timer and the timer owns this closure, so a strong capture would form a
    // cycle and the store would never be destroyed.
    std::weak_ptr<DataStore> weak = weak_from_this();
    timer_ = pf::Timer::timerWithTimeInterval(kRefreshInterval, true, [weak] {
        if (auto store = weak.lock()) store->update();
    });
    // The default mode only: no refresh while the user scrolls.
    pf::RunLoop::main().addTimer(timer_, pf::RunLoop::kDefaultMode);
}

void DataStore::prepareForBackground() {
    // An empty timer_ is the mark for "paused". A second background notice stops here, and
    // willEnterForeground starts a new timer only when it finds the mark.
    if (!timer_) return;
    timer_->invalidate();
    timer_.reset();
}

void DataStore::willEnterForeground() {
    // A foreground notice with no background notice before it, for example at launch, leaves the
    // running timer alone; otherwise two timers would refresh side by side.
    if (timer_) return;
    startTimer();
}

void DataStore::notify(const pf::Notification& notification) {
    pf::NotificationCenter::defaultCenter().post(notification);
}

void DataStore::post(const char* name) { notify(pf::Notification{name, this, {}}); }

// ---- Current location -------------------------------------------------------------------

void DataStore::setCityObject(LocationPtr location) {
    // The comparison is by pointer, not by uid: another object for the same place counts as a
    // change and is announced again.
    if (!location || location == cityObject_) return;
    // A valid place without a dictionary form could not be mirrored anywhere.
    if (!isUsableLocation(location.get())) return;
    // The field is set before the mirrors run, because both read it. The notice goes out last, so
    // its observers find the suite and the time zone already matching the new place.
    cityObject_ = std::move(location);
    pictures_.reset();
    mirrorLocationToSuite();
    mirrorLocationToWatch(*dictionaryForm(cityObject_.get()));
    applyTimeZone(*cityObject_);
    post(OVCurrentFavoriteChangedNotification);
}

void DataStore::mirrorLocationToSuite() {
    if (!sharedDefaults_) return;
    const auto location = dictionaryForm(cityObject_.get());
    if (!location) return;
    sharedDefaults_->setObject(*location, keys::kSuiteLocation);
    // The flag is read at this moment. A caller that changes both the flag and the place must
    // store the flag first, as setSmartFavoriteEnabled does, or the suite gets the new place with
    // the old flag.
    sharedDefaults_->setBool(smartFavoriteActive(), keys::kSuiteIsSmartFavoriteActive);
    sharedDefaults_->synchronize();
}

void DataStore::mirrorLocationToWatch(const pf::Dictionary& location) {
    if (!pf::WatchSession::isSupported()) return;
    auto& session = pf::WatchSession::defaultSession();
    session.activate();
    const auto context = session.applicationContext();
    const auto held = context.find(keys::kWatchLocation);
    // If the held context names uid 42 and the new place has uid 42, the method ends here, and
    // neither the context nor the complication is sent again. When either side lacks a uid the
    // comparison cannot be made and the place is sent.
    if (held != context.end() && held->second.dictionary()) {
        const auto& dict = *held->second.dictionary();
        const auto uid = dict.find("uid");
        const auto heldUid = uid == dict.end() ? std::nullopt : vbase::Number::fromValue(uid->second);
        const auto newUid = cityObject_->uid();
        if (heldUid && newUid && heldUid->integerValue() == newUid->integerValue()) return;
    }
    const pf::Dictionary payload{{keys::kWatchLocation, location}};
    if (session.isPaired()) session.updateApplicationContext(payload);
    if (session.isComplicationEnabled()) {
        // The earlier transfer is cancelled first, so a queued older place cannot reach the
        // complication after the newer one.
        if (complicationTransferInfo_) complicationTransferInfo_->cancel();
        complicationTransferInfo_ = session.transferCurrentComplicationUserInfo(payload);
    }
}

void DataStore::applyTimeZone(const vbase::LocationResult& location) {
    const auto name = location.timezone();
    // A place without a time zone, or with a name the platform does not know, leaves the default
    // zone of the earlier place in force.
    if (!name || !pf::TimeZone::named(*name)) return;
    pf::Environment::current().setDefaultTimeZoneName(*name);
}

void DataStore::setSmartFavorite(LocationPtr location) {
    // The location is held and the watch synced even when it has no dictionary form. In that case
    // the settings copy stays as it was and no notice is posted.
    smartFavorite_ = std::move(location);
    favoritesManager_->syncFavoritesToWatch();
    const auto dict = dictionaryForm(smartFavorite_.get());
    if (!dict) return;
    if (settings_) (*settings_)[keys::kLastSmartFavorite] = *dict;
    post(OVSmartFavoriteChangedNotification);
}

bool DataStore::locationServicesEnabled() const {
    return LocationManager::locationServicesEnabled();
}

bool DataStore::smartFavoriteEnabled() {
    // All three conditions must hold. With the switch stored as on but location services off the
    // answer is false, while the stored switch keeps its value and counts again once the services
    // return.
    const bool services = locationServicesEnabled();
    const bool stored = defaults_->boolForKey(keys::kEnableSmartFavorite);
    const bool held = smartFavorite_ != nullptr;
    // Read per cell and notice: only a change is worth a line.
    const auto values = std::make_tuple(services, stored, held);
    if (loggedSmartValues_ != values) {
        loggedSmartValues_ = values;
        pf::Log::write(pf::format("Location services value: %d", services ? 1 : 0));
        pf::Log::write(pf::format("Smart services value: %d", stored ? 1 : 0));
        pf::Log::write(pf::format("Smart favourite value: %d", held ? 1 : 0));
    }
    return stored && services && held;
}

void DataStore::setSmartFavoriteEnabled(bool enabled) {
    // Switching on while location services are off stores false, so the setting never claims more
    // than the device allows at that moment.
    defaults_->setBool(enabled && locationServicesEnabled(), keys::kEnableSmartFavorite);
    post(OVFavoritesUpdated);
    // The raw key is read here because smartFavoriteActive would already answer false, the switch
    // having just been stored as off. The fallback is needed only if the smart favourite was the
    // selected place.
    if (enabled || !defaults_->boolForKey(keys::kIsSmartFavoriteSet)) return;
    // Without any favourite there is nothing to move to, so the current place and the stored flag
    // stay as they are.
    if (favoritesManager_->favorites().empty()) return;
    setSmartFavoriteActive(false);
    fallBackToFirstFavorite(false);
}

bool DataStore::smartFavoriteActive() {
    return smartFavoriteEnabled() && defaults_->boolForKey(keys::kIsSmartFavoriteSet);
}

void DataStore::setSmartFavoriteActive(bool active) { defaults_->setBool(active, keys::kIsSmartFavoriteSet); }

// With an empty list the flag decides between the default place, as after a station logout, and
// leaving the current place alone. A first favourite that cannot be read also leaves it unchanged.
void DataStore::fallBackToFirstFavorite(bool orDefault) {
    const auto favorites = favoritesManager_->favorites();
    if (favorites.empty()) {
        if (orDefault) setCityObject(vbase::LocationResult::defaultSearchResult());
        return;
    }
    if (auto first = locationFromValue(favorites.front(), "The first favourite")) setCityObject(first);
}

// ---- Favourites ---------------------------------------------------------------------------

void DataStore::addFavorite(const pf::Dictionary& favorite) { favoritesManager_->addFavorite(favorite); }
void DataStore::deleteFavorite(const pf::Dictionary& favorite) { favoritesManager_->deleteFavorite(favorite); }
void DataStore::deleteFavoriteAtIndex(std::size_t index) { favoritesManager_->deleteFavoriteAtIndex(index); }
void DataStore::moveFavoriteFromIndex(std::size_t from, std::size_t to) {
    favoritesManager_->moveFavoriteFromIndex(from, to);
}
std::optional<std::size_t> DataStore::indexOfFavorite(const pf::Dictionary& favorite) const {
    return favoritesManager_->indexOfFavorite(favorite);
}

// ---- Weather stations -----------------------------------------------------------------------

bool DataStore::netatmoEnabled() const { return defaults_->boolForKey(keys::kEnableNetatmo); }

void DataStore::setNetatmoEnabled(bool enabled) {
    defaults_->setBool(enabled, keys::kEnableNetatmo);
    if (!enabled) {
        // No notice is posted on this path because logoutNetatmoUser empties the station list
        // through setNetatmoStations, which posts it.
        logoutNetatmoUser();
        return;
    }
    post(OVFavoritesUpdated);
}

bool DataStore::isNetatmoLoggedIn() const { return NAAPI::gUserAPI().hasAccountRelated(); }

void DataStore::logoutNetatmoUser() {
    NAAPI::gUserAPI().logout();
    NAUser::globalUser().deleteAllUserData();
    setNetatmoStations(std::nullopt);
    auto& storer = NAUserDataStorer::gUserDataStorer();
    storer.removeUserDataForKey(NAUserDataStorer::kCurrentDeviceKey);
    storer.removeUserDataForKey(NAUserDataStorer::kDeviceHistoryKey);
    // The current place is checked after the account data is gone. A station place belongs to the
    // account just signed out, so the first favourite or, failing that, the default place takes
    // over.
    if (cityObject_ && cityObject_->isNetatmoStation()) fallBackToFirstFavorite(true);
}

void DataStore::setNetatmoStations(std::optional<pf::Array> stations) {
    // No value and an empty list are stored alike, and the notice goes out in both cases, even if
    // the list did not change.
    netatmoStations_ = stations.value_or(pf::Array{});
    post(OVFavoritesUpdated);
}

// ---- Other operations -------------------------------------------------------------------------

bool DataStore::notificationCenterEnabled() {
    if (!defaults_->boolForKey(keys::kNotificationCenterEnabled)) return false;
    // The marker in the suite makes the hand-over happen once. With the switch on, the widget
    // installed and no marker, this call stores the switch as off and returns false. If the user
    // then switches it on again, the marker is found and the answer is true.
    if (!sharedDefaults_ || !sharedDefaults_->boolForKey(keys::kSuiteWidgetInstalled) ||
        sharedDefaults_->boolForKey(keys::kSuiteDidDisableNotificationCenter)) {
        return true;
    }
    // The first time a widget is found installed, its display takes over from the notification.
    defaults_->setBool(false, keys::kNotificationCenterEnabled);
    sharedDefaults_->setBool(true, keys::kSuiteDidDisableNotificationCenter);
    sharedDefaults_->synchronize();
    return false;
}

void DataStore::setNotificationCenterEnabled(bool enabled) {
    defaults_->setBool(enabled, keys::kNotificationCenterEnabled);
}

void DataStore::update() {
    // The timer and the meteo update notice both arrive here. The picture request state is reset
    // even when there is no place to refresh.
    if (cityObject_) weatherService_->updateWeatherFromServerForLocation(cityObject_);
    pictures_.reset();
}

void DataStore::setNetworkActivity(bool visible) const {
    // The application object is held weakly, so the store also runs without one; the indicator
    // call is then dropped.
    if (auto application = context_.application.lock()) application->setNetworkActivityIndicatorVisible(visible);
}

// ---- Settings file and defaults ------------------------------------------------------------

bool DataStore::isMetric() { return pf::Locale::current().usesMetricSystem(); }

bool DataStore::copyDefaultSettingsToWritablesIfNeeded() {
    const auto documents = pf::FileManager::defaultManager().documentsDirectory();
    // The path is remembered because writeSettings uses it again when it has to make the file
    // object itself.
    writablePath_ = documents / keys::kSettingsFileName;
    settingsFile_.emplace(writablePath_);
    const auto& bundle = applicationBundle();
    SettingsFile::copyResourceIfMissing(bundle.pathForResource(keys::kWeatherCitiesFileName, ""), documents);
    // What the user had is kept aside rather than replaced by the delivered copy.
    settingsFile_->setAsideIfCorrupt();
    // This must follow the step that sets a corrupt file aside, since the delivered copy is put in
    // place only where no file exists. The answer tells loadSettings whether to read the file at
    // all.
    return settingsFile_->copyIfMissing(bundle.pathForResource(keys::kSettingsFileName, ""));
}

void DataStore::configureInitialDefaults() { DefaultsMirror::configureInitialDefaults(*defaults_, isMetric()); }

void DataStore::configureSharedDefaults() {
    if (sharedDefaults_) DefaultsMirror::copyToSuite(*defaults_, *sharedDefaults_);
}

void DataStore::useFailSafeDefaults() { setCityObject(vbase::LocationResult::defaultSearchResult()); }

void DataStore::loadSettings() {
    // The order matters. The defaults get their initial values before readSettings asks them
    // whether the smart favourite is active, and the suite comes last so that its place can
    // override the file's.
    const bool prepared = copyDefaultSettingsToWritablesIfNeeded();
    configureInitialDefaults();
    configureSharedDefaults();
    settings_ = prepared ? settingsFile_->read() : std::nullopt;
    if (settings_) {
        readSettings();
    } else {
        useFailSafeDefaults();
    }
    adoptSuiteLocation();
}

void DataStore::readSettings() {
    const auto& settings = *settings_;
    const auto value = [&settings](const char* key) {
        const auto found = settings.find(key);
        // A missing key becomes a null value, so the readers below treat an absent entry and one
        // of the wrong type the same way.
        return found == settings.end() ? pf::Value() : found->second;
    };
    auto city = locationFromValue(value(keys::kLastCity), "The settings' \"lastCity\"");
    if (!isUsableLocation(city.get())) city = vbase::LocationResult::defaultSearchResult();
    // Assigned directly and not through setCityObject, so no notice or mirroring happens while the
    // other fields are still unread; adoptSuiteLocation deals with the suite afterwards.
    cityObject_ = city;

    pf::Array favorites;
    const auto stored = value(keys::kFavorites);
    if (const auto* list = stored.array()) {
        for (const auto& entry : *list) {
            if (entry.dictionary()) {
                favorites.push_back(entry);
            } else {
                pf::Log::write("A favourite of the settings file that is no dictionary skipped");
            }
        }
    }
    // The favourites are never left empty after a load: if the list is missing or holds no
    // dictionary, the last city becomes the single entry. This runs before the smart favourite may
    // replace the city.
    if (favorites.empty()) favorites.push_back(*dictionaryForm(cityObject_.get()));
    favoritesManager_->setFavorites(std::move(favorites));
    favoritesManager_->indexFavoritesForCoreSpotlight();

    if (auto smart = locationFromValue(value(keys::kLastSmartFavorite), "The settings' \"lastSmartFavorite\"")) {
        smartFavorite_ = std::move(smart);
    }
    // This has to follow the assignment above, because smartFavoriteActive answers false while no
    // smart favourite is held.
    if (smartFavoriteActive() && isUsableLocation(smartFavorite_.get())) cityObject_ = smartFavorite_;

    const auto stations = value(keys::kNetatmoStations);
    if (const auto* list = stations.array()) netatmoStations_ = *list;
    // Done at the end because the smart favourite may just have replaced the stored city.
    applyTimeZone(*cityObject_);
}

void DataStore::adoptSuiteLocation() {
    if (!sharedDefaults_) return;
    const auto stored = sharedDefaults_->objectForKey(keys::kSuiteLocation);
    // A suite without a place, as on a first start, is seeded with the one just loaded instead of
    // being read.
    if (stored.isNull()) {
        mirrorLocationToSuite();
        return;
    }
    // The companion applications may have moved on since the file was written: theirs wins.
    auto location = locationFromValue(stored, "The group suite's \"location\"");
    // An unreadable or invalid place keeps the one from the file. A valid one goes through
    // setCityObject, so the time zone, the watch and the observers can follow.
    if (location && location->checkValidity()) setCityObject(std::move(location));
}

void DataStore::writeSettings() {
    // The favourites are cleaned before they are copied into a new dictionary. That dictionary
    // replaces the old content, so a key not set in this method does not survive a write.
    favoritesManager_->cleanFavorites();
    pf::Dictionary settings;
    settings[keys::kFavorites] = favoritesManager_->favorites();
    // The last city is written in any case, with the default place standing in for an unusable
    // one.
    const auto city = isUsableLocation(cityObject_.get()) ? dictionaryForm(cityObject_.get())
                                                          : dictionaryForm(vbase::SearchResult::defaultSearchResult().get());
    settings[keys::kLastCity] = *city;
    // The smart favourite and the stations are left out when there is nothing to store;
    // readSettings takes a missing key to mean none.
    if (isUsableLocation(smartFavorite_.get())) settings[keys::kLastSmartFavorite] = *dictionaryForm(smartFavorite_.get());
    if (!netatmoStations_.empty()) settings[keys::kNetatmoStations] = netatmoStations_;
    // The file object exists once copyDefaultSettingsToWritablesIfNeeded has run. Before that it
    // is made here, on the same path in the documents folder.
    if (!settingsFile_) settingsFile_.emplace(writablePath_.empty()
                                                  ? pf::FileManager::defaultManager().documentsDirectory() /
                                                        keys::kSettingsFileName
                                                  : writablePath_);
    // A failed write is only logged, so the caller does not learn of it.
    if (!settingsFile_->write(settings)) pf::Log::write("Failed writing Settings");
}

void DataStore::settingsChanged(const pf::Notification&) {
    configureSharedDefaults();
    DefaultsMirror::sendToWatch(*defaults_);
}

void DataStore::meteoUpdated(const pf::Notification& notification) {
    if (!sharedDefaults_ || !cityObject_ || !cityObject_->uid()) return;
    const auto uid = notification.userInfo.find(kNotificationUIDKey);
    const auto merged = uid == notification.userInfo.end() ? std::nullopt : vbase::Number::fromValue(uid->second);
    // Only a merge for the current place matters: with the place at uid 42, a notice for uid 7
    // ends here, as does one that carries no uid.
    if (!merged || !(*merged == *cityObject_->uid())) return;
    std::vector<std::shared_ptr<vbase::WSObs>> observations;
    try {
        observations = weatherService_->weatherLastObsForLocation(cityObject_, true, false);
    } catch (const pf::Exception& exception) {
        pf::Log::write(std::string("No observation for the group suite: ") + exception.what());
        return;
    }
    // An empty answer removes the suite's observation, so companions do not show one from an
    // earlier place. An exception returns above and leaves the stored observation untouched.
    if (observations.empty()) {
        sharedDefaults_->removeObjectForKey(keys::kSuiteLastObs);
    } else {
        sharedDefaults_->setObject(observations.front()->asDict(), keys::kSuiteLastObs);
    }
    sharedDefaults_->synchronize();
}

void DataStore::externalFavoritesUpdate(const pf::Notification& notification) {
    auto outcome = CloudFavoritesImport::evaluate(notification, pf::KeyValueStore::defaultStore(), *favoritesManager_);
    // Whether the list is replaced and whether a notice is due are separate answers. The list is
    // set first, so observers of the notice read the new favourites.
    if (outcome.favorites) {
        favoritesManager_->setFavorites(std::move(*outcome.favorites));
        favoritesManager_->indexFavoritesForCoreSpotlight();
    }
    if (outcome.announce) post(OVFavoritesUpdated);
}

// ---- Service answers ----------------------------------------------------------------------------

std::optional<std::string> DataStore::serverForService(const pf::Object& service) { return answers_.server(service); }
// The static answers are the same for every store. Only serverForService and configForDescriptor
// use answers_, which was built from the settings in this store's context.
std::optional<std::string> DataStore::pathForService(const pf::Object& service) {
    return ServiceAnswers::path(service);
}
std::optional<std::string> DataStore::languageForService(const pf::Object&) { return ServiceAnswers::language(); }
std::optional<pf::Locale> DataStore::localeForService(const pf::Object&) { return ServiceAnswers::locale(); }
std::optional<std::filesystem::path> DataStore::storageURLForGUIDs() { return ServiceAnswers::guidStore(); }
std::optional<std::filesystem::path> DataStore::configURLForService(const pf::Object&) {
    return ServiceAnswers::alertConfig();
}
pf::Dictionary DataStore::configForDescriptor(const vbase::OVAlertDescriptor& descriptor) {
    const auto type = descriptor.type();
    // A descriptor without a type has nothing to look up and gets an empty configuration.
    if (!type) return {};
    return answers_.configForType(type->integerValue());
}

void DataStore::downloadStartedForService(const pf::Object&) { setNetworkActivity(true); }
void DataStore::downloadStartedForService(const pf::Object&, std::int64_t) { setNetworkActivity(true); }
void DataStore::downloadStartedForService(const pf::Object& service, const pf::Dictionary& userInfo) {
    // This form leaves the activity indicator alone and only announces a download. The notice is
    // limited to the weather service and to updates of the full type; other kinds, or a missing
    // type, are passed over.
    if (!dynamic_cast<const vbase::WeatherService*>(&service)) return;
    const auto type = userInfo.find(vbase::OVMeteoUpdatedTypeKey);
    if (type == userInfo.end() || type->second.stringValue() != std::optional<std::string>(vbase::OVMeteoUpdatedTypeFull)) {
        return;
    }
    pf::NotificationCenter::defaultCenter().post(OVWeatherServiceDidStartDownloading, this, userInfo);
}
void DataStore::downloadCompleteForService(const pf::Object&) { setNetworkActivity(false); }
void DataStore::downloadCompleteForService(const pf::Object&, std::int64_t) { setNetworkActivity(false); }
void DataStore::downloadNotNeededForService(const pf::Object&) { setNetworkActivity(false); }
void DataStore::downloadNotNeededForService(const pf::Object&, std::int64_t) { setNetworkActivity(false); }
void DataStore::downloadFailedForService(const pf::Object&, const pf::Error&) { setNetworkActivity(false); }
void DataStore::downloadFailedForService(const pf::Object& service, const pf::Error& error, std::int64_t locationID) {
    // Only failures of the weather service are announced. The notice carries the location's uid
    // and the error text, so an observer can tell which place it concerns.
    if (!dynamic_cast<const vbase::WeatherService*>(&service)) return;
    pf::NotificationCenter::defaultCenter().post(OVWeatherServiceDidFailToDownload, this,
                                                 {{kNotificationUIDKey, locationID},
                                                  {kNotificationErrorKey, error.localizedDescription()}});
}

void DataStore::didCompleteDownload(const pf::Object& service, const pf::Value& result) {
    // The result's shape decides what follows: a dictionary is the featured configuration, and an
    // array holds feed items. Answers from other services are ignored.
    if (!dynamic_cast<const vbase::AddOnService*>(&service)) return;
    setNetworkActivity(false);
    if (const auto* configuration = result.dictionary()) {
        // Stored before the notice is queued, so an observer that reads it finds the new
        // configuration.
        featuredConfig_ = *configuration;
        // The content service may answer on another thread; the notice's observers expect the main one.
        pf::DispatchQueue::main().async([] { pf::NotificationCenter::defaultCenter().post(FeaturedConfigUpdatedNotification); });
        const auto items = vbase::AddOnService::searchForFeedItems(result);
        if (items.empty() || !addonService_) return;
        const auto* first = items.front().dictionary();
        // When the first item is no dictionary the iterator is only a placeholder that must not be
        // compared with an end iterator, which is why the condition below tests first before it
        // looks at link.
        const auto link = first ? first->find(vbase::AddOnServiceItemLinkKey) : pf::Dictionary::const_iterator{};
        if (first && link != first->end() && link->second.string()) {
            addonService_->startDownloadRSSContentForURL(*link->second.string());
        }
        return;
    }
    if (const auto* items = result.array()) {
        for (const auto& item : *items) {
            // Entries that are no feed item, or have no guid address, are skipped, since the read
            // check needs that address.
            const auto rss = item.objectAs<vbase::RSSItem>();
            if (rss && rss->guidUrl() && addonService_) addonService_->checkWasReadGUID(*rss->guidUrl());
        }
    }
}

// ---- Picture lists and maintenance -----------------------------------------------------------------

pf::Dictionary DataStore::availableImagesForCountry(std::int64_t countryId, const std::string& imgType) {
    return {{"Descriptors", pf::Value(PictureLists::list(countryId, imgType, cityObject_.get(), db_))}};
}

pf::Dictionary DataStore::imagesForCountry(std::int64_t countryId, const std::string& imgType) {
    // The refresh comes first but is only started when due. The answer is read from the stored
    // lists right after it, so it may still show the earlier pictures.
    loadMyPictureConfig();
    return availableImagesForCountry(countryId, imgType);
}

std::optional<std::string> DataStore::regionForCountryId(std::int64_t countryId) {
    auto* db = vbase::MeteoDB::sharedManager().dbConnection();
    // Without a database the region is simply unknown, and the caller gets no value.
    if (!db) return std::nullopt;
    // The base framework keeps the one prepared region statement and uses it under its lock.
    return vbase::PictureTable::shared().regionName(*db, countryId);
}

void DataStore::finalizeStatements() { vbase::PictureTable::shared().finalizeListStatements(); }

void DataStore::loadMyPictureConfig() {
    const pf::Date now = pf::Environment::current().clock().now();
    // The cheap time check comes before the two lists are read from the database. A gap of exactly
    // the minimum interval still counts as too soon.
    if (now.timeIntervalSinceReferenceDate() - pictures_.lastPicUpdate() <= PictureLists::kMinimumRequestInterval) return;
    setNetworkActivity(true);
    // Zero stands for "no country" in the list queries below; picupdate makes no request for a
    // place without a country.
    const std::int64_t country = cityObject_ && cityObject_->country() ? cityObject_->country()->integerValue() : 0;
    const auto radar = PictureLists::list(country, PictureLists::kRadarType, cityObject_.get(), db_);
    const auto satellite = PictureLists::list(country, PictureLists::kSatelliteType, cityObject_.get(), db_);
    if (pictures_.isRequestDue(now, *radar, *satellite)) {
        picupdate(nullptr);
        // The time is marked only on this path, so a check that finds the lists still good is not
        // counted as a request.
        pictures_.markRequested(now);
    }
    setNetworkActivity(false);
}

void DataStore::picupdate(const pf::Notification* notification) {
    if (!cityObject_ || !cityObject_->country()) return;
    std::optional<std::string> type;
    // A null notice or one without user info asks for a request that is not limited to a type.
    // User info that lacks a readable type is taken as a mistake and logged, not widened to all
    // types.
    if (notification && !notification->userInfo.empty()) {
        const auto found = notification->userInfo.find(kNotificationImgTypeKey);
        type = found == notification->userInfo.end() ? std::nullopt : found->second.stringValue();
        if (!type) {
            pf::Log::write("A picture-list request without a picture type; ignored");
            return;
        }
    }
    const auto key = PictureListStarter::downloadKey(cityObject_->country()->integerValue(), type);
    // The key combines the country and the type, so a download already under way for the same pair
    // is not started twice. Without an application object this check is skipped.
    if (auto application = context_.application.lock(); application && application->downloadOperationsContains(key))
        return;
    if (context_.pictureLoader) context_.pictureLoader->loadWithObject(*cityObject_, type);
}

void DataStore::loadFeaturedConfig() {
    if (addonService_) addonService_->startDownloadFeaturedContentForLocale(pf::Locale::current());
}

void DataStore::cleanupDatabase(std::function<void(bool cleaned)> ended) {
    StoreMaintenance::deleteOldPictureRows(db_, pf::Environment::current().clock().now());
    // Prepared statements are closed before the weather service cleans the database, so that none
    // of these is still open while it works. Each owner gives up its own.
    finalizeStatements();
    vbase::ImageList::finalizeStatements();
    vbase::ImageDescriptor::finalizeStatements();
    vbase::MeteoMapping::finalizeStatements();
    // Without a callback the plain cleaning runs and its outcome goes unreported. With one, the
    // other variant runs and passes on only the success flag, not the error.
    if (!ended) return weatherService_->cleanDB();
    weatherService_->cleanDBSynchronous(true, [ended = std::move(ended)](bool success, const pf::Error&) { ended(success); });
}

void DataStore::cleanupFileSystem() {
    // One sweep for every owner of an atomic write (settings, photos, caches, key-value and
    // configuration files, the keychain's key…), the picture folders among them: a write a kill
    // cut short leaves its temporary file for good, and most owners never look into their folder.
    for (const auto& folder : StoreMaintenance::applicationFolders())
        pf::FileManager::defaultManager().removeStaleTemporaryFiles(folder, true);
    // The sweep above removes only stale temporary files. This pass hands each picture file to a
    // check against the current time, with its path relative to the folder it came from.
    for (const auto& folder : StoreMaintenance::pictureFolders()) {
        for (const auto& relative : StoreMaintenance::filesBelow(folder)) checkAndDeletePathItem(relative, folder);
    }
    // The map service is made for this one call; the store keeps no reference to it.
    std::make_shared<vbase::MapService>()->clearCache();
}

void DataStore::checkAndDeletePathItem(const std::string& relativePath, const std::filesystem::path& basePath) {
    // The time comes from the environment's clock, like the other time checks here, and is read
    // anew for each file.
    StoreMaintenance::checkAndDeletePathItem(relativePath, basePath, pf::Environment::current().clock().now());
}

}  // namespace app
