/*
 * Keeps the weather store and carries a feed answer from raw data to the readers. An import is
 * parsed in a short-lived child of the parent context; when the parent saves, its notice leads to
 * contextDidSave, which merges the change into the main context and then posts one notice per
 * location on the main queue. Store path, coordinator and contexts are built from one another on
 * first use and share one re-entrant lock. The list of pending downloads has a lock of its own;
 * callers add to it, and a full update takes its location off again.
 */
#include "VeltranoBaseFramework/data/WeatherService.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "VeltranoBaseFramework/data/BackgroundSessionRelay.h"
#include "VeltranoBaseFramework/data/Location.h"
#include "VeltranoBaseFramework/data/VeltranoBase.h"
#include "VeltranoBaseFramework/data/WeakDelegate.h"
#include "VeltranoBaseFramework/data/WeatherKeys.h"
#include "VeltranoBaseFramework/data/WeatherModuleServiceParser.h"
#include "VeltranoBaseFramework/data/WeatherServiceDelegate.h"
#include "VeltranoBaseFramework/data/WeatherStoreModel.h"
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

// The location number of a saved record; 0 when it has none.
std::int64_t uidOf(const pf::Value& value) {
    const auto object = value.objectAs<pf::ManagedObject>();
    // The entity is asked first whether it has the attribute, so a record of an entity without a
    // location number is not read by that key.
    if (!object || !object->entity().attributeIndex(WeatherKeys::uid)) return 0;
    return object->integerValue(WeatherKeys::uid).value_or(0);
}

// Answers a reference, either into `userInfo` or to the static empty array, so callers need no
// null check but must keep `userInfo` alive while they use it.
const pf::Array& objectsUnder(const pf::Dictionary& userInfo, const char* key) {
    static const pf::Array none;
    const pf::Value* found = pf::find(userInfo, key);
    const pf::Array* objects = found ? found->array() : nullptr;
    return objects ? *objects : none;
}

// Whether the save announces anything: the location of any one inserted record, else of any
// one updated record, is not 0.
std::int64_t markerOf(const pf::Array& inserted, const pf::Array& updated) {
    // Looks at the first record of each list. If the first inserted one has 0 and the first
    // updated one 12, the answer is 12; with both lists empty it is 0. The emptiness tests must
    // precede front(), which is undefined on an empty array.
    const std::int64_t marker = inserted.empty() ? 0 : uidOf(inserted.front());
    if (marker != 0 || updated.empty()) return marker;
    return uidOf(updated.front());
}

void collectUIDs(const pf::Array& objects, std::set<std::int64_t>& uids) {
    for (const pf::Value& value : objects) {
        const auto object = value.objectAs<pf::ManagedObject>();
        // A record without a number adds nothing, where uidOf would answer 0. Otherwise such
        // records would count as a location of their own in the ratio that contextDidSave
        // computes.
        if (!object || !object->entity().attributeIndex(WeatherKeys::uid)) continue;
        if (const auto uid = object->integerValue(WeatherKeys::uid)) uids.insert(*uid);
    }
}

