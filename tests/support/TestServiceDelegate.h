#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <vector>

#include "VeltranoBaseFramework/data/protocols/AddOnServiceDelegate.h"
#include "VeltranoBaseFramework/data/protocols/GeoServiceDelegate.h"
#include "VeltranoBaseFramework/data/protocols/MapServiceDelegate.h"
#include "VeltranoBaseFramework/data/protocols/OVAlertServiceDelegate.h"
#include "VeltranoBaseFramework/data/protocols/WeatherServiceDelegate.h"

namespace testsupport {

// A host for service tests: it answers the host questions as the application's central store
// does and records every message it receives, with its arguments and thread.
//
// Server: the one given at construction (the fixture server's base URL). Path: as the
// application answers it, by the asking object's class name (namespaces aside): "/service" for
// an OVAlertService and an OVAlertInfoProxy, "/" for an OVLocationIDService, else the path given
// at construction ("/veltrano"). Either can be changed per service class, matched by the asking
// object's dynamic type (setServerFor<AddOnService>(contentServer)). Of the optional questions
// it answers, at first,
// what the central store answers: the preferred localisation, the current locale, the documents
// folder's "AlertConfig.plist" and the caches folder's "guidstore.plist", read from the
// environment at construction. Other answers are set through setAnswers; a question whose
// answer is none counts as not implemented and is not recorded.
class TestServiceDelegate : public vbase::GeoServiceDelegate,
                            public vbase::OVAlertServiceDelegate,
                            public vbase::AddOnServiceDelegate,
                            public vbase::MapServiceDelegate,
                            public vbase::WeatherServiceDelegate {
public:
    struct Message {
        std::string name;                       // the message's name, e.g. "downloadStartedForService:locationID:"
        const pf::Object* service = nullptr;    // the asking service, for identity only; null when not passed
        pf::Array arguments;                    // the further arguments, in order (not the error)
        pf::Error error;                        // the error passed, if any
        std::shared_ptr<const void> descriptor; // the tile descriptor passed, if any
        std::thread::id thread;
    };

    struct Answers {
        std::optional<std::string> language;
        std::optional<pf::Locale> locale;
        std::optional<std::string> version;
        std::optional<std::string> gribVersion;
        std::optional<std::string> productID;
        std::optional<std::string> menuServer;
        std::optional<std::filesystem::path> configURL;
        std::optional<std::filesystem::path> storageURLForGUIDs;
        std::optional<std::filesystem::path> persistentStorePath;
        std::optional<std::filesystem::path> menuConfigCache;
        std::optional<std::filesystem::path> menuCache;
        std::optional<std::filesystem::path> productionCache;
        std::optional<std::filesystem::path> gribMenuCache;
        std::optional<std::filesystem::path> gribMenuConfigCache;
        std::optional<bool> tileVisible;
        std::optional<double> backgroundTimeRemaining;
    };

    // Posted, as the central store does, when the weather service starts a full update (the
    // service's user info, this delegate as sender).
    static constexpr const char* kWeatherServiceDidStartDownloading = "OVWeatherServiceDidStartDownloading";

    explicit TestServiceDelegate(std::string server, std::string path = "/veltrano");

    // None answers nothing.
    template <class Service>
    void setServerFor(std::optional<std::string> server) {
        setAnswerFor(servers_, typeid(Service), std::move(server));
    }
    template <class Service>
    void setPathFor(std::optional<std::string> path) {
        setAnswerFor(paths_, typeid(Service), std::move(path));
    }

    Answers answers() const;
    void setAnswers(Answers answers);

    std::vector<Message> messages() const;
    std::vector<std::string> names() const;
    std::size_t count(std::string_view name) const;
    void clear();

    // OVServiceDelegate and WeatherServiceDelegate
    std::optional<std::string> serverForService(const pf::Object& service) override;
    std::optional<std::string> pathForService(const pf::Object& service) override;
    void downloadStartedForService(const pf::Object& service) override;
    void downloadCompleteForService(const pf::Object& service) override;
    void downloadNotNeededForService(const pf::Object& service) override;
    void downloadFailedForService(const pf::Object& service, const pf::Error& error) override;
    std::optional<std::string> languageForService(const pf::Object& service) override;
    std::optional<pf::Locale> localeForService(const pf::Object& service) override;
    std::optional<std::string> versionForService(const pf::Object& service) override;
    std::optional<std::string> versionForGribService(const pf::Object& service) override;
    std::optional<std::string> productIDForService(const pf::Object& service) override;

    // GeoServiceDelegate
    void searchReceivedForService(const pf::Object& service, const pf::Dictionary& result) override;

    // OVAlertServiceDelegate
    std::optional<std::filesystem::path> configURLForService(const pf::Object& service) override;

    // AddOnServiceDelegate
    std::optional<std::filesystem::path> storageURLForGUIDs() override;
    void didCompleteDownload(const pf::Object& service, const pf::Value& result) override;

    // MapServiceDelegate
    void didFinishDownloadWithResult(const pf::Object& service, const pf::Array& groups) override;
    std::optional<std::string> serverForMenuOfService(const pf::Object& service) override;
    void didFinishGribMenuDownloadWithResult(const pf::Object& service, const pf::Array& entries) override;
    void didFinishGribProductionDownloadWithResult(const pf::Object& service, const pf::Value& result,
                                                   const std::string& parameter, std::int32_t pressureLevel) override;
    void didFinishProductionDownloadWithResult(const pf::Object& service, const pf::Array& frameTimes,
                                               const std::string& parameter) override;
    void didFinishProductionDownloadWithDicts(const pf::Object& service, const pf::Array& frames,
                                              const std::string& parameter) override;
    void didLoadImageForImageDescriptor(const std::shared_ptr<vbase::KEImageDescriptor>& descriptor) override;
    void didFailLoadForImageDescriptor(const pf::Object& service,
                                       const std::shared_ptr<vbase::KEImageDescriptor>& descriptor) override;
    std::optional<bool> isTileVisible(const pf::Object& service,
                                      const std::shared_ptr<vbase::KEImageDescriptor>& descriptor) override;
    std::optional<std::filesystem::path> urlForMenuConfigCacheOfService(const pf::Object& service) override;
    std::optional<std::filesystem::path> urlForMenuCacheOfService(const pf::Object& service) override;
    std::optional<std::filesystem::path> urlForProductionCacheOfService(const pf::Object& service) override;
    std::optional<std::filesystem::path> urlForGribMenuCacheOfService(const pf::Object& service) override;
    std::optional<std::filesystem::path> urlForGribMenuConfigCacheOfService(const pf::Object& service) override;
    std::optional<double> backgroundTimeRemaining() override;

    // WeatherServiceDelegate
    std::optional<std::filesystem::path> persistentStorePathForService(const pf::Object& service) override;
    void downloadStartedForService(const pf::Object& service, std::int64_t locationID) override;
    void downloadStartedForService(const pf::Object& service, const pf::Dictionary& userInfo) override;
    void downloadCompleteForService(const pf::Object& service, std::int64_t locationID) override;
    void downloadNotNeededForService(const pf::Object& service, std::int64_t locationID) override;
    void downloadFailedForService(const pf::Object& service, const pf::Error& error, std::int64_t locationID) override;

private:
    using AnswerMap = std::map<std::type_index, std::optional<std::string>>;

    void setAnswerFor(AnswerMap& map, std::type_index serviceClass, std::optional<std::string> answer);
    // The answer set for the service's class, if any.
    std::optional<std::optional<std::string>> answerFor(const AnswerMap& map, const pf::Object& service) const;
    void record(Message message);
    void record(std::string name, const pf::Object* service, pf::Array arguments = {});
    // Records the question when the answer says it is implemented, and passes the answer on.
    template <class T>
    std::optional<T> answered(std::string name, const pf::Object* service, std::optional<T> Answers::*member);

    mutable std::mutex mutex_;
    std::string server_;
    std::string path_;
    AnswerMap servers_;
    AnswerMap paths_;
    Answers answers_;
    std::vector<Message> messages_;
};

}  // namespace testsupport
