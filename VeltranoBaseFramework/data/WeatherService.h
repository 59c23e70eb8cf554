#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Notification.h"
#include "platform/foundation/NotificationToken.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace pf {
class Bundle;
class ManagedObjectContext;
class ManagedObjectModel;
class OperationQueue;
class PersistentStoreCoordinator;
class URLSessionDelegate;
}  // namespace pf

namespace vbase {

class Location;

// Posted on the main queue, sender the main-queue context, once per location of every saved
// import, after the import has been merged into that context.
inline constexpr const char* OVMeteoContextDidMergeNotification = "OVMeteoContentDidMergeNotification";
// User-info keys of that notice: the kind of update, and "uid" (the location, a number).
inline constexpr const char* OVMeteoUpdatedTypeKey = "OVMeteoUpdatedTypeKey";
inline constexpr const char* OVMeteoUpdatedTypeFull = "OVMeteoUpdatedTypeFull";
inline constexpr const char* OVMeteoUpdatedTypeObs = "OVMeteoUpdatedTypeObs";

// The weather cache: the object store of downloaded observations and forecasts, the contexts
// through which the service and the screens see it, the import of a feed answer and the
// announcement of every merged import.
//
// Contexts: `parentMoc` (private queue) sits on the store file; `moc` (main queue) is its child
// and the one every reader uses, on the main thread only. Imports run in a short-lived private
// child of `parentMoc`; their saves reach `moc` by merging the did-save notice of `parentMoc`.
//
// Make instances with `sharedManager` or `initWithCustomStorePath`: the service hands itself
// out as a shared pointer (in the store exception and to work that outlives a call).
class WeatherService : public virtual pf::Object, public std::enable_shared_from_this<WeatherService> {
    struct Key {
        explicit Key() = default;
    };

public:
    using ImportCompletion = std::function<void(bool success, const pf::Error& error)>;

    static constexpr const char* kStoreFileName = "CDmeteo4.sqlite";
    static constexpr const char* kErrorDomain = "de.orvenna.WeatherService";
    static constexpr std::int64_t kImportExceptionCode = -9999;
    static constexpr const char* kImportExceptionDescriptionKey = "desc";
    static constexpr const char* kPersistentStoreException = "OVPersistantStoreException";
    static constexpr const char* kPersistentStoreExceptionReason = "Could not create persistant store";
    static constexpr const char* kUIDKey = "uid";
    static constexpr int kDownloadQueueWidth = 2;
    static constexpr int kCustomStoreDownloadQueueWidth = 1;
    static constexpr double kBackgroundDownloadTimeout = 60;

    // The shared instance, made on the first call (also when threads race for it) and kept. One
    // per sandbox, so one per process in the application; a test's fresh sandbox gets its own.
    static WeatherService& sharedManager();
    // An instance over the store file at `storePath` (the full path, no file name is added),
    // with both contexts made at once; throws OVPersistantStoreException when no store can be made.
    static std::shared_ptr<WeatherService> initWithCustomStorePath(const std::filesystem::path& storePath);

    WeatherService(Key, std::optional<std::filesystem::path> customStorePath);
    ~WeatherService() override;
    WeatherService(const WeatherService&) = delete;
    WeatherService& operator=(const WeatherService&) = delete;

    // Held weakly; only one that conforms to WeatherServiceDelegate is asked anything.
    std::shared_ptr<pf::Object> serviceDelegate() const;
    void setServiceDelegate(std::weak_ptr<pf::Object> delegate);

    const pf::Bundle& baseBundle() const;
    // Another bundle replaces both contexts over the same store; the model stays the one loaded.
    // Objects handed out before belong to the old main-queue context.
    void setBundle(const pf::Bundle& bundle);

    std::shared_ptr<const pf::ManagedObjectModel> managedObjectModel();
    // The delegate's folder, else the documents folder (the caches folder when documents are not
    // writable), joined with "CDmeteo4.sqlite"; asked and computed once.
    std::filesystem::path persistentStorePath();
    // Opened on the first call; an unreadable file is deleted and the store made anew, empty.
    // Throws OVPersistantStoreException (user info "service", "url") when that fails too.
    std::shared_ptr<pf::PersistentStoreCoordinator> persistentStoreCoordinator();
    std::shared_ptr<pf::ManagedObjectContext> parentMoc();
    std::shared_ptr<pf::ManagedObjectContext> moc();