// How an exception reads in the import's error: the reason of ours, the message of others.
std::string describe(const std::exception_ptr& raised) {
    // Rethrowing is the way to get the type back out of an exception_ptr. The handler for
    // pf::Exception stands before the general one so that its reason is the text used.
    try {
        std::rethrow_exception(raised);
    } catch (const pf::Exception& e) {
        return e.reason();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

WeatherService& WeatherService::sharedManager() {
    static std::mutex mutex;
    static std::map<fs::path, std::shared_ptr<WeatherService>> instances;
    const fs::path sandbox = pf::Environment::current().sandboxRoot();
    std::lock_guard lock(mutex);
    // The lookup inserts an empty pointer for a new sandbox. Should the constructor throw, the
    // entry stays empty and the next call tries again. The map keeps its share of the instance,
    // which is why a plain reference can be handed out.
    std::shared_ptr<WeatherService>& instance = instances[sandbox];
    if (!instance) instance = std::make_shared<WeatherService>(Key{}, std::nullopt);
    return *instance;
}

std::shared_ptr<WeatherService> WeatherService::initWithCustomStorePath(const fs::path& storePath) {
    auto service = std::make_shared<WeatherService>(Key{}, storePath);
    // Has to wait until make_shared is done: inside the constructor weak_from_this is still empty,
    // so the save observer would never reach the service, and shared_from_this in openStore would
    // throw.
    service->makeContexts(false);
    return service;
}

// Members are initialised in the order of their declaration, so customStore_ looks at
// `customStorePath` before persistentStorePath_ moves it away. Keep customStore_ declared first.
WeatherService::WeatherService(Key, std::optional<fs::path> customStorePath)
    : customStore_(customStorePath.has_value()),
      baseBundle_(&pf::Bundle::forDeliverable(VeltranoBase::kDeliverable)),
      weatherDownloadQueue_(pf::OperationQueue::create("de.orvenna.WeatherService.download")),
      persistentStorePath_(std::move(customStorePath)) {
    weatherDownloadQueue_->setMaxConcurrentOperationCount(customStore_ ? kCustomStoreDownloadQueueWidth
                                                                       : kDownloadQueueWidth);
    pendingDownloads_.reserve(10);
    managedObjectModel();
}

WeatherService::~WeatherService() = default;

std::shared_ptr<pf::Object> WeatherService::serviceDelegate() const {
    std::lock_guard lock(setupMutex_);
    return serviceDelegate_.lock();
}

// Set the delegate before anything opens the store: persistentStorePath asks it for the folder
// once and keeps the result, so a later delegate does not move the store.
void WeatherService::setServiceDelegate(std::weak_ptr<pf::Object> delegate) {
    std::lock_guard lock(setupMutex_);
    serviceDelegate_ = std::move(delegate);
}

const pf::Bundle& WeatherService::baseBundle() const {
    std::lock_guard lock(setupMutex_);
    return *baseBundle_;
}

void WeatherService::setBundle(const pf::Bundle& bundle) {
    std::lock_guard lock(setupMutex_);
    // Bundles are compared by address and kept as a plain pointer, so the bundle must outlive its
    // use here. Setting the current one again leaves the contexts alone.
    if (&bundle == baseBundle_) return;
    baseBundle_ = &bundle;
    makeContexts(false);
}

// The model is declared in code rather than read from the bundle, so every bundle gives the same one.
std::shared_ptr<const pf::ManagedObjectModel> WeatherService::managedObjectModel() {
    std::lock_guard lock(setupMutex_);
    if (!mom_) mom_ = WeatherStoreModel::create();
    return mom_;
}

fs::path WeatherService::persistentStorePath() {
    std::lock_guard lock(setupMutex_);
    // A custom store path is present from construction on and is returned here unchanged, without
    // asking the delegate or adding a file name.
    if (persistentStorePath_) return *persistentStorePath_;
    const auto delegate = delegateAs<WeatherServiceDelegate>(serviceDelegate_);
    // The delegate is called with setupMutex_ held. It may use the service on this thread, but
    // must not ask for this path in return: nothing is kept yet, so it would be asked again
    // without end.
    std::optional<fs::path> folder = delegate ? delegate->persistentStorePathForService(*this) : std::nullopt;
    if (folder) {
        // The delegate names the folder; we make it rather than fail on a folder not there yet.
        if (pf::Error error = pf::FileManager::defaultManager().createDirectory(*folder))
            pf::Log::write("weather store folder " + folder->string() + ": " + error.localizedDescription());
    } else {
        folder = defaultStoreFolder();
    }
    // Kept even when the folder could not be made, which is merely logged above.
    persistentStorePath_ = *folder / kStoreFileName;
    return *persistentStorePath_;
}

fs::path WeatherService::defaultStoreFolder() const {
    const pf::FileManager& files = pf::FileManager::defaultManager();
    const fs::path documents = files.documentsDirectory();
    if (files.isWritableFile(documents)) return documents;
    return files.cachesDirectory();
}

std::shared_ptr<pf::PersistentStoreCoordinator> WeatherService::persistentStoreCoordinator() {
    std::lock_guard lock(setupMutex_);
    // If openStore throws, the member stays empty and the next call tries to open the store again.
    if (!persistentStoreCoordinator_) persistentStoreCoordinator_ = openStore();
    return persistentStoreCoordinator_;
}

std::shared_ptr<pf::PersistentStoreCoordinator> WeatherService::openStore() {
    const fs::path path = persistentStorePath();
    auto coordinator = std::make_shared<pf::PersistentStoreCoordinator>(managedObjectModel());
    // With journal_mode DELETE SQLite uses a rollback journal that it removes after each
    // transaction, instead of a lasting write-ahead log beside the store file.
    const pf::Error opened = coordinator->addSQLiteStore(path, pf::StoreOptions{{{"journal_mode", "DELETE"}}});
    if (!opened) return coordinator;

    // A cache that cannot be read is worth nothing: start again with an empty store.
    pf::Log::write("weather store " + path.string() + " cannot be opened (" + opened.localizedDescription() +
                   "), making it anew");
    const pf::Error removed = coordinator->destroySQLiteStore(path);
    if (!removed) {
        // The second attempt gets a fresh coordinator rather than the one whose store failed to
        // open.
        coordinator = std::make_shared<pf::PersistentStoreCoordinator>(managedObjectModel());
        const pf::Error reopened = coordinator->addSQLiteStore(path);
        if (!reopened) return coordinator;
        pf::Log::write("weather store " + path.string() + " cannot be made: " + reopened.localizedDescription());
    } else {
        pf::Log::write("weather store " + path.string() + " cannot be removed: " + removed.localizedDescription());
    }
    throw pf::Exception(kPersistentStoreException, kPersistentStoreExceptionReason,
                        {{"service", pf::Value(shared_from_this())},
                         {"url", pf::Value(pf::URL::fileURL(path).absoluteString())}});
}

std::shared_ptr<Context> WeatherService::parentMoc() {
    std::lock_guard lock(setupMutex_);
    // The observer is registered together with the context, so repeated calls do not subscribe
    // again.
    if (!parentMoc_) {
        parentMoc_ = makeParentContext();
        observeSaves(parentMoc_);
    }
    return parentMoc_;
}

std::shared_ptr<Context> WeatherService::moc() {
    std::lock_guard lock(setupMutex_);
    // Made this way the main context gets the Error merge policy; contexts from
    // makeContexts(false) let the stored values win instead.
    if (!moc_) moc_ = makeMainContext(true);
    return moc_;
}

// Both contexts at once, the main one letting stored values win over its own changes. The new
// parent is observed too, so such instances merge and announce their imports like the shared one.
void WeatherService::makeContexts(bool sharedVariant) {
    std::lock_guard lock(setupMutex_);
    // The parent must be replaced first, because makeMainContext asks parentMoc() for it; in the
    // other order the new main context would hang under the old parent. The lock is held
    // throughout, so no other thread can fetch a mixed pair.
    parentMoc_ = makeParentContext();
    observeSaves(parentMoc_);
    moc_ = makeMainContext(sharedVariant);
}

std::shared_ptr<Context> WeatherService::makeParentContext() {
    auto context = Context::create(Context::ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(persistentStoreCoordinator());
    // On a conflict the changes in memory win over the stored values, property by property, so a
    // fresh import replaces older data.
    context->setMergePolicy(pf::MergePolicy::MergeByPropertyObjectTrump);
    return context;
}

std::shared_ptr<Context> WeatherService::makeMainContext(bool sharedVariant) {
    auto context = Context::create(Context::ConcurrencyType::MainQueue);
    context->setParentContext(parentMoc());
    context->setMergePolicy(sharedVariant ? pf::MergePolicy::Error : pf::MergePolicy::MergeByPropertyStoreTrump);
    return context;
}

std::shared_ptr<Context> WeatherService::makeImportContext() {
    // A new context per import, so unsaved changes of a failed import are not carried into the
    // next one.
    auto context = Context::create(Context::ConcurrencyType::PrivateQueue);
    context->setParentContext(parentMoc());
    context->setMergePolicy(pf::MergePolicy::MergeByPropertyObjectTrump);
    return context;
}

void WeatherService::observeSaves(const std::shared_ptr<Context>& parent) {
    // Limited to saves of this one parent. The service has a single token, so observing a new
    // parent replaces the subscription to the old one. The weak pointer lets the service end while
    // a notice may still come.
    parentSaveToken_ = pf::NotificationCenter::defaultCenter().addObserver(
        Context::kDidSaveNotification, parent.get(), [service = weak_from_this()](const pf::Notification& notice) {
            if (auto alive = service.lock()) alive->contextDidSave(notice);
        });
}

void WeatherService::parseAndImportWeatherData(const pf::Data& data, std::shared_ptr<const Location> location,
                                               ImportCompletion completion) {
    // Whoever reports first (the parser, or the exception below) is the only one to report.
    auto reported = std::make_shared<std::atomic<bool>>(false);
    // exchange answers the previous value: the first caller finds false and gets true from claim,
    // later callers find true and get false.
    auto claim = [reported] { return !reported->exchange(true); };
    auto forward = [claim, completion](bool success, const pf::Error& error) {
        if (completion && claim()) completion(success, error);
    };
    try {
        WeatherModuleServiceParser parser;
        // Taken before makeImportContext locks setupMutex_; keep that order to avoid a deadlock.
        // It is re-entrant because a failure can be reported on this thread while the lock is
        // held, and the completion may start another import.
        std::lock_guard lock(saveMocSync_);
        parser.getWeatherForSearchResult(std::move(location), data, makeImportContext(), forward);
    } catch (...) {
        // An exception escaping here would end the process on the download queue.
        reportImportException(describe(std::current_exception()), claim, completion);
    }
}

void WeatherService::reportImportException(const std::string& description, const std::function<bool()>& claim,
                                           const ImportCompletion& completion) const {
    pf::Log::write("weather import raised: " + description);
    // Something raised after a report, for instance by the completion itself, is logged above but
    // not reported a second time.
    if (!completion || !claim()) return;
    pf::Error error(kErrorDomain, kImportExceptionCode,
                    {{kImportExceptionDescriptionKey,
                      pf::format("Exception occurred parsing and importing weather data: %@", description)}});
    // The lambda copies the completion and the error, since the references given to this method
    // may be gone when the main queue runs it.
    pf::DispatchQueue::main().async([completion, error] { completion(false, error); });
}

void WeatherService::contextDidSave(const pf::Notification& notification) {
    if (notification.name != Context::kDidSaveNotification) return;
    const pf::Array& inserted = objectsUnder(notification.userInfo, Context::kInsertedObjectsKey);
    const pf::Array& updated = objectsUnder(notification.userInfo, Context::kUpdatedObjectsKey);
    const std::int64_t marker = markerOf(inserted, updated);
    // The set counts a location once however many records it has, and the ratio below is an
    // integer division: 5 records for 2 locations give 2, an observation, while 6 give 3, a full
    // update. The emptiness test also prevents a division by zero.
    std::set<std::int64_t> distinct;
    collectUIDs(updated, distinct);
    collectUIDs(inserted, distinct);
    // A forecast brings days, hours and intervals by the dozen per location, an observation one record.
    const bool full = !distinct.empty() && (inserted.size() + updated.size()) / distinct.size() >= 3;

    pf::Array uids;
    for (std::int64_t uid : distinct) uids.emplace_back(static_cast<long long>(uid));
    // Fetched once and captured, so the merge and the notice use the same context even if
    // setBundle replaces it in between.
    std::shared_ptr<Context> mainContext = moc();
    // The notification is captured by value because the block can run after this method has
    // returned; `inserted` and `updated` refer into the original and must not be captured.
    mainContext->perform([service = weak_from_this(), mainContext, notification, uids, full, marker] {
        try {
            mainContext->mergeChangesFromContextDidSave(notification);
        } catch (const std::exception& e) {
            pf::Log::write(std::string("merging a weather import failed: ") + e.what());
        }
        // A second trip through the queue, so the notices go out after the merge block has
        // finished. A failed merge is logged and still gets here.
        pf::DispatchQueue::main().async([service, mainContext, uids, full, marker] {
            auto alive = service.lock();
            // With a marker of 0 the save has been merged but stays silent, and pending downloads
            // are left as they are.
            if (!alive || marker == 0) return;
            alive->announceMerge(mainContext, uids, full);
        });
    });
}

void WeatherService::announceMerge(const std::shared_ptr<Context>& mainContext, const pf::Array& uids, bool full) {
    // Locations 3 and 7 give two notices. The notice is posted before the entry is removed, so an
    // observer called during a full update still finds the location pending.
    for (const pf::Value& uid : uids) {
        pf::NotificationCenter::defaultCenter().post(
            OVMeteoContextDidMergeNotification, mainContext.get(),
            {{OVMeteoUpdatedTypeKey, full ? OVMeteoUpdatedTypeFull : OVMeteoUpdatedTypeObs}, {kUIDKey, uid}});
        // A full update ends the synchronous download of that location, which is pending by its number.
        if (full) removePendingDownload(uid);
    }
}

void WeatherService::updateBackgroundWeatherFromServerForLocation(const Location& location, const std::string& module,
                                                                  std::shared_ptr<pf::URLSessionDelegate> delegate) {
    const std::optional<Number> uid = location.uid();
    // Location 42 with module "x" gives "42-x".
    const std::string identifier =
        pf::format("%@-%@", uid ? pf::Value(static_cast<long long>(uid->integerValue())) : pf::Value(""), module);
    auto relay = std::make_shared<BackgroundSessionRelay>(std::move(delegate));
    auto session = pf::URLSession::sessionWithConfiguration(
        pf::URLSessionConfiguration::backgroundSessionConfigurationWithIdentifier(identifier), relay,
        pf::OperationQueue::mainQueue());
    const pf::URLRequest request(weatherFeedAddress(location, module).value_or(""),
                                 pf::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, kBackgroundDownloadTimeout);
    // The task is made before the session moves to the relay, as the move leaves `session` empty.
    // resume comes last, so the relay already holds the session when the download starts.
    auto task = session->downloadTaskWithRequest(request);
    relay->keep(std::move(session));
    task->resume();
}

std::optional<std::string> WeatherService::weatherFeedAddress(const Location& location,
                                                              const std::string& module) const {
    const std::optional<Number> uid = location.uid();
    // Taken through serviceDelegate(), which releases the lock before the delegate is asked, and
    // held strongly until the address is built.
    const auto delegate = std::dynamic_pointer_cast<WeatherServiceDelegate>(serviceDelegate());
    if (!uid || !delegate) return std::nullopt;
    const std::optional<std::string> server = delegate->serverForService(*this);
    const std::optional<std::string> path = delegate->pathForService(*this);
    if (!server || !path) return std::nullopt;
    // Nothing is put between server and path, so one of them must bring the slash. The module is
    // percent-encoded so that a space or "&" in it cannot break the query.
    return pf::format("%@%@/WeatherServiceFeed.php?format=xml&lid=%@&mode=%@", *server, *path,
                      static_cast<long long>(uid->integerValue()), pf::URL::percentEncode(module));
}

// Answers a copy, which the caller can walk without the lock while downloads come and go.
pf::Array WeatherService::pendingDownloads() const {
    std::lock_guard lock(pendingMutex_);
    return pendingDownloads_;
}

std::size_t WeatherService::pendingDownloadsCount() const {
    std::lock_guard lock(pendingMutex_);
    return pendingDownloads_.size();
}

bool WeatherService::admitPendingDownload(const pf::Value& entry) {
    std::lock_guard lock(pendingMutex_);
    // An entry refuses its equals until it is removed, so whoever gets true must see to the
    // removal, also when the download fails.
    if (std::find(pendingDownloads_.begin(), pendingDownloads_.end(), entry) != pendingDownloads_.end()) return false;
    pendingDownloads_.push_back(entry);
    return true;
}

void WeatherService::removePendingDownload(const pf::Value& entry) {
    std::lock_guard lock(pendingMutex_);
    // Removing an entry that is not in the list changes nothing, so a download may be ended from
    // more than one place.
    std::erase(pendingDownloads_, entry);
}

void WeatherService::removeObjectFromPending(const std::string& key) { removePendingDownload(pf::Value(key)); }

pf::OperationQueue& WeatherService::weatherDownloadQueue() const { return *weatherDownloadQueue_; }

}  // namespace vbase
