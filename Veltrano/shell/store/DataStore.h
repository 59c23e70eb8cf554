#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "VeltranoBaseFramework/data/protocols/AddOnServiceDelegate.h"
#include "VeltranoBaseFramework/data/protocols/OVAlertDescriptorDelegate.h"
#include "VeltranoBaseFramework/data/protocols/OVAlertServiceDelegate.h"
#include "VeltranoBaseFramework/data/protocols/WeatherServiceDelegate.h"
#include "Veltrano/favourites/FavoritesManager.h"
#include "Veltrano/shell/store/PictureLists.h"
#include "Veltrano/shell/store/ServiceAnswers.h"
#include "Veltrano/shell/store/SettingsFile.h"
#include "Veltrano/shell/store/ShellContext.h"
#include "platform/foundation/Notification.h"
#include "platform/foundation/NotificationToken.h"
#include "platform/foundation/UserDefaults.h"

namespace pf {
class SessionUserInfoTransfer;
class Timer;
}  // namespace pf

namespace vbase {
class AddOnService;
class LocationResult;
class SQLiteConnection;
class WeatherService;
}  // namespace vbase

namespace app {

// The application's central store: the current location and the location-based favourite, the
// favourites, the services, the settings file and the defaults with their mirrors. It keeps the
// current location fresh every 300 s while in the foreground, announces every change by a notice,
// and answers the frameworks' services. Main thread only, except the service answers, which the
// services may ask from their queues.
class DataStore : public vbase::WeatherServiceDelegate,
                  public vbase::OVAlertServiceDelegate,
                  public vbase::OVAlertDescriptorDelegate,
                  public vbase::AddOnServiceDelegate,
                  public std::enable_shared_from_this<DataStore> {
    struct Key {
        explicit Key() = default;
    };

public:
    using LocationPtr = std::shared_ptr<vbase::LocationResult>;

    static constexpr double kRefreshInterval = 300;

    // The host registers the context before the first `sharedManager` call.
    static void registerContext(ShellContext context);
    // The sandbox's store: the one started last in it while it lives (the shared one in the
    // application, a test's own in a test), else one made from the registered context, which
    // a later sandbox does not inherit. A notice posted while it starts may call this again on
    // the same thread and gets the store.
    static DataStore& sharedManager();
    static std::shared_ptr<DataStore> sharedPointer();
    // A store of its own, initialised (tests, each in a fresh sandbox).
    static std::shared_ptr<DataStore> create(ShellContext context);
    // The store started last in the current sandbox (the shared one in the application, a
    // test's own in a test) while it lives; none before. The station classes reach it here.
    static std::shared_ptr<DataStore> current();

    DataStore(Key, ShellContext context);
    ~DataStore() override;
    DataStore(const DataStore&) = delete;
    DataStore& operator=(const DataStore&) = delete;

    // ---- Current location and location-based favourite ----
    LocationPtr cityObject() const { return cityObject_; }
    void setCityObject(LocationPtr location);
    LocationPtr smartFavorite() const { return smartFavorite_; }
    void setSmartFavorite(LocationPtr location);
    bool smartFavoriteEnabled();
    void setSmartFavoriteEnabled(bool enabled);
    bool smartFavoriteActive();
    void setSmartFavoriteActive(bool active);
    LocationPtr myLocation() const { return myLocation_; }
    void setMyLocation(LocationPtr location) { myLocation_ = std::move(location); }

    // ---- Favourites, handed to the favourites manager ----
    void addFavorite(const pf::Dictionary& favorite);
    void deleteFavorite(const pf::Dictionary& favorite);
    void deleteFavoriteAtIndex(std::size_t index);
    void moveFavoriteFromIndex(std::size_t from, std::size_t to);
    std::optional<std::size_t> indexOfFavorite(const pf::Dictionary& favorite) const;

    // ---- Weather stations ----
    bool netatmoEnabled() const;
    void setNetatmoEnabled(bool enabled);
    bool isNetatmoLoggedIn() const;
    void logoutNetatmoUser();
    const pf::Array& netatmoStations() const { return netatmoStations_; }
    void setNetatmoStations(std::optional<pf::Array> stations);
    // Replaces the station list without a notice: for a caller that announces the change itself.
    void replaceNetatmoStations(pf::Array stations) { netatmoStations_ = std::move(stations); }

    // ---- Other operations ----
    bool notificationCenterEnabled();
    void setNotificationCenterEnabled(bool enabled);
    void update();
    void notify(const pf::Notification& notification);
    void prepareForBackground();
    void willEnterForeground();

    // ---- Settings file and defaults ----
    void loadSettings();
    void writeSettings();
    bool copyDefaultSettingsToWritablesIfNeeded();
    void configureInitialDefaults();
    void configureSharedDefaults();
    void useFailSafeDefaults();
    static bool isMetric();
    void settingsChanged(const pf::Notification& notification);
    void meteoUpdated(const pf::Notification& notification);
    void externalFavoritesUpdate(const pf::Notification& notification);

    // ---- Service answers ----
    std::optional<std::string> serverForService(const pf::Object& service) override;
    std::optional<std::string> pathForService(const pf::Object& service) override;
    std::optional<std::string> languageForService(const pf::Object& service) override;
    std::optional<pf::Locale> localeForService(const pf::Object& service) override;
    std::optional<std::filesystem::path> storageURLForGUIDs() override;
    std::optional<std::filesystem::path> configURLForService(const pf::Object& service) override;
    pf::Dictionary configForDescriptor(const vbase::OVAlertDescriptor& descriptor) override;

    void downloadStartedForService(const pf::Object& service) override;
    void downloadStartedForService(const pf::Object& service, std::int64_t locationID) override;
    void downloadStartedForService(const pf::Object& service, const pf::Dictionary& userInfo) override;
    void downloadCompleteForService(const pf::Object& service) override;
    void downloadCompleteForService(const pf::Object& service, std::int64_t locationID) override;
    void downloadNotNeededForService(const pf::Object& service) override;
    void downloadNotNeededForService(const pf::Object& service, std::int64_t locationID) override;
    void downloadFailedForService(const pf::Object& service, const pf::Error& error) override;
    void downloadFailedForService(const pf::Object& service, const pf::Error& error, std::int64_t locationID) override;
    void didCompleteDownload(const pf::Object& service, const pf::Value& result) override;

    // ---- Picture lists and maintenance ----
    // {"Descriptors": the ImageList}, pictures oldest first.
    pf::Dictionary availableImagesForCountry(std::int64_t countryId, const std::string& imgType);
    pf::Dictionary imagesForCountry(std::int64_t countryId, const std::string& imgType);
    static std::optional<std::string> regionForCountryId(std::int64_t countryId);
    static void finalizeStatements();
    void loadMyPictureConfig();
    void picupdate(const pf::Notification* notification);
    void loadFeaturedConfig();
    // Takes the mapping database's shared connection again (it may have been replaced meanwhile).
    void dbSetup();
    // `ended`, when given, hears whether the weather store's clean-up ran once it is over: that
    // clean-up waits on the download session's answer and runs on the store's own queue.
    void cleanupDatabase(std::function<void(bool cleaned)> ended = {});
    static void cleanupFileSystem();
    static void checkAndDeletePathItem(const std::string& relativePath, const std::filesystem::path& basePath);

    // ---- State ----
    FavoritesManager& favoritesManager() const { return *favoritesManager_; }
    vbase::WeatherService* weatherService() const { return weatherService_; }
    std::shared_ptr<vbase::AddOnService> addonService() const { return addonService_; }
    const std::optional<pf::Dictionary>& settings() const { return settings_; }
    // The settings file's entries in memory, for screens that update one; written with the file.
    std::optional<pf::Dictionary>& mutableSettings() { return settings_; }
    const std::filesystem::path& writablePath() const { return writablePath_; }
    const pf::Dictionary& featuredConfig() const { return featuredConfig_; }
    pf::UserDefaults& defaults() const { return *defaults_; }
    pf::UserDefaults* sharedDefaults() const { return sharedDefaults_; }
    std::shared_ptr<pf::Timer> timer() const { return timer_; }
    std::shared_ptr<pf::SessionUserInfoTransfer> complicationTransferInfo() const { return complicationTransferInfo_; }
    bool shouldReLoad() const { return shouldReLoad_; }
    void setShouldReLoad(bool reload) { shouldReLoad_ = reload; }
    const ShellContext& context() const { return context_; }

private:
    void init();
    using Handler = std::function<void(DataStore&, const pf::Notification&)>;
    void observe(const char* name, const void* sender, Handler handler);
    void observe(const char* name, const void* sender, void (DataStore::*method)(const pf::Notification&));
    void startTimer();
    void readSettings();
    void adoptSuiteLocation();
    void mirrorLocationToSuite();
    void mirrorLocationToWatch(const pf::Dictionary& location);
    void applyTimeZone(const vbase::LocationResult& location);
    void fallBackToFirstFavorite(bool orDefault);
    bool locationServicesEnabled() const;
    void setNetworkActivity(bool visible) const;
    void post(const char* name);

    ShellContext context_;
    ServiceAnswers answers_;
    PictureLists pictures_;
    std::shared_ptr<FavoritesManager> favoritesManager_;
    vbase::WeatherService* weatherService_ = nullptr;
    std::shared_ptr<vbase::AddOnService> addonService_;
    vbase::SQLiteConnection* db_ = nullptr;
    pf::UserDefaults* defaults_ = nullptr;
    pf::UserDefaults* sharedDefaults_ = nullptr;
    std::optional<SettingsFile> settingsFile_;
    std::optional<pf::Dictionary> settings_;
    std::filesystem::path writablePath_;
    pf::Dictionary featuredConfig_;
    LocationPtr cityObject_;
    LocationPtr smartFavorite_;
    LocationPtr myLocation_;
    pf::Array netatmoStations_;
    std::shared_ptr<pf::Timer> timer_;
    std::shared_ptr<pf::SessionUserInfoTransfer> complicationTransferInfo_;
    bool shouldReLoad_ = false;
    // The three diagnostic values last written by smartFavoriteEnabled.
    std::optional<std::tuple<bool, bool, bool>> loggedSmartValues_;
    std::vector<pf::NotificationToken> observers_;
};

}  // namespace app
