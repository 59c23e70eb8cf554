#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/weather/WeatherDownloadLedger.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreReader.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Notification.h"
#include "platform/foundation/NotificationToken.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/net/HTTPURLResponse.h"

namespace pf {
class Bundle;
class ManagedObjectContext;
class ManagedObjectModel;
class OperationQueue;
class PersistentStoreCoordinator;
class URLSession;
class URLSessionDelegate;
class URLSessionTask;
}  // namespace pf

namespace vbase {

class Location;
class OVTimeRange;
class WSDay;
class WSHour;
class WSObs;
class WSRange;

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
// Downloads are data tasks of an ephemeral session (4 connections per host, 20 s, no cached
// answers) whose completions run on the download queue, two at a time; a download stays pending
// until its import has reported. Queries answer at once from `moc` and decide by the staleness
// tests whether a download is due. Completions run on the main queue, the two refusals of a
// download at once on the caller's thread; none is ever called with one of the service's locks held.
//
// Make instances with `sharedManager` or `initWithCustomStorePath`: the service hands itself
// out as a shared pointer (in the store exception and to work that outlives a call).
class WeatherService : public virtual pf::Object, public std::enable_shared_from_this<WeatherService> {
    struct Key {
        explicit Key() = default;
    };

public:
    using ImportCompletion = std::function<void(bool success, const pf::Error& error)>;
    using Completion = ImportCompletion;
    using DaysCompletion = std::function<void(const std::vector<std::shared_ptr<WSDay>>& days)>;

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

    // The feed's "mode": the current observation, or the full forecast with it.
    static constexpr const char* kModuleObservation = "observation";
    static constexpr const char* kModulePremium = "premium";
    static constexpr const char* kLocationIDUnknownDomain = "OVLocationIDUnknown";
    static constexpr std::int64_t kLocationIDUnknownCode = -9999;
    static constexpr const char* kDownloadPendingDomain = "OVDownloadPending";
    static constexpr std::int64_t kDownloadPendingCode = -9998;
    static constexpr std::int64_t kCleanupRefusedCode = -9999;
    static constexpr const char* kDownloadsPendingText = "downloadqueue not empty";
    static constexpr const char* kOperationsPendingText = "operationqueue not empty";
    static constexpr const char* kNilLocationException = "NilLocationException";
    static constexpr const char* kNilLocationDaysReason = "passed location was nil";
    static constexpr const char* kNilLocationReason = "passed exception was nil";
    static constexpr int kMaximumConnectionsPerHost = 4;
    static constexpr double kDownloadTimeout = 20;
    // No automatic download while the last answer is younger than this.
    static constexpr double kForecastRetryInterval = 30;
    static constexpr double kObservationRetryInterval = 60;
    // Stored module days that have expired are fetched again only this long after the module's last answer.
    static constexpr double kModuleDayRetryInterval = 60;
    // The standalone feed server of development (tools/feed-server --port 8080).
    static constexpr const char* kDevelopmentFeedServer = "http://127.0.0.1:8080/veltrano";
    // Fetch limits of the queries and tests.
    static constexpr std::size_t kLastObsLimit = 5;
    static constexpr std::size_t kObsTestLimit = 10;
    static constexpr std::size_t kDayLimit = 16;
    static constexpr std::size_t kModuleDayLimit = 15;
    static constexpr std::size_t kHourLimit = 360;
    static constexpr std::size_t kIntervalLimit = 15;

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

    // Whether a downloaded answer goes to the import: one that came (no transport error) with a
    // body, not empty, and an HTTP status below 400. An answer refused for its status or its
    // emptiness gets a log line naming `download`; a transport error is the caller's to tell.
    static bool isImportableAnswer(const std::string& download, const pf::Data& body,
                                   const std::optional<pf::HTTPURLResponse>& response, const pf::Error& error);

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

    // ---- Downloads ----------------------------------------------------------------------

    // Starts the forced download of `module` ("observation" or "premium") for `location`,
    // skipping the staleness tests. Answers whether a download was started. Refusals call
    // `completion` at once on this thread: a location without `uid` with OVLocationIDUnknown
    // -9999, a download of the same module and location in progress with OVDownloadPending -9998.
    // Otherwise `completion` runs later on the main queue: with the import's outcome, or with NO
    // and the transport error (none for an HTTP status of 400 or more or an empty body).
    bool updateWeatherFromServerForLocation(std::shared_ptr<const Location> location, const std::string& module,
                                            Completion completion);
    // Module "premium".
    bool updateWeatherFromServerForLocation(std::shared_ptr<const Location> location, Completion completion);
    bool updateWeatherFromServerForLocation(std::shared_ptr<const Location> location);
    // Module "observation"; a refusal goes unseen.
    bool updateObsWeatherFromServerForLocation(std::shared_ptr<const Location> location);

