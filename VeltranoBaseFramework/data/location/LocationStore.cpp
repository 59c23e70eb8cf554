/*
 * Keeps places in a SQLite file through two stacked contexts: fetches and changes happen in the
 * main-queue child, its save hands them to the private-queue parent, and the parent's save writes
 * the file. Adding a place looks up its identifier first, then updates or inserts, then saves
 * child before parent. Lookups and searches copy what they find into fresh LocationResult records,
 * while pLocationForID hands out the managed object. Failed saves and fetches end as log lines, so
 * callers see them as nothing found or not at all.
 */
#include "VeltranoBaseFramework/data/location/LocationStore.h"

#include "VeltranoBaseFramework/data/location/LocationStoreModel.h"
#include "VeltranoBaseFramework/data/location/OVInvalidLocationException.h"
#include "VeltranoBaseFramework/data/location/OVPersistantStoreNotFoundException.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/store/LikePattern.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

namespace vbase {
namespace {

using Context = pf::ManagedObjectContext;

constexpr std::size_t kShortestSearchText = 2;

// SQLite's DELETE journal mode removes the rollback journal at the end of each transaction, so
// committed data sits in the one database file and not partly in a write-ahead log beside it.
pf::StoreOptions storeOptions() { return pf::StoreOptions{{{"journal_mode", "DELETE"}}}; }

// Has to run on the context's own queue, which is why the private context is saved inside perform
// or performAndWait. A failure doesn't stop the caller: the parent is still saved after a failed
// child save.
void saveLogging(Context& context, const char* which) {
    if (pf::Error error = context.save()) {
        pf::Log::write(pf::format("Location store: saving the %@ context failed: %@", which, error.description()));
    }
}

// Counts UTF-8 code points by skipping continuation bytes, those of the form 10xxxxxx. "Zü" is the
// bytes 5A C3 BC and counts 2, while "ü" alone is two bytes but counts 1 and is too short to
// search for.
std::size_t characterCount(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

// The user's text as a like[cd] pattern: each blank stands for any one character and the name
// may go on after it; whatever the user typed otherwise is matched as written.
std::string namePattern(const std::string& text) {
    std::string pattern;
    std::size_t start = 0;
    for (std::size_t blank = text.find(' '); blank != std::string::npos; blank = text.find(' ', start)) {
        pattern += pf::LikePattern::escaped(std::string_view(text).substr(start, blank - start)) + "?";
        start = blank + 1;
    }
    return pattern + pf::LikePattern::escaped(std::string_view(text).substr(start)) + "*";
}

pf::Dictionary exceptionInfo(const pf::Exception& exception) {
    return {{"name", pf::Value(exception.name())},
            {"reason", pf::Value(exception.reason())},
            {"userInfo", pf::Value(exception.userInfo())}};
}

// A failed fetch and an empty result both come out as an empty list, and objects of another class
// are dropped.
std::vector<std::shared_ptr<StoredLocation>> storedLocations(const std::optional<pf::ManagedObjectList>& found) {
    std::vector<std::shared_ptr<StoredLocation>> entries;
    if (!found) return entries;
    for (const auto& object : *found) {
        if (auto entry = std::dynamic_pointer_cast<StoredLocation>(object)) entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

std::shared_ptr<LocationStore> LocationStore::create() {
    auto store = std::make_shared<LocationStore>(Key(),
                                                 pf::FileManager::defaultManager().documentsDirectory() / kFileName);
    // Opening can't move into the constructor: the exception it may throw carries
    // shared_from_this(), which works only once a shared_ptr owns the object.
    store->open(true);
    return store;
}

std::shared_ptr<LocationStore> LocationStore::create(std::filesystem::path path) {
    auto store = std::make_shared<LocationStore>(Key(), std::move(path));
    store->open(false);
    return store;
}

LocationStore::LocationStore(Key, std::filesystem::path path) : path_(std::move(path)) {}

LocationStore::~LocationStore() {
    // Null when open() threw before it made the contexts; there is nothing to save then.
    if (!moc_) return;
    // An exception leaving a destructor would end the program.
    try {
        saveLogging(*moc_, "main-queue");
        auto parent = parentMoc_;
        // Waiting here, unlike in saveBothContexts, means the last write has been attempted before
        // the store is gone.
        parent->performAndWait([parent] { saveLogging(*parent, "private"); });
    } catch (const std::exception& e) {
        pf::Log::write(std::string("Location store: closing failed: ") + e.what());
    }
}

void LocationStore::open(bool valuesInMemoryWin) {
    // The file is opened before either context exists, so a failure leaves moc_ null, which the
    // destructor tests.
    coordinator_ = std::make_shared<pf::PersistentStoreCoordinator>(LocationStoreModel::create());
    if (pf::Error error = addStoreRecreatingOnFailure()) {
        const std::string url = pf::URL::fileURL(path_).absoluteString();
        throw OVPersistantStoreNotFoundException(
            pf::format("persistant store could not be initialized:%@, error: %@", url, error.description()),
            {{"service", pf::Value(shared_from_this())}, {"url", pf::Value(url)}});
    }
    parentMoc_ = Context::create(Context::ConcurrencyType::PrivateQueue);
    parentMoc_->setPersistentStoreCoordinator(coordinator_);
    moc_ = Context::create(Context::ConcurrencyType::MainQueue);
    moc_->setParentContext(parentMoc_);
    if (valuesInMemoryWin) {
        parentMoc_->setMergePolicy(pf::MergePolicy::MergeByPropertyObjectTrump);
        moc_->setMergePolicy(pf::MergePolicy::MergeByPropertyObjectTrump);
    }
}

// The store only caches what the search server answers, so a file it cannot open is worth
// nothing and is started afresh.
pf::Error LocationStore::addStoreRecreatingOnFailure() {
    pf::Error error = coordinator_->addSQLiteStore(path_, storeOptions());
    if (!error) return error;
    pf::Log::notice("Location store: " + path_.string() + " cannot be opened, making it anew (the places kept in it "
                    "are lost): " + error.description());
    // Deleting the file directly is the fallback for when the coordinator can't destroy the store.
    // Either way the second attempt below decides: its error is the one returned, and the first
    // survives only in the log.
    if (pf::Error destroyed = coordinator_->destroySQLiteStore(path_)) {
        pf::Log::notice("Location store: destroying the store failed: " + destroyed.description());
        pf::FileManager::defaultManager().removeItem(path_);
    }
    return coordinator_->addSQLiteStore(path_, storeOptions());
}

bool LocationStore::addLocation(const LocationResult& record, pf::Error* error) {
    // The full identifier: the grid gives identifiers beyond 32 bits, and a narrowed one would
    // never find its entry, so every add would store the place again.
    const std::int64_t uid = record.uid() ? record.uid()->integerValue() : 0;
    // A missing identifier has become 0 by now. Unless an entry 0 exists, such a record takes the
    // insert branch, where setLocationResult can reject it.
    if (auto entry = entryForID(uid)) {
        entry->setFavorite(record.favorite());
        entry->setInhabitants(record.inhabitants());
    } else {
        auto created = moc_->insertNewObject<StoredLocation>(LocationStoreModel::kStoredLocationEntity);
        try {
            created->setLocationResult(record);
        } catch (const OVInvalidLocationException& e) {
            // The entry is already in the context when its values are refused; left there, the
            // next save would store it half filled. Returning below without saving is then enough
            // to leave no trace.
            moc_->deleteObject(created);
            if (error) {
                *error = pf::Error(kInvalidLocationErrorDomain, kInvalidLocationErrorCode,
                                   {{"exception", pf::Value(exceptionInfo(e))},
                                    {pf::Error::kLocalizedDescriptionKey, pf::Value(e.reason())}});
            }
            return false;
        }
    }
    saveBothContexts();
    return true;
}

void LocationStore::saveBothContexts() {
    saveLogging(*moc_, "main-queue");
    auto parent = parentMoc_;
    // The file write is queued, so addLocation can answer before it has happened. The block holds
    // the parent context itself, which keeps it alive even if the store goes first.
    parent->perform([parent] { saveLogging(*parent, "private"); });
}

// Null when nothing is stored and also when the fetch fails. The "UID" key must match the variable
// named in the fetch template.
std::shared_ptr<StoredLocation> LocationStore::entryForID(std::int64_t uid) {
    auto entries = storedLocations(LocationStoreModel::fetch(*moc_, LocationStoreModel::kFetchLocationRequest,
                                                             {{"UID", pf::Value(static_cast<long long>(uid))}}));
    return entries.empty() ? nullptr : entries.front();
}

// Unlike recordsOf, this lets the exception for an incomplete place through to the caller.
std::shared_ptr<LocationResult> LocationStore::locationForID(std::int64_t uid) {
    auto entry = entryForID(uid);
    if (!entry) return nullptr;
    return std::make_shared<LocationResult>(entry->asDict());
}

std::shared_ptr<StoredLocation> LocationStore::pLocationForID(std::int32_t uid) { return entryForID(uid); }

std::optional<std::vector<std::shared_ptr<LocationResult>>> LocationStore::localSearchLocations(
    const std::string& text) {
    // No value means the text was too short to search; a search that fails or matches nothing
    // gives an empty list instead.
    if (characterCount(text) < kShortestSearchText) return std::nullopt;
    pf::FetchRequest request(LocationStoreModel::kLocationNameEntity,
                             pf::Predicate::key(LocationName::kName).like(pf::Value(namePattern(text))));
    pf::Error error;
    std::optional<pf::ManagedObjectList> names = moc_->fetch(request, &error);
    if (!names) {
        pf::Log::write("Location store: name search failed: " + error.description());
        return std::vector<std::shared_ptr<LocationResult>>{};
    }
    std::vector<std::shared_ptr<StoredLocation>> entries;
    for (const auto& name : *names) {
        // The search runs over names in every language, so a place with two matching names is
        // listed twice. A name without a place is skipped.
        if (auto entry = std::dynamic_pointer_cast<StoredLocation>(name->object(LocationName::kLocations))) {
            entries.push_back(std::move(entry));
        }
    }
    return recordsOf(entries);
}

std::vector<std::shared_ptr<LocationResult>> LocationStore::localFavorites() {
    return recordsOf(storedLocations(LocationStoreModel::fetch(*moc_, LocationStoreModel::kFetchLocalFavorites)));
}

std::vector<std::shared_ptr<LocationResult>> LocationStore::recordsOf(
    const std::vector<std::shared_ptr<StoredLocation>>& entries) {
    std::vector<std::shared_ptr<LocationResult>> records;
    // The try surrounds the whole loop, so records made before the exception are still returned:
    // if the third of five places is incomplete, the first two come back.
    try {
        for (const auto& entry : entries) records.push_back(std::make_shared<LocationResult>(entry->asDict()));
    } catch (const OVInvalidLocationException& e) {
        pf::Log::write("Location store: a stored place has no complete form: " + e.reason());
    }
    return records;
}

}  // namespace vbase
