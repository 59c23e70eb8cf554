/*
 * Downloads weather feeds for locations, imports them into a store on disk and answers queries
 * from it, fetching again when stored records have expired. An answer goes from the download
 * session to the parser, which saves a fresh import context into the private parent context; the
 * parent's save is then merged into the main context that the queries read. A ledger of pending
 * entries and answer times keeps a download from running twice at once. setupMutex_ guards the
 * store and contexts, sessionMutex_ the sessions. Instances must be owned by a shared_ptr, because
 * callbacks hold them weakly.
 */
#include "VeltranoBaseFramework/data/weather/WeatherService.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <iterator>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "VeltranoBaseFramework/data/weather/BackgroundSessionRelay.h"
#include "VeltranoBaseFramework/data/weather/ImportExceptionError.h"
#include "VeltranoBaseFramework/data/location/Location.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/records/WSRange.h"
#include "VeltranoBaseFramework/data/extensions/VeltranoBase.h"
#include "VeltranoBaseFramework/data/protocols/WeakDelegate.h"
#include "VeltranoBaseFramework/data/records/WeatherKeys.h"
#include "VeltranoBaseFramework/data/weather/WeatherModuleServiceParser.h"
#include "VeltranoBaseFramework/data/protocols/WeatherServiceDelegate.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/URL.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLSession.h"
#include "platform/net/URLSessionConfiguration.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreOptions.h"