    // Whether the location's forecast (module none: "premium") should be fetched: not while its
    // download is in progress or answered less than 30 s ago; then when the newest stored day
    // from today 00:00 UTC to the day after tomorrow has expired, has no expiry or is missing.
    bool isUpdateNeededForLocation(const Location& location, const std::optional<std::string>& module);
    // The same for the observation, 60 s, over the 10 newest stored observations.
    bool isObsUpdateNeededForLocation(const Location& location);

    // Downloads the forecast and imports it into the main-queue context while the caller (the
    // main thread) waits; answers NO only when a synchronous download of the location is in
    // progress. The location stays pending by its number until a full update of it is merged.
    bool syncUpdateWeatherFromServerForLocation(std::shared_ptr<const Location> location);

    // Downloads in progress: download keys (texts) and the location numbers of synchronous downloads.
    pf::Array pendingDownloads() const;
    std::size_t pendingDownloadsCount() const;
    // Always 0: an import counts as pending until it has reported.
    std::size_t pendingParseCount() const { return 0; }
    // Appends `entry` unless the list holds it already, in one critical section, so two callers
    // can never both admit the same download; answers whether it was appended.
    bool admitPendingDownload(const pf::Value& entry);
    // Removes every entry equal to `entry`.
    void removePendingDownload(const pf::Value& entry);
    void removeObjectFromPending(const std::string& key);
    // When the answer to the latest download of `key` ("premium-1234") arrived.
    std::optional<pf::Date> latestDownloadDate(const std::string& key) const;

    // Makes the download session when there is none (after prepareForBackground).
    void prepareDownloadSessionIfNeeded();
    bool hasDownloadSession() const;
    // Sessions dropped for the background whose downloads are still running.
    std::size_t retiredSessionCount() const;
    // Seconds a download may take (20 unless set); applies to downloads started afterwards.
    double downloadTimeout() const;
    void setDownloadTimeout(double seconds);
    // Server and path of the synchronous download when the delegate cannot answer them.
    std::string developmentFeedServer() const;
    void setDevelopmentFeedServer(std::string serverAndPath);

    // The queue on which downloads complete and imports start.
    pf::OperationQueue& weatherDownloadQueue() const;

    // ---- Queries (main thread, main-queue context) ------------------------------------------
    // A null location, or one without `uid`, throws NilLocationException.

    // The 5 newest stored observations. With `obsOnly` NO: as weatherLastObsForLocation(location).
    // Otherwise a download of the observation starts when `autoupdate`, none is in progress and
    // none is stored or the stored ones have expired; else the delegate hears that none is needed.
    std::vector<std::shared_ptr<WSObs>> weatherLastObsForLocation(std::shared_ptr<const Location> location,
                                                                  bool obsOnly, bool autoupdate);
    std::vector<std::shared_ptr<WSObs>> weatherLastObsForLocation(std::shared_ptr<const Location> location,
                                                                  bool obsOnly);
    // The 5 newest observations; the forecast's staleness test decides on a forecast download.
    std::vector<std::shared_ptr<WSObs>> weatherLastObsForLocation(std::shared_ptr<const Location> location);
    // The days of the newest import in `range`, earliest first; no download decision, no check.
    std::vector<std::shared_ptr<WSDay>> daysFromCoreDataForRange(const OVTimeRange& range,
                                                                 std::shared_ptr<const Location> location);
    // The same, starting a forecast download when the staleness test asks for one.
    std::vector<std::shared_ptr<WSDay>> weatherDataDaysForRange(const OVTimeRange& range,
                                                                std::shared_ptr<const Location> location);
    // The hours of the newest import (at most 360), earliest first; never downloads. Empty
    // during a clean-up or for a range that is not valid.
    std::vector<std::shared_ptr<WSHour>> weatherDataHoursForRange(const OVTimeRange& range,
                                                                  std::shared_ptr<const Location> location);
    // Of those hours, the first ending after the range's start with the highest `key` (a
    // missing or infinite value counts as 0), as walking them would find it; null when there is
    // none. Read and tested for staleness as the hours are, but only that hour is read whole.
    std::shared_ptr<WSHour> weatherDataTopHourForRange(const OVTimeRange& range, std::shared_ptr<const Location> location,
                                                       const std::string& key);
    // The stored intervals (at most 15), earliest first; never downloads; empty as for hours.
    std::vector<std::shared_ptr<WSRange>> weatherDataIntervalForRange(const OVTimeRange& range,
                                                                      std::shared_ptr<const Location> location);
    // The days of the newest import (at most 15), downloading `module` when they have expired
    // (not within 60 s of its last answer) or, when there are none, when the forecast test says so.
    std::vector<std::shared_ptr<WSDay>> weatherDataDaysForRange(const OVTimeRange& range,
                                                                std::shared_ptr<const Location> location,
                                                                const std::string& module);
    // Hands the stored days to `completion` at once and, after a download it starts, once more.
    void weatherDataDaysForRange(const OVTimeRange& range, std::shared_ptr<const Location> location,
                                 const std::string& module, DaysCompletion completion);