    // Parses `data` (a feed answer) into records of `location` and saves them to the file, one
    // import at a time. `completion` (optional) runs once: with the parser's outcome where the
    // parser reports (at once on this thread for a failure, on the queue of `parentMoc` after
    // its save), or on the main queue with NO and the -9999 error when the import raised.
    void parseAndImportWeatherData(const pf::Data& data, std::shared_ptr<const Location> location,
                                   ImportCompletion completion);

    // Runs inside every save of `parentMoc`, on its queue: merges the save into `moc` and then
    // announces it per location (OVMeteoContextDidMergeNotification); a save that leaves only
    // locations 0 announces nothing.
    void contextDidSave(const pf::Notification& notification);

    // Downloads the location's feed of `module` in a background session (identifier
    // "<uid>-<module>") whose download messages go to `delegate` on the main queue. Nothing is
    // recorded as pending; without an address the task fails and the delegate hears so.
    void updateBackgroundWeatherFromServerForLocation(const Location& location, const std::string& module,
                                                      std::shared_ptr<pf::URLSessionDelegate> delegate);

    // "<server><path>/WeatherServiceFeed.php?format=xml&lid=<uid>&mode=<module>" when the
    // delegate conforms to WeatherServiceDelegate and answers both; none otherwise, or for a
    // location without `uid`.
    std::optional<std::string> weatherFeedAddress(const Location& location, const std::string& module) const;

    // Downloads in progress: download keys (texts) and the location numbers of synchronous
    // downloads, guarded by one lock.
    pf::Array pendingDownloads() const;
    std::size_t pendingDownloadsCount() const;
    // Appends `entry` unless the list holds it already, in one critical section, so two callers
    // can never both admit the same download; answers whether it was appended.
    bool admitPendingDownload(const pf::Value& entry);
    // Removes every entry equal to `entry`.
    void removePendingDownload(const pf::Value& entry);
    void removeObjectFromPending(const std::string& key);

    // The queue on which downloads complete and imports start.
    pf::OperationQueue& weatherDownloadQueue() const;

private:
    void makeContexts(bool sharedVariant);
    std::shared_ptr<pf::PersistentStoreCoordinator> openStore();
    std::filesystem::path defaultStoreFolder() const;
    std::shared_ptr<pf::ManagedObjectContext> makeParentContext();
    std::shared_ptr<pf::ManagedObjectContext> makeMainContext(bool sharedVariant);
    std::shared_ptr<pf::ManagedObjectContext> makeImportContext();
    void observeSaves(const std::shared_ptr<pf::ManagedObjectContext>& parent);
    void reportImportException(const std::string& description, const std::function<bool()>& claim,
                               const ImportCompletion& completion) const;
    // Runs on the main queue after the merge: one notice per location.
    void announceMerge(const std::shared_ptr<pf::ManagedObjectContext>& mainContext, const pf::Array& uids,
                       bool full);

    const bool customStore_;
    const pf::Bundle* baseBundle_;
    std::weak_ptr<pf::Object> serviceDelegate_;
    std::shared_ptr<pf::OperationQueue> weatherDownloadQueue_;

    // Guards the lazily made members below; re-entrant because they are made from one another.
    mutable std::recursive_mutex setupMutex_;
    std::shared_ptr<const pf::ManagedObjectModel> mom_;
    std::optional<std::filesystem::path> persistentStorePath_;
    std::shared_ptr<pf::PersistentStoreCoordinator> persistentStoreCoordinator_;
    std::shared_ptr<pf::ManagedObjectContext> parentMoc_;
    std::shared_ptr<pf::ManagedObjectContext> moc_;
    pf::NotificationToken parentSaveToken_;

    // The import lock: one import at a time per service.
    std::recursive_mutex saveMocSync_;

    mutable std::mutex pendingMutex_;
    pf::Array pendingDownloads_;
};

}  // namespace vbase