namespace vbase {

namespace {

namespace fs = std::filesystem;
using Context = pf::ManagedObjectContext;

// The location number of a saved record; none when it has none.
std::optional<std::int64_t> uidOf(const pf::Value& value) {
    const auto object = value.objectAs<pf::ManagedObject>();
    // The entity is asked for the attribute before the value is read, so a record of a kind that
    // has no location number counts as having none.
    if (!object || !object->entity().attributeIndex(WeatherKeys::uid)) return std::nullopt;
    return object->integerValue(WeatherKeys::uid);
}

// The result refers either into userInfo or to one shared empty array, so it must not be kept
// longer than the notification. A missing key and a value that is not an array both give the empty
// array, which lets callers loop without a test.
const pf::Array& objectsUnder(const pf::Dictionary& userInfo, const char* key) {
    static const pf::Array none;
    const pf::Value* found = pf::find(userInfo, key);
    const pf::Array* objects = found ? found->array() : nullptr;
    return objects ? *objects : none;
}

// Whether the save announces anything: the location of any one inserted record, else of any
// one updated record, is not 0.
std::int64_t markerOf(const pf::Array& inserted, const pf::Array& updated) {
    // A record without a number counts as 0. A first insert for location 5 gives 5; a first insert
    // with 0 and a first update for 7 give 7; a save that only deletes gives 0, so contextDidSave
    // merges it but announces nothing.
    const std::int64_t marker = inserted.empty() ? 0 : uidOf(inserted.front()).value_or(0);
    if (marker != 0 || updated.empty()) return marker;
    return uidOf(updated.front()).value_or(0);
}

// Adds to the set it is given, so one set can take both the updated and the inserted records, and
// forty records of one location leave a single entry. Records without a number are passed over.
void collectUIDs(const pf::Array& objects, std::set<std::int64_t>& uids) {
    for (const pf::Value& value : objects) {
        if (const auto uid = uidOf(value)) uids.insert(*uid);
    }
}

}  // namespace

// Keeps one service per sandbox root, so a changed root gets its own instance and store. The lock
// covers the lookup and the construction, otherwise two threads could each build one. Entries are
// not taken out of the map, which keeps the returned reference valid. The contexts are made on
// first use by parentMoc() and moc().
WeatherService& WeatherService::sharedManager() {
    static std::mutex mutex;
    static std::map<fs::path, std::shared_ptr<WeatherService>> instances;
    const fs::path sandbox = pf::Environment::current().sandboxRoot();
    std::lock_guard lock(mutex);
    std::shared_ptr<WeatherService>& instance = instances[sandbox];
    if (!instance) instance = std::make_shared<WeatherService>(Key{}, std::nullopt);
    return *instance;
}

// Makes both contexts at once instead of on first use. makeContexts has to come after make_shared:
// it subscribes through weak_from_this, which is still empty inside the constructor, so no save
// would be heard. A store that can be neither opened nor made raises out of this call.
std::shared_ptr<WeatherService> WeatherService::initWithCustomStorePath(const fs::path& storePath) {
    auto service = std::make_shared<WeatherService>(Key{}, storePath);
    service->makeContexts(false);
    return service;
}

// Prepares the model and the download session but opens no store. Opening may raise, and that
// exception carries shared_from_this, which needs the finished object. The session delivers its
// answers on weatherDownloadQueue_, so the queue must exist before the session is made.
WeatherService::WeatherService(Key, std::optional<fs::path> customStorePath)
    : customStore_(customStorePath.has_value()),
      baseBundle_(&pf::Bundle::forDeliverable(VeltranoBase::kDeliverable)),
      weatherDownloadQueue_(pf::OperationQueue::create("de.orvenna.WeatherService.download")),
      persistentStorePath_(std::move(customStorePath)) {
    weatherDownloadQueue_->setMaxConcurrentOperationCount(customStore_ ? kCustomStoreDownloadQueueWidth
                                                                       : kDownloadQueueWidth);
    managedObjectModel();
    prepareDownloadSessionIfNeeded();
}

WeatherService::~WeatherService() = default;

// Answers null once the delegate is gone, since the service does not keep it alive.
std::shared_ptr<pf::Object> WeatherService::serviceDelegate() const {
    std::lock_guard lock(setupMutex_);
    return serviceDelegate_.lock();
}

// A delegate that is to choose the store folder must be set before the path is first asked for;
// persistentStorePath() keeps its first answer, and a later delegate does not move the store.
void WeatherService::setServiceDelegate(std::weak_ptr<pf::Object> delegate) {
    std::lock_guard lock(setupMutex_);
    serviceDelegate_ = std::move(delegate);
}

const pf::Bundle& WeatherService::baseBundle() const {
    std::lock_guard lock(setupMutex_);
    return *baseBundle_;
}

// Bundles are compared by address and only the address is kept, so the bundle must outlive its use
// here. A different bundle replaces both contexts while the open store stays. Records fetched
// earlier still belong to the former main context.
void WeatherService::setBundle(const pf::Bundle& bundle) {
    std::lock_guard lock(setupMutex_);
    if (&bundle == baseBundle_) return;
    baseBundle_ = &bundle;
    makeContexts(false);
}

// The model is declared in code rather than read from the bundle, so every bundle gives the same one.
std::shared_ptr<const pf::ManagedObjectModel> WeatherService::managedObjectModel() {
    // Opening the store reaches this line with setupMutex_ already held by
    // persistentStoreCoordinator(), so the mutex must be one its own thread can take again. The
    // same holds for the other setup methods that call each other.
    std::lock_guard lock(setupMutex_);
    if (!mom_) mom_ = WeatherStoreModel::create();
    return mom_;
}

// Decides the path once and keeps it: a custom path first, then the delegate's folder, then the
// default folder. A folder that cannot be created is only logged here; the path is still used, and
// openStore() deals with the consequence. The delegate is called with setupMutex_ held.
fs::path WeatherService::persistentStorePath() {
    std::lock_guard lock(setupMutex_);
    if (persistentStorePath_) return *persistentStorePath_;
    const auto delegate = delegateAs<WeatherServiceDelegate>(serviceDelegate_);
    std::optional<fs::path> folder = delegate ? delegate->persistentStorePathForService(*this) : std::nullopt;
    if (folder) {
        // The delegate names the folder; we make it rather than fail on a folder not there yet.
        if (pf::Error error = pf::FileManager::defaultManager().createDirectory(*folder))
            pf::Log::write("weather store folder " + folder->string() + ": " + error.localizedDescription());
    } else {
        folder = defaultStoreFolder();
    }
    persistentStorePath_ = *folder / kStoreFileName;
    return *persistentStorePath_;
}

// Prefers the documents directory and falls back to the caches directory where documents cannot be
// written.
fs::path WeatherService::defaultStoreFolder() const {
    const pf::FileManager& files = pf::FileManager::defaultManager();
    const fs::path documents = files.documentsDirectory();
    if (files.isWritableFile(documents)) return documents;
    return files.cachesDirectory();
}

// The member is set only after openStore() has returned. If that raises, it stays empty and the
// next call tries to open the store again.
std::shared_ptr<pf::PersistentStoreCoordinator> WeatherService::persistentStoreCoordinator() {
    std::lock_guard lock(setupMutex_);
    if (!persistentStoreCoordinator_) persistentStoreCoordinator_ = openStore();
    return persistentStoreCoordinator_;
}

// Tries the existing file first and, if that fails, deletes it and starts with an empty one. Both
// calls for the path and the model take setupMutex_ again under the caller's lock.
std::shared_ptr<pf::PersistentStoreCoordinator> WeatherService::openStore() {
    const fs::path path = persistentStorePath();
    auto coordinator = std::make_shared<pf::PersistentStoreCoordinator>(managedObjectModel());
    const pf::Error opened = coordinator->addSQLiteStore(path, pf::StoreOptions{{{"journal_mode", "DELETE"}}});
    if (!opened) return coordinator;

    // A cache that cannot be read is worth nothing: start again with an empty store.
    pf::Log::notice("weather store " + path.string() + " cannot be opened (" + opened.localizedDescription() +
                    "), making it anew: the weather kept in it is lost");
    const pf::Error removed = coordinator->destroySQLiteStore(path);
    if (!removed) {
        // The second attempt gets a new coordinator, so nothing from the failed opening is carried
        // into it.
        coordinator = std::make_shared<pf::PersistentStoreCoordinator>(managedObjectModel());
        const pf::Error reopened = coordinator->addSQLiteStore(path);
        if (!reopened) return coordinator;
        pf::Log::notice("weather store " + path.string() + " cannot be made: " + reopened.localizedDescription());
    } else {
        pf::Log::notice("weather store " + path.string() + " cannot be removed: " + removed.localizedDescription());
    }
    // Reached when the old file could not be removed or the empty store could not be made. The
    // reason is in the log; the exception itself names the service and the file's URL.
    // runCleanup() turns it into a failed clean-up.
    throw pf::Exception(kPersistentStoreException, kPersistentStoreExceptionReason,
                        {{"service", pf::Value(shared_from_this())},
                         {"url", pf::Value(pf::URL::fileURL(path).absoluteString())}});
}

// The context is observed as soon as it is made, because the merge into the main context and the
// notifications hang on its did-save notice. Without that, imports would reach the store
// unannounced.
std::shared_ptr<Context> WeatherService::parentMoc() {
    std::lock_guard lock(setupMutex_);
    if (!parentMoc_) {
        parentMoc_ = makeParentContext();
        observeSaves(parentMoc_);
    }
    return parentMoc_;
}

// Creating the main context also creates its parent, and with it opens the store, so the first
// call may raise. The policy chosen here is the shared one, which reports conflicts as errors.
std::shared_ptr<Context> WeatherService::moc() {
    std::lock_guard lock(setupMutex_);
    if (!moc_) moc_ = makeMainContext(true);
    return moc_;
}

// Both contexts at once, the main one letting stored values win over its own changes. The new
// parent is observed too, so such instances merge and announce their imports like the shared one.
void WeatherService::makeContexts(bool sharedVariant) {
    std::lock_guard lock(setupMutex_);
    // The parent has to be replaced before the main context is made: makeMainContext() asks
    // parentMoc() for its parent and would otherwise attach the new context to the old one.
    parentMoc_ = makeParentContext();
    observeSaves(parentMoc_);
    moc_ = makeMainContext(sharedVariant);
}

// This is the one context tied directly to the store; the main and import contexts are its
// children, so their saves get to disk only when this one saves. On a conflict its own changed
// properties win over the stored ones.
std::shared_ptr<Context> WeatherService::makeParentContext() {
    auto context = Context::create(Context::ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(persistentStoreCoordinator());
    context->setMergePolicy(pf::MergePolicy::MergeByPropertyObjectTrump);
    return context;
}

// The policy decides what a conflicting save of the main context does: under the shared variant it
// fails with an error, otherwise the stored properties win and the save goes on.
std::shared_ptr<Context> WeatherService::makeMainContext(bool sharedVariant) {
    auto context = Context::create(Context::ConcurrencyType::MainQueue);
    context->setParentContext(parentMoc());
    context->setMergePolicy(sharedVariant ? pf::MergePolicy::Error : pf::MergePolicy::MergeByPropertyStoreTrump);
    return context;
}

// Each download gets its own import context, so records of a failed import stay in a context that
// is dropped and do not reach the parent. On a conflict the newly imported values win.
std::shared_ptr<Context> WeatherService::makeImportContext() {
    auto context = Context::create(Context::ConcurrencyType::PrivateQueue);
    context->setParentContext(parentMoc());
    context->setMergePolicy(pf::MergePolicy::MergeByPropertyObjectTrump);
    return context;
}

// Listens to this parent only, so saves of import contexts and of the main context do not arrive
// here. The token replaces that of the former parent. The service is held weakly, so the
// subscription does not keep it alive.
void WeatherService::observeSaves(const std::shared_ptr<Context>& parent) {
    parentSaveToken_ = pf::NotificationCenter::defaultCenter().addObserver(
        Context::kDidSaveNotification, parent.get(), [service = weak_from_this()](const pf::Notification& notice) {
            if (auto alive = service.lock()) alive->contextDidSave(notice);
        });
}

void WeatherService::parseAndImportWeatherData(const pf::Data& data, std::shared_ptr<const Location> location,
                                               ImportCompletion completion) {
    // Whoever reports first (the parser, or the exception below) is the only one to report.
    auto reported = std::make_shared<std::atomic<bool>>(false);
    // exchange() answers the former value, so the first claim sees false and wins, and later ones
    // see true and stay silent. The flag is atomic because a success is reported on the parent's
    // queue, while an exception is handled on the calling thread.
    auto claim = [reported] { return !reported->exchange(true); };
    auto forward = [claim, completion](bool success, const pf::Error& error) {
        if (completion && claim()) completion(success, error);
    };
    try {
        // If the completion itself raises during a failure reported on this thread, it has already
        // made its claim, so the handler below logs the exception and does not report a second
        // time.
        WeatherModuleServiceParser parser;
        // Lets one import at a time parse and save its import context. The parent's save runs
        // later on its own queue, outside this lock.
        std::lock_guard lock(saveMocSync_);
        parser.getWeatherForSearchResult(std::move(location), data, makeImportContext(), forward);
    } catch (...) {
        // An exception escaping here would end the process on the download queue.
        reportImportException(importExceptionDescription(std::current_exception()), claim, completion);
    }
}

// Logs the exception even when a report has already gone out, but passes it on only if the claim
// is still free. The completion then runs on the main queue, not on the thread that raised.
void WeatherService::reportImportException(const std::string& description, const std::function<bool()>& claim,
                                           const ImportCompletion& completion) const {
    pf::Log::write("weather import raised: " + description);
    if (!completion || !claim()) return;
    const pf::Error error = importExceptionError(description);
    pf::DispatchQueue::main().async([completion, error] { completion(false, error); });
}

// Runs on each save of the parent: works out which locations changed and how much, merges the save
// into the main context, then announces it. The numbers are read from the records here, before any
// change of queue, because records belong to the queue of their context.
void WeatherService::contextDidSave(const pf::Notification& notification) {
    if (notification.name != Context::kDidSaveNotification) return;
    const pf::Array& inserted = objectsUnder(notification.userInfo, Context::kInsertedObjectsKey);
    const pf::Array& updated = objectsUnder(notification.userInfo, Context::kUpdatedObjectsKey);
    const std::int64_t marker = markerOf(inserted, updated);
    // The set is both the list of locations to announce and the divisor below. 44 records of one
    // location give 44, a full update; three observations for three locations give 1, and five
    // records for two locations give 2 by whole division, neither of them full. An empty set is
    // tested first, so nothing is divided by 0.
    std::set<std::int64_t> distinct;
    collectUIDs(updated, distinct);
    collectUIDs(inserted, distinct);
    // A forecast brings days, hours and intervals by the dozen per location, an observation one record.
    const bool full = !distinct.empty() && (inserted.size() + updated.size()) / distinct.size() >= 3;

    pf::Array uids;
    for (std::int64_t uid : distinct) uids.emplace_back(static_cast<long long>(uid));
    std::shared_ptr<Context> mainContext = moc();
    // The merge has to run on the main context's own queue. One that raises is logged and does not
    // stop the announcement after it. The block holds the context strongly, so it still exists
    // when the block runs.
    mainContext->perform([service = weak_from_this(), mainContext, notification, uids, full, marker] {
        try {
            mainContext->mergeChangesFromContextDidSave(notification);
        } catch (const std::exception& e) {
            pf::Log::write(std::string("merging a weather import failed: ") + e.what());
        }
        // Queued once more, so that observers hear of the update only after the merge block has
        // ended and can read the merged records. With a marker of 0, or a service gone in the
        // meantime, the merge stands without an announcement.
        pf::DispatchQueue::main().async([service, mainContext, uids, full, marker] {
            auto alive = service.lock();
            if (!alive || marker == 0) return;
            alive->announceMerge(mainContext, uids, full);
        });
    });
}

// Posts one notification per location, in ascending order of number, since the list came from a
// sorted set. Observers can tell a forecast from an observation by the type under
// OVMeteoUpdatedTypeKey.
void WeatherService::announceMerge(const std::shared_ptr<Context>& mainContext, const pf::Array& uids, bool full) {
    for (const pf::Value& uid : uids) {
        pf::NotificationCenter::defaultCenter().post(
            OVMeteoContextDidMergeNotification, mainContext.get(),
            {{OVMeteoUpdatedTypeKey, full ? OVMeteoUpdatedTypeFull : OVMeteoUpdatedTypeObs}, {kUIDKey, uid}});
        // A full update ends the synchronous download of that location, which is pending by its number.
        if (full) removePendingDownload(uid);
    }
}

// Starts a download in a background session of its own, outside the ledger and the shared download
// session. The identifier joins number and module: location 42 with module m gives "42-m", and
// without a number "-m". Callbacks reach the given delegate through the relay on the main queue.
void WeatherService::updateBackgroundWeatherFromServerForLocation(const Location& location, const std::string& module,
                                                                  std::shared_ptr<pf::URLSessionDelegate> delegate) {
    const std::optional<Number> uid = location.uid();
    const std::string identifier =
        pf::format("%@-%@", uid ? pf::Value(static_cast<long long>(uid->integerValue())) : pf::Value(""), module);
    auto relay = std::make_shared<BackgroundSessionRelay>(std::move(delegate));
    auto session = pf::URLSession::sessionWithConfiguration(
        pf::URLSessionConfiguration::backgroundSessionConfigurationWithIdentifier(identifier), relay,
        pf::OperationQueue::mainQueue());
    const pf::URLRequest request(weatherFeedAddress(location, module).value_or(""),
                                 pf::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, kBackgroundDownloadTimeout);
    auto task = session->downloadTaskWithRequest(request);
    // The local handle ends with this method, and a session without a handle would have its
    // running task cancelled, so the relay takes it over before the task starts.
    relay->keep(std::move(session));
    task->resume();
}

// Gives no address when the location number, the delegate, its server or its path is missing.
// Server and path are joined as they are, so the path must bring its own leading slash. Server S,
// path /p, location 42 and module m give S/p/WeatherServiceFeed.php?format=xml&lid=42&mode=m.
std::optional<std::string> WeatherService::weatherFeedAddress(const Location& location,
                                                              const std::string& module) const {
    const std::optional<Number> uid = location.uid();
    const auto delegate = std::dynamic_pointer_cast<WeatherServiceDelegate>(serviceDelegate());
    if (!uid || !delegate) return std::nullopt;
    const std::optional<std::string> server = delegate->serverForService(*this);
    const std::optional<std::string> path = delegate->pathForService(*this);
    if (!server || !path) return std::nullopt;
    return pf::format("%@%@/WeatherServiceFeed.php?format=xml&lid=%@&mode=%@", *server, *path,
                      static_cast<long long>(uid->integerValue()), pf::URL::percentEncode(module));
}

// ---- Downloads ------------------------------------------------------------------------------

bool WeatherService::updateWeatherFromServerForLocation(std::shared_ptr<const Location> location,
                                                        const std::string& module, Completion completion) {
    // False means that nothing was started, and the completion has then already run on the
    // caller's thread. True means that the download is on its way and the completion follows later
    // on the main queue.
    const std::optional<Number> uid = location ? location->uid() : std::nullopt;
    if (!uid) {
        if (completion) completion(false, pf::Error(kLocationIDUnknownDomain, kLocationIDUnknownCode));
        return false;
    }
    const std::int64_t id = uid->integerValue();
    // Testing and entering the key is one step in the ledger, so two callers cannot both start the
    // same module for the same location. Different modules of one location have different keys and
    // may run side by side.
    if (!ledger_.admit(pf::Value(WeatherDownloadLedger::downloadKey(module, id)))) {
        if (completion) completion(false, pf::Error(kDownloadPendingDomain, kDownloadPendingCode));
        return false;
    }
    startDownload(std::move(location), id, module, std::move(completion));
    return true;
}

bool WeatherService::updateWeatherFromServerForLocation(std::shared_ptr<const Location> location,
                                                        Completion completion) {
    return updateWeatherFromServerForLocation(std::move(location), kModulePremium, std::move(completion));
}

// Starts the premium module without a completion; callers learn of the result from the merge
// notification, and a failure shows only in the log, if at all.
bool WeatherService::updateWeatherFromServerForLocation(std::shared_ptr<const Location> location) {
    return updateWeatherFromServerForLocation(std::move(location), kModulePremium, Completion{});
}

bool WeatherService::updateObsWeatherFromServerForLocation(std::shared_ptr<const Location> location) {
    return updateWeatherFromServerForLocation(std::move(location), kModuleObservation,
                                              [](bool, const pf::Error&) {});
}

// The key is pending from here until the import reports or the transfer fails. A request
// without an address is still sent: the session fails it, so it ends like any transport failure.
void WeatherService::startDownload(std::shared_ptr<const Location> location, std::int64_t uid,
                                   const std::string& module, Completion completion) {
    // The address is built while the location is still held here; the answer block below takes it
    // over.
    const std::string address = weatherFeedAddress(*location, module).value_or("");
    announceDownloadStart(uid);
    const pf::URLRequest request(address, pf::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, downloadTimeout());
    auto task = downloadSession()->dataTaskWithRequest(
        request, [service = weak_from_this(), key = WeatherDownloadLedger::downloadKey(module, uid),
                  location = std::move(location), completion = std::move(completion)](
                     pf::Data data, std::optional<pf::HTTPURLResponse> response, pf::Error error) {
            // A service that is gone by the time of the answer drops it: nothing is imported and
            // the completion is not called.
            auto alive = service.lock();
            if (!alive) return;
            alive->releaseFinishedSessions();
            alive->downloadDidComplete(key, location, completion, data, response, error);
        });
    // Noted before it starts, so prepareForBackground() finds the task among the open ones and
    // keeps its session until the task has ended.
    noteOpenTask(task);
    task->resume();
}

// The delegate is taken at the time of the call and held weakly, so one set afterwards does not
// hear of this download. Both forms of the message are sent, first with the plain number, then
// with a dictionary.
void WeatherService::announceDownloadStart(std::int64_t uid) const {
    pf::DispatchQueue::main().async([service = weak_from_this(), delegate = std::weak_ptr(serviceDelegate()), uid] {
        auto alive = service.lock();
        if (!alive) return;
        sendToDelegate<WeatherServiceDelegate>(delegate, [&](WeatherServiceDelegate& target) {
            target.downloadStartedForService(*alive, uid);
        });
        sendToDelegate<WeatherServiceDelegate>(delegate, [&](WeatherServiceDelegate& target) {
            target.downloadStartedForService(
                *alive, pf::Dictionary{{kUIDKey, static_cast<long long>(uid)}, {OVMeteoUpdatedTypeKey, OVMeteoUpdatedTypeFull}});
        });
    });
}

// On the download queue. Whatever the outcome, the answer's time is noted first, so the
// automatic tests stay quiet for a while after a failure too.
void WeatherService::downloadDidComplete(const std::string& key, const std::shared_ptr<const Location>& location,
                                         const Completion& completion, const pf::Data& data,
                                         const std::optional<pf::HTTPURLResponse>& response, const pf::Error& error) {
    ledger_.noteAnswer(key, pf::Environment::current().clock().now());
    // The key is removed before the completion is queued, so a completion that asks for the same
    // download again is not refused as pending. The completion is sent to the main queue even if
    // the service is gone by then.
    auto finish = [service = weak_from_this(), key, completion](bool success, const pf::Error& outcome) {
        if (auto alive = service.lock()) alive->ledger_.remove(pf::Value(key));
        if (completion) pf::DispatchQueue::main().async([completion, success, outcome] { completion(success, outcome); });
    };
    if (!isImportableAnswer(key, data, response, error)) {
        // Passes on the transport error. For an answer with status 500 and no transport error, the
        // completion therefore gets false with an empty error, and the status is found in the log.
        finish(false, error);
        return;
    }
    parseAndImportWeatherData(data, location, finish);
}

// Accepts an answer that has a body and a status below 400: 200 with bytes is imported, 404 or an
// empty 200 is not. Transport errors are refused without a log line, since the completion is given
// the error itself.
bool WeatherService::isImportableAnswer(const std::string& download, const pf::Data& body,
                                        const std::optional<pf::HTTPURLResponse>& response, const pf::Error& error) {
    if (error || !response) return false;
    if (response->statusCode() < 400 && !body.empty()) return true;
    pf::Log::write(pf::format("weather download %@ answered status %@ with %@ bytes", download, response->statusCode(),
                              static_cast<long long>(body.size())));
    return false;
}

// The ledger is asked before the store, so a pending or recent download costs no fetch. After that
// the newest stored day decides: none, or one without an expiry, asks for a download. An expiry of
// 12:00 is due at 12:01 but not at 12:00 exactly. A missing module means premium.
bool WeatherService::isUpdateNeededForLocation(const Location& location, const std::optional<std::string>& module) {
    const std::optional<Number> uid = location.uid();
    if (!uid) return false;
    const std::string key = WeatherDownloadLedger::downloadKey(module.value_or(kModulePremium), uid->integerValue());
    if (ledger_.isPending(pf::Value(key))) return false;
    if (downloadedRecently(key, kForecastRetryInterval)) return false;
    const std::shared_ptr<WSDay> newest = newestDayDecidingDownload(*uid);
    if (!newest) return true;
    const std::optional<pf::Date> expires = newest->expires();
    return !expires || *expires < pf::Environment::current().clock().now();
}

std::shared_ptr<WSDay> WeatherService::newestDayDecidingDownload(const Number& uid) {
    // UTC days are whole multiples of a day since 1970, so the window's start needs no calendar.
    const double now = pf::Environment::current().clock().now().timeIntervalSince1970();
    // Cuts the time down to midnight UTC: 1000000 / 86400 is 11.57, so the window starts at 11 *
    // 86400 = 950400.
    const double windowStart = std::floor(now / 86400) * 86400;
    const std::shared_ptr<pf::ManagedObjectContext> context = moc();
    // Read before the fetch on purpose. If the context changes while the fetch runs, the day is
    // stored under the old generation and the next call reads it again.
    const std::uint64_t generation = context->changeGeneration();
    {
        std::lock_guard lock(heldDaysMutex_);
        // A held day counts only for the same context, the same state of its records and the same
        // UTC day. A rebuilt context, a merge or midnight thus each lead to a new read. The lock
        // is released during that read, so two threads may both fetch, and the later one's result
        // stays.
        const auto held = heldNewestDays_.find(uid.integerValue());
        if (held != heldNewestDays_.end() && held->second.context == context.get() && held->second.generation == generation &&
            held->second.windowStart == windowStart) {
            return held->second.day;
        }
    }
    std::shared_ptr<WSDay> newest = reader().newestDay(uid, OVTimeRange::utcTimeRangeFromDay(0, 2));
    // A day not found may be a failed read: it is asked again next time.
    if (!newest) return nullptr;
    std::lock_guard lock(heldDaysMutex_);
    heldNewestDays_[uid.integerValue()] = HeldNewestDay{context.get(), generation, windowStart, newest};
    return newest;
}

// When the stored observations cannot be read, the failure is logged and the answer is true, so a
// download gets its chance. A location without a number, or one held back by the ledger, answers
// false without touching the store.
bool WeatherService::isObsUpdateNeededForLocation(const Location& location) {
    const std::optional<Number> uid = location.uid();
    if (!uid) return false;
    if (isObsDownloadHeldBack(uid->integerValue())) return false;
    try {
        return haveStoredObsExpired(reader().observations(*uid, kObsTestLimit));
    } catch (const std::exception& e) {
        pf::Log::write(std::string("stored observations could not be tested: ") + e.what());
    }
    return true;
}

bool WeatherService::isObsDownloadHeldBack(std::int64_t uid) const {
    const std::string key = WeatherDownloadLedger::downloadKey(kModuleObservation, uid);
    return ledger_.isPending(pf::Value(key)) || downloadedRecently(key, kObservationRetryInterval);
}

// One observation that is still good is enough to answer false. An expiry equal to now still
// counts as good, a missing one as expired, and an empty list as expired.
bool WeatherService::haveStoredObsExpired(const std::vector<std::shared_ptr<WSObs>>& stored) {
    if (stored.empty()) return true;
    const pf::Date now = pf::Environment::current().clock().now();
    std::shared_ptr<Context> context = moc();
    for (const std::shared_ptr<WSObs>& obs : stored) {
        // Fetched just now with the stored values; only changes of this context are dropped for them.
        if (obs->hasChanges()) context->refreshObject(obs, false);
        const std::optional<pf::Date> expires = obs->expires();
        if (expires && *expires >= now) return false;
    }
    return true;
}

// With 60 seconds at 12:01:00 the limit is 12:00:00, so an answer noted at 12:00:30 is recent and
// one noted at 11:59:30 is not.
bool WeatherService::downloadedRecently(const std::string& key, double seconds) const {
    return ledger_.answeredAfter(key, pf::Environment::current().clock().now().dateByAddingTimeInterval(-seconds));
}

// Blocks the caller while the document is read and imported straight into the main context. False
// means that nothing was tried, because the location has no number or its synchronous download is
// already pending. True says only that an attempt was made; failures go to the log.
bool WeatherService::syncUpdateWeatherFromServerForLocation(std::shared_ptr<const Location> location) {
    const std::optional<Number> uid = location ? location->uid() : std::nullopt;
    if (!uid) {
        pf::Log::write("a synchronous weather download was asked for a location without uid");
        return false;
    }
    const long long id = static_cast<long long>(uid->integerValue());
    // The entry is the bare number, not a module key, so it does not collide with the downloads of
    // updateWeatherFromServerForLocation(). announceMerge() removes it once a full update for the
    // location has been merged.
    if (!ledger_.admit(pf::Value(id))) return false;
    // Without a delegate, or without its server or path, the address is built on the development
    // server instead. The location number is known to be there at this point.
    const std::string address = weatherFeedAddress(*location, kModulePremium)
                                    .value_or(pf::format("%@/WeatherServiceFeed.php?format=xml&lid=%@&mode=%@",
                                                         developmentFeedServer(), id, kModulePremium));
    const std::optional<pf::URL> url = pf::URL::parse(address);
    if (!url) {
        pf::Log::write("no weather feed address in " + address);
        return true;
    }
    pf::Error error;
    try {
        WeatherModuleServiceParser().getWeatherForLocation(std::move(location), *url, moc(), &error);
    } catch (...) {
        // A refused time in the answer raises; the parser has already taken its records back, and
        // the caller (any thread) is told only that the download was made, as for other failures.
        pf::Log::write("synchronous weather download raised: " + importExceptionDescription(std::current_exception()));
        return true;
    }
    if (error) pf::Log::write("synchronous weather download: " + error.description());
    return true;
}

// The list holds two kinds of entry: text keys of module and number for queued downloads, and bare
// location numbers for synchronous ones.
pf::Array WeatherService::pendingDownloads() const { return ledger_.pending(); }

std::size_t WeatherService::pendingDownloadsCount() const { return ledger_.pendingCount(); }

bool WeatherService::admitPendingDownload(const pf::Value& entry) { return ledger_.admit(entry); }

void WeatherService::removePendingDownload(const pf::Value& entry) { ledger_.remove(entry); }

// Wraps the key as text, so it reaches the queued downloads. The entry of a synchronous download
// has to be removed by its number through removePendingDownload().
void WeatherService::removeObjectFromPending(const std::string& key) { removePendingDownload(pf::Value(key)); }

std::optional<pf::Date> WeatherService::latestDownloadDate(const std::string& key) const {
    return ledger_.latestAnswer(key);
}

// Called for its effect: downloadSession() makes a session if there is none, for example after
// prepareForBackground() has given up the last one.
void WeatherService::prepareDownloadSessionIfNeeded() { downloadSession(); }

bool WeatherService::hasDownloadSession() const {
    std::lock_guard lock(sessionMutex_);
    return downloadSession_ != nullptr;
}

std::size_t WeatherService::retiredSessionCount() const {
    std::lock_guard lock(sessionMutex_);
    return retiredSessions_.size();
}

namespace {

// A task counts as open until it is completed, so one not yet resumed counts too. A task that no
// longer exists is treated as finished.
bool isOpen(const std::weak_ptr<pf::URLSessionTask>& task) {
    const std::shared_ptr<pf::URLSessionTask> alive = task.lock();
    return alive && alive->state() != pf::URLSessionTask::State::Completed;
}

bool hasOpenTask(const std::vector<std::weak_ptr<pf::URLSessionTask>>& tasks) {
    return std::any_of(tasks.begin(), tasks.end(), isOpen);
}

}  // namespace

// Downloads start on the main thread, as does prepareForBackground, so the task belongs to the
// session that is current here.
void WeatherService::noteOpenTask(const std::shared_ptr<pf::URLSessionTask>& task) {
    std::lock_guard lock(sessionMutex_);
    // Ended tasks are cleared out on each start, so the list stays about as long as the number of
    // running downloads.
    std::erase_if(openTasks_, [](const auto& other) { return !isOpen(other); });
    openTasks_.push_back(task);
}

void WeatherService::releaseFinishedSessions() {
    // Declared before the lock, so it is destroyed after the lock has been released, and the
    // sessions it holds end outside sessionMutex_.
    std::vector<RetiredSession> finished;  // let go of after the lock
    std::lock_guard lock(sessionMutex_);
    // Moves sessions that still have open tasks to the front, keeping their order, and returns the
    // first finished one. With A open, B finished and C open the list becomes A, C, B, and only B
    // is moved out.
    const auto done = std::stable_partition(retiredSessions_.begin(), retiredSessions_.end(),
                                            [](const RetiredSession& retired) { return hasOpenTask(retired.tasks); });
    finished.assign(std::make_move_iterator(done), std::make_move_iterator(retiredSessions_.end()));
    retiredSessions_.erase(done, retiredSessions_.end());
}

// Makes the session on first use and again after prepareForBackground() has taken the last one.
// The timeout is copied into the configuration at that moment. The field is read directly because
// this method already holds sessionMutex_.
std::shared_ptr<pf::URLSession> WeatherService::downloadSession() {
    std::lock_guard lock(sessionMutex_);
    if (downloadSession_) return downloadSession_;
    pf::URLSessionConfiguration configuration = pf::URLSessionConfiguration::ephemeralSessionConfiguration();
    configuration.setHTTPMaximumConnectionsPerHost(kMaximumConnectionsPerHost);
    configuration.setTimeoutIntervalForRequest(downloadTimeout_);
    configuration.setRequestCachePolicy(pf::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    downloadSession_ = pf::URLSession::sessionWithConfiguration(std::move(configuration), nullptr, weatherDownloadQueue_);
    return downloadSession_;
}

double WeatherService::downloadTimeout() const {
    std::lock_guard lock(sessionMutex_);
    return downloadTimeout_;
}

// Requests read the value as they start, so the next download already uses it. The default inside
// a session that already exists stays as it was until a new session is made.
void WeatherService::setDownloadTimeout(double seconds) {
    std::lock_guard lock(sessionMutex_);
    downloadTimeout_ = seconds;
}

std::string WeatherService::developmentFeedServer() const {
    std::lock_guard lock(sessionMutex_);
    return developmentFeedServer_;
}

// The value has to include the path but no slash at the end, since the synchronous download
// appends one with the script name.
void WeatherService::setDevelopmentFeedServer(std::string serverAndPath) {
    std::lock_guard lock(sessionMutex_);
    developmentFeedServer_ = std::move(serverAndPath);
}

pf::OperationQueue& WeatherService::weatherDownloadQueue() const { return *weatherDownloadQueue_; }

// ---- Queries --------------------------------------------------------------------------------

namespace {

// Turns a missing location and a location without a number into the same exception; the reason
// text is the caller's. Queries that call it may then use the location without further tests.
Number requireUID(const std::shared_ptr<const Location>& location, const char* reason) {
    const std::optional<Number> uid = location ? location->uid() : std::nullopt;
    if (!uid) throw pf::Exception(WeatherService::kNilLocationException, reason);
    return *uid;
}

}  // namespace

// Built anew for each query, so it works on the current main context even after setBundle() has
// replaced it.
WeatherStoreReader WeatherService::reader() { return WeatherStoreReader(*moc(), *managedObjectModel()); }

// Calls the delegate directly on the caller's thread, during the query, whereas the start of a
// download is announced later from the main queue.
void WeatherService::tellDownloadNotNeeded(std::int64_t uid) const {
    sendToDelegate<WeatherServiceDelegate>(std::weak_ptr(serviceDelegate()), [&](WeatherServiceDelegate& target) {
        target.downloadNotNeededForService(*this, uid);
    });
}

std::vector<std::shared_ptr<WSObs>> WeatherService::weatherLastObsForLocation(std::shared_ptr<const Location> location,
                                                                              bool obsOnly, bool autoupdate) {
    const Number uid = requireUID(location, kNilLocationReason);
    // The general form tests the forecast instead of the observations, and autoupdate has no
    // effect there.
    if (!obsOnly) return weatherLastObsForLocation(std::move(location));
    // One read serves both: the shown observations are the newest of those the update test weighs.
    static_assert(kObsTestLimit >= kLastObsLimit);
    std::vector<std::shared_ptr<WSObs>> observations = reader().observations(uid, kObsTestLimit);
    // Stays true when nothing is stored and when the test raises. In these cases the recent-answer
    // rule is not applied, and only a download that is still pending holds a new one back.
    bool needed = true;
    if (!observations.empty()) {
        try {
            needed = !isObsDownloadHeldBack(uid.integerValue()) && haveStoredObsExpired(observations);
        } catch (const std::exception& e) {
            pf::Log::write(std::string("stored observations could not be tested: ") + e.what());
        }
    }
    // Shortened only after the test, which has to see the longer list: an older observation beyond
    // the shown ones may still be unexpired and make a download needless.
    if (observations.size() > kLastObsLimit) observations.resize(kLastObsLimit);
    const bool pending =
        ledger_.isPending(pf::Value(WeatherDownloadLedger::downloadKey(kModuleObservation, uid.integerValue())));
    if (autoupdate && !pending && needed) {
        updateObsWeatherFromServerForLocation(location);
    } else {
        tellDownloadNotNeeded(uid.integerValue());
    }
    return observations;
}

std::vector<std::shared_ptr<WSObs>> WeatherService::weatherLastObsForLocation(std::shared_ptr<const Location> location,
                                                                              bool obsOnly) {
    return weatherLastObsForLocation(std::move(location), obsOnly, true);
}

// Returns what is stored now and does not wait. A download started here shows up later through the
// merge notification, and the caller then has to ask again.
std::vector<std::shared_ptr<WSObs>> WeatherService::weatherLastObsForLocation(std::shared_ptr<const Location> location) {
    const Number uid = requireUID(location, kNilLocationReason);
    std::vector<std::shared_ptr<WSObs>> observations = reader().observations(uid, kLastObsLimit);
    if (isUpdateNeededForLocation(*location, kModulePremium)) {
        updateWeatherFromServerForLocation(location);
    } else {
        tellDownloadNotNeeded(uid.integerValue());
    }
    return observations;
}

// Reads the store without starting a download or telling the delegate, which lets the completion
// of a download call it without setting off another one. A location without a number gives an
// empty list, not an exception.
std::vector<std::shared_ptr<WSDay>> WeatherService::daysFromCoreDataForRange(const OVTimeRange& range,
                                                                             std::shared_ptr<const Location> location) {
    const std::optional<Number> uid = location ? location->uid() : std::nullopt;
    if (!uid) return {};
    return reader().daysOfNewestImport(*uid, range, kDayLimit);
}

std::vector<std::shared_ptr<WSDay>> WeatherService::weatherDataDaysForRange(const OVTimeRange& range,
                                                                            std::shared_ptr<const Location> location) {
    requireUID(location, kNilLocationDaysReason);
    std::vector<std::shared_ptr<WSDay>> days = daysFromCoreDataForRange(range, location);
    if (isUpdateNeededForLocation(*location, kModulePremium)) updateWeatherFromServerForLocation(location, Completion{});
    return days;
}

// Starts no download itself; it only tells the delegate when none is needed at present. An invalid
// range or a reloading parent gives an empty list, and the delegate hears nothing.
std::vector<std::shared_ptr<WSHour>> WeatherService::weatherDataHoursForRange(const OVTimeRange& range,
                                                                              std::shared_ptr<const Location> location) {
    const Number uid = requireUID(location, kNilLocationReason);
    if (isParentReloading() || !range.isValid()) return {};
    std::vector<std::shared_ptr<WSHour>> hours = reader().hoursOfNewestImport(uid, range, kHourLimit);
    if (!isUpdateNeededForLocation(*location, kModulePremium)) tellDownloadNotNeeded(uid.integerValue());
    return hours;
}

std::shared_ptr<WSHour> WeatherService::weatherDataTopHourForRange(const OVTimeRange& range,
                                                                  std::shared_ptr<const Location> location,
                                                                  const std::string& key) {
    const Number uid = requireUID(location, kNilLocationReason);
    if (isParentReloading() || !range.isValid()) return nullptr;
    WeatherStoreReader store = reader();
    // Two kinds of nothing are kept apart here. An empty optional means that the store gave no
    // answer for this key, so the hours are loaded and compared in memory. A null hour inside the
    // optional is an answer and is returned as it is.
    std::optional<std::shared_ptr<WSHour>> top = store.topHourOfNewestImport(uid, range, kHourLimit, key);
    if (!top) top = WeatherStoreReader::topHourOf(store.hoursOfNewestImport(uid, range, kHourLimit), range, key);
    if (!isUpdateNeededForLocation(*location, kModulePremium)) tellDownloadNotNeeded(uid.integerValue());
    return *top;
}

std::vector<std::shared_ptr<WSRange>> WeatherService::weatherDataIntervalForRange(
    const OVTimeRange& range, std::shared_ptr<const Location> location) {
    const Number uid = requireUID(location, kNilLocationReason);
    if (isParentReloading() || !range.isValid()) return {};
    std::vector<std::shared_ptr<WSRange>> intervals = reader().intervals(uid, range, kIntervalLimit);
    if (!isUpdateNeededForLocation(*location, kModulePremium)) tellDownloadNotNeeded(uid.integerValue());
    return intervals;
}

// Without days the forecast test decides; stored days are fetched again once the earliest has
// expired, but not within 60 s of the module's last answer.
void WeatherService::downloadModuleDaysIfDue(const std::vector<std::shared_ptr<WSDay>>& days, const Location& location,
                                             const std::string& module, const std::function<void()>& download) {
    // Reads the number without a test, so callers must have gone through requireUID() first, as
    // both forms of weatherDataDaysForRange() with a module do.
    const std::int64_t uid = location.uid()->integerValue();
    if (days.empty()) {
        if (isUpdateNeededForLocation(location, module)) download();
        return;
    }
    const std::optional<pf::Date> expires = days.front()->expires();
    // An expiry equal to now still counts as good. A missing expiry falls through and is treated
    // as expired. When the 60 seconds then hold the download back, the delegate is not told
    // anything.
    if (expires && *expires >= pf::Environment::current().clock().now()) {
        tellDownloadNotNeeded(uid);
        return;
    }
    if (!downloadedRecently(WeatherDownloadLedger::downloadKey(module, uid), kModuleDayRetryInterval)) download();
}

std::vector<std::shared_ptr<WSDay>> WeatherService::weatherDataDaysForRange(const OVTimeRange& range,
                                                                            std::shared_ptr<const Location> location,
                                                                            const std::string& module) {
    const Number uid = requireUID(location, kNilLocationReason);
    if (isParentReloading()) return {};
    std::vector<std::shared_ptr<WSDay>> days = reader().daysOfNewestImport(uid, range, kModuleDayLimit);
    // Captures by reference, which is sound because downloadModuleDaysIfDue() calls it before this
    // method returns and does not keep it.
    const auto download = [&] { updateWeatherFromServerForLocation(location, module, [](bool, const pf::Error&) {}); };
    downloadModuleDaysIfDue(days, *location, module, download);
    return days;
}

void WeatherService::weatherDataDaysForRange(const OVTimeRange& range, std::shared_ptr<const Location> location,
                                             const std::string& module, DaysCompletion completion) {
    // The block may be called twice, with the stored days and again with those found after a
    // download, so it has to accept both. If the download is refused as pending, the second kind
    // of call comes at once, on this thread, before the stored days are handed over.
    requireUID(location, kNilLocationReason);
    const auto handOver = [&completion](const std::vector<std::shared_ptr<WSDay>>& days) {
        if (completion) completion(days);
    };
    if (isParentReloading()) {
        handOver({});
        return;
    }
    const std::vector<std::shared_ptr<WSDay>> days = daysFromCoreDataForRange(range, location);
    // After the download, whatever its outcome, the block hears what the store then holds.
    const auto download = [&] {
        updateWeatherFromServerForLocation(
            location, module, [service = weak_from_this(), range, location, completion](bool, const pf::Error&) {
                auto alive = service.lock();
                if (alive && completion) completion(alive->daysFromCoreDataForRange(range, location));
            });
    };
    downloadModuleDaysIfDue(days, *location, module, download);
    handOver(days);
}

// ---- Clean-up and background ------------------------------------------------------------------

namespace {

// A clean-up reports once, however many of its paths find something to say.
WeatherService::Completion once(WeatherService::Completion completion) {
    // An empty completion stays empty instead of being wrapped, so that report() can still
    // recognise that nobody is listening.
    if (!completion) return {};
    auto called = std::make_shared<std::atomic<bool>>(false);
    return [called, completion = std::move(completion)](bool success, const pf::Error& error) {
        if (!called->exchange(true)) completion(success, error);
    };
}

// The clean-up runs on queues whose workers end the process when an exception leaves them, so
// nothing raised there, the completion's own exceptions included, goes further than a log line.
void report(const WeatherService::Completion& completion, bool success, const pf::Error& error) {
    if (!completion) return;
    try {
        completion(success, error);
    } catch (...) {
        pf::Log::write("a weather store clean-up completion raised");
    }
}

// Only within a handler.
void logCleanupRaised() {
    pf::Log::write("weather store clean-up raised: " + importExceptionDescription(std::current_exception()));
}

// Days before today, the rest before yesterday (UTC).
void deleteOutdatedRecords(Context& parent, const pf::ManagedObjectModel& model) {
    WeatherStoreReader store(parent, model);
    // On 15 March UTC, days before 15 March 00:00 are deleted, and hours, observations and
    // intervals before 14 March 00:00. The deletions stay in the context until cleanStore() saves
    // it.
    store.deleteRecords(WeatherStoreModel::kCleanDayFetchRequest, *OVTimeRange::utcTimeRangeFromDay(0, 0).startDtg());
    const pf::Date yesterday = *OVTimeRange::utcTimeRangeFromDay(-1, 0).startDtg();
    for (const char* name : {WeatherStoreModel::kCleanHourFetchRequest, WeatherStoreModel::kCleanObsFetchRequest,
                             WeatherStoreModel::kCleanRangeFetchRequest}) {
        store.deleteRecords(name, yesterday);
    }
}

}  // namespace

void WeatherService::cleanDB() { cleanDBSynchronous(true, [](bool, const pf::Error&) {}); }

// With a download session present, its tasks are asked for first, and the clean-up is then queued
// whatever `synchronous` says. The flag takes effect only when there is no session, as after
// prepareForBackground().
void WeatherService::cleanDBSynchronous(bool synchronous, Completion completion) {
    // Counted before the tasks are asked for, because their answer arrives on the same queue and
    // would be counted as an operation itself.
    const std::size_t queuedOperations = weatherDownloadQueue_->operationCount();
    std::shared_ptr<pf::URLSession> session;
    {
        std::lock_guard lock(sessionMutex_);
        session = downloadSession_;
    }
    if (!session) {
        runCleanup(synchronous, std::move(completion));
        return;
    }
    session->getAllTasks([service = weak_from_this(), queuedOperations,
                          completion = std::move(completion)](std::vector<std::shared_ptr<pf::URLSessionTask>> tasks) {
        const bool anyDataTask = std::any_of(tasks.begin(), tasks.end(), [](const auto& task) {
            return task->kind() == pf::URLSessionTask::Kind::Data;
        });
        if (auto alive = service.lock()) alive->cleanupAfterTasks(queuedOperations, anyDataTask, completion);
    });
}

// On the download queue. The refusals are decided under the pending list's lock but reported
// after it is released; the clean-up itself is queued, not waited for, on this thread.
void WeatherService::cleanupAfterTasks(std::size_t queuedOperations, bool anyDataTask, Completion completion) {
    const char* refusal = nullptr;
    // The first condition that holds gives the text of the refusal: entries in the ledger,
    // operations counted earlier, running data tasks, then a reloading parent. Without a refusal
    // the clean-up is queued on the parent context.
    if (ledger_.clearPending()) {
        refusal = kDownloadsPendingText;
    } else if (queuedOperations != 0) {
        refusal = kOperationsPendingText;
    } else if (anyDataTask) {
        refusal = kDownloadsPendingText;
    } else if (isParentReloading()) {
        refusal = kOperationsPendingText;
    }
    if (!refusal) {
        runCleanup(false, std::move(completion));
        return;
    }
    pf::Log::write(std::string("weather store clean-up refused: ") + refusal);
    report(completion, false, pf::Error(kErrorDomain, kCleanupRefusedCode, {{kImportExceptionDescriptionKey, refusal}}));
}

// Goes straight to the clean-up, without the tests for pending downloads that cleanDBSynchronous()
// makes when it has a session.
void WeatherService::cleanupBlockContentWithCompletionHandler(Completion completion) {
    runCleanup(false, std::move(completion));
}

// Opening the store may raise (one that cannot be made), here on the caller's thread or on the
// download queue: that ends the clean-up as failed.
void WeatherService::runCleanup(bool synchronous, Completion completion) {
    // Needed because the handler below may report after cleanStore() already has, and the caller
    // is to hear one result only.
    completion = once(std::move(completion));
    try {
        std::shared_ptr<Context> parent = parentMoc();
        // Holds the parent context strongly, so it lasts until the block has run, but the service
        // weakly. If the service is gone first, nothing is cleaned and the completion is not
        // called.
        auto work = [service = weak_from_this(), parent, completion] {
            if (auto alive = service.lock()) alive->cleanStore(*parent, completion);
        };
        if (synchronous) {
            parent->performAndWait(work);
        } else {
            parent->perform(std::move(work));
        }
    } catch (...) {
        logCleanupRaised();
        report(completion, false, pf::Error());
    }
}

// On the parent context's queue. A save that fails still reports YES, with its error.
void WeatherService::cleanStore(Context& parent, const Completion& completion) {
    // Stays set during deletion, save and completion. Since report() lets no exception out, the
    // line that resets it is reached even when the completion raises.
    parentSaving_ = true;
    std::optional<pf::Error> saveError;  // none when a step raised
    try {
        deleteOutdatedRecords(parent, *managedObjectModel());
        saveError = parent.save();
    } catch (...) {
        logCleanupRaised();
    }
    // Three results are possible: true with an empty error after a good save, true with the save's
    // error after a failed one, and false with an empty error when a step raised before save()
    // returned.
    report(completion, saveError.has_value(), saveError.value_or(pf::Error()));
    parentSaving_ = false;
}

// Gives up the current session and forgets the pending downloads, while transfers already running
// may still end. The next download makes a new session through downloadSession().
void WeatherService::prepareForBackground() {
    std::shared_ptr<pf::URLSession> session;
    {
        std::lock_guard lock(sessionMutex_);
        session = std::move(downloadSession_);
        downloadSession_.reset();
        // Dropping the last handle would cancel the running tasks, so a session with some is
        // kept until they have ended.
        if (session && hasOpenTask(openTasks_)) retiredSessions_.push_back({session, std::move(openTasks_)});
        // Cleared in either case: after the move the list's content is unspecified, and without a
        // retired session it holds only ended tasks.
        openTasks_.clear();
    }
    // Running tasks may finish, but the session takes no new ones. This happens outside
    // sessionMutex_, on the local handle.
    if (session) session->finishTasksAndInvalidate();
    weatherDownloadQueue_->cancelAllOperations();
    // Also those whose last answer was among the operations just cancelled.
    releaseFinishedSessions();
    // Answers cancelled on the queue do not reach the block that removes their keys, so those keys
    // would stay pending and block later downloads. A transfer that still ends later finds its key
    // already gone.
    ledger_.clearPending();
}

}  // namespace vbase