    // ---- Clean-up and background -----------------------------------------------------------

    // cleanDBSynchronous(true) with a completion that does nothing.
    void cleanDB();
    // Removes days before today and hours, observations and intervals before yesterday (UTC).
    // Refused with NO and a -9999 error while downloads or imports are pending ("downloadqueue
    // not empty", which also empties the pending list) or a clean-up runs ("operationqueue not
    // empty"). Without a session (after prepareForBackground) it runs at once, and `synchronous`
    // makes the caller wait for it; otherwise the session's answer about its tasks comes first.
    // `completion` runs once: on the download queue for a refusal, else on the parent context's
    // queue, with YES and the save's error. A clean-up that raises (a store that cannot be opened,
    // records that cannot be read) reports NO without an error, on the thread that found it.
    void cleanDBSynchronous(bool synchronous, Completion completion);
    // The clean-up itself, on the parent context's queue; it reports as above.
    void cleanupBlockContentWithCompletionHandler(Completion completion);
    // Lets running downloads finish and drops the session, cancels queued completions and
    // empties the pending list.
    void prepareForBackground();
    // Set while a clean-up runs; hour, interval and module-day queries answer nothing meanwhile.
    bool isParentReloading() const { return parentSaving_.load(); }

private:
    // Downloads.
    void startDownload(std::shared_ptr<const Location> location, std::int64_t uid, const std::string& module,
                       Completion completion);
    void downloadDidComplete(const std::string& key, const std::shared_ptr<const Location>& location,
                             const Completion& completion, const pf::Data& data,
                             const std::optional<pf::HTTPURLResponse>& response, const pf::Error& error);
    void announceDownloadStart(std::int64_t uid) const;
    std::shared_ptr<pf::URLSession> downloadSession();
    // Notes a task of the download session as open, so the session outlives it when dropped.
    void noteOpenTask(const std::shared_ptr<pf::URLSessionTask>& task);
    // Lets go of the dropped sessions none of whose tasks is still open.
    void releaseFinishedSessions();
    bool downloadedRecently(const std::string& key, double seconds) const;
    // The observation of `uid` is being downloaded or was answered less than 60 s ago.
    bool isObsDownloadHeldBack(std::int64_t uid) const;
    // None of `stored` (just fetched, newest first) is still valid, or none is stored.
    bool haveStoredObsExpired(const std::vector<std::shared_ptr<WSObs>>& stored);

    // Queries.
    WeatherStoreReader reader();
    void tellDownloadNotNeeded(std::int64_t uid) const;
    // The stored day that decides whether a forecast download is due, read again only once
    // anything a fetch of the main context sees has changed, or the day changed.
    std::shared_ptr<WSDay> newestDayDecidingDownload(const Number& uid);
    void downloadModuleDaysIfDue(const std::vector<std::shared_ptr<WSDay>>& days, const Location& location,
                                 const std::string& module, const std::function<void()>& download);

    // Clean-up.
    void cleanupAfterTasks(std::size_t queuedOperations, bool anyDataTask, Completion completion);
    void runCleanup(bool synchronous, Completion completion);
    void cleanStore(pf::ManagedObjectContext& parent, const Completion& completion);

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

    WeatherDownloadLedger ledger_;

    // The newest day of each location as last read, with what it was read under.
    struct HeldNewestDay {
        const pf::ManagedObjectContext* context = nullptr;
        std::uint64_t generation = 0;
        double windowStart = 0;
        std::shared_ptr<WSDay> day;
    };
    std::mutex heldDaysMutex_;
    std::map<std::int64_t, HeldNewestDay> heldNewestDays_;

    // Guards the download session and the download settings.
    mutable std::mutex sessionMutex_;
    std::shared_ptr<pf::URLSession> downloadSession_;
    // Downloads started in `downloadSession_` that may not have ended yet.
    std::vector<std::weak_ptr<pf::URLSessionTask>> openTasks_;
    // Sessions dropped for the background, kept while their running downloads end.
    struct RetiredSession {
        std::shared_ptr<pf::URLSession> session;
        std::vector<std::weak_ptr<pf::URLSessionTask>> tasks;
    };
    std::vector<RetiredSession> retiredSessions_;
    double downloadTimeout_ = kDownloadTimeout;
    std::string developmentFeedServer_ = kDevelopmentFeedServer;

    std::atomic<bool> parentSaving_{false};
};

}  // namespace vbase
