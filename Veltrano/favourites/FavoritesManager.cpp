/*
 * Keeps the ordered list of favourite places and copies its changes to the cloud store, the search
 * index, the watch and the notification centre. A change made by the user edits the list first and
 * updates the copies afterwards, so they see the new state. A list set as a whole goes through a
 * clean-up that drops entries without a usable uid and looks up incomplete ones; those answers
 * return to the main queue. The location-based favourite takes a separate path and ends in the
 * store, not in this list.
 */
#include "Veltrano/favourites/FavoritesManager.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/search/GeoService.h"
#include "Veltrano/favourites/LocationManager.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/LocationForms.h"
#include "Veltrano/shell/watch/WatchChannel.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SandboxShared.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/SearchableIndex.h"
#include "platform/services/WatchSession.h"

namespace app {

namespace {

// Only the presence of these keys is tested, not their values; an entry lacking one is looked up
// again by its uid.
constexpr const char* kCompletenessKeys[] = {"name", "province-name", "country", "country-name"};

// A whole number of 64 bits: an integer, or a real without fraction inside the range.
std::optional<std::int64_t> wholeNumber(const pf::Value* value) {
    // Accepts both number forms, so 42 and 42.0 give 42, while 42.5, an infinity or a missing
    // value gives none.
    if (!value) return std::nullopt;
    if (auto integer = value->integerValue()) return integer;
    const auto real = value->realValue();
    // 2^63 itself no longer fits; every double below it does.
    if (!real || !std::isfinite(*real) || std::trunc(*real) != *real || *real < -9223372036854775808.0 ||
        *real >= 9223372036854775808.0)
        return std::nullopt;
    // The range test above is what makes this cast defined; converting a double outside the target
    // range is undefined behaviour.
    return static_cast<std::int64_t>(*real);
}

bool sameNumber(const pf::Dictionary& a, const pf::Dictionary& b, const char* key) {
    const pf::Value* left = pf::find(a, key);
    const pf::Value* right = pf::find(b, key);
    // Two missing values do not count as equal, so entries without the key are not taken for the
    // same place.
    if (!left || !right) return false;
    const auto l = left->numberValue();
    const auto r = right->numberValue();
    return l && r && *l == *r;
}

std::string languageCode() {
    const std::string locale = pf::Environment::current().localeIdentifier();
    // For example "de_AT" and "de-AT" give "de"; without a separator the search returns npos and
    // the whole identifier stays.
    return locale.substr(0, locale.find_first_of("_-"));
}

// The index rebuilds of the sandbox's search index, newest last.
struct RebuildOrder {
    // Guards generation and is also held while the index is asked to clear or fill.
    std::mutex mutex;
    std::uint64_t generation = 0;
};

std::shared_ptr<RebuildOrder> rebuildOrder() {
    // Kept outside the manager and held by shared pointer, so a completion can still compare
    // generations after the manager is gone.
    return pf::sandboxShared<RebuildOrder>([] { return std::make_shared<RebuildOrder>(); });
}

}  // namespace

// One clean-up's lookups: the list is mirrored and announced once all of them have answered.
struct FavoritesManager::Cleanup {
    // Lookups still unanswered; answered() counts it down and finishes the pass at zero.
    std::size_t pending = 0;
};

FavoritesManager::FavoritesManager() { myFavorites_.reserve(5); }

FavoritesManager::~FavoritesManager() = default;

void FavoritesManager::init(std::weak_ptr<DataStore> store) {
    // The store is set before the list, because the clean-up started by setFavorites needs it to
    // make a search service. The manager must already be owned by a shared_ptr, or the weak
    // pointers taken there would be empty and the answers lost.
    store_ = std::move(store);
    auto cloud = pf::KeyValueStore::defaultStore().arrayForKey(kCloudKey);
    // A missing or empty cloud list leaves the present favourites as they are.
    if (cloud && !cloud->empty()) setFavorites(std::move(*cloud));
}

// ---- Identity ---------------------------------------------------------------------------

std::optional<std::int64_t> FavoritesManager::usableUid(const pf::Value& favorite) {
    const auto* dict = favorite.dictionary();
    if (!dict) return std::nullopt;
    const auto uid = wholeNumber(pf::find(*dict, "uid"));
    // Zero counts as no uid, just like a missing or fractional one.
    if (!uid || *uid == 0) return std::nullopt;
    return uid;
}

bool FavoritesManager::isComplete(const pf::Value& favorite) {
    if (!usableUid(favorite)) return false;
    // The uid check has already proved that the value is a dictionary, so the dereference holds.
    const auto& dict = *favorite.dictionary();
    return std::all_of(std::begin(kCompletenessKeys), std::end(kCompletenessKeys),
                       [&](const char* key) { return pf::find(dict, key) != nullptr; });
}

bool FavoritesManager::isSamePlace(const pf::Dictionary& a, const pf::Dictionary& b) {
    const pf::Value* left = pf::find(a, "uid");
    const pf::Value* right = pf::find(b, "uid");
    // When both have a uid it decides alone: 7 and 7.0 match, 7 and 8 do not, even if city and
    // country agree. Those two are compared only when at least one side lacks the uid.
    if (left && right) {
        const auto l = wholeNumber(left);
        return l && l == wholeNumber(right);
    }
    return sameNumber(a, b, "city") && sameNumber(a, b, "country");
}

std::optional<std::size_t> FavoritesManager::indexOfFavorite(const pf::Dictionary& favorite) const {
    for (std::size_t i = 0; i < myFavorites_.size(); ++i) {
        const auto* entry = myFavorites_[i].dictionary();
        // The first match wins, so with duplicates the lowest index is returned.
        if (entry && isSamePlace(favorite, *entry)) return i;
    }
    return std::nullopt;
}

// ---- Changes ----------------------------------------------------------------------------

void FavoritesManager::setFavorites(pf::Array favorites) {
    // Replaces the list without a notification of its own; the clean-up writes and announces only
    // if it drops or looks up something.
    myFavorites_ = std::move(favorites);
    cleanFavorites();
}

void FavoritesManager::announce(pf::Dictionary userInfo) {
    pf::NotificationCenter::defaultCenter().post(OVFavoritesUpdated, this, std::move(userInfo));
}

void FavoritesManager::notify(const pf::Notification& notification) {
    pf::NotificationCenter::defaultCenter().post(notification);
}

void FavoritesManager::removeEqual(const pf::Value& entry) {
    // Compares whole values and removes each equal copy, not just the first.
    std::erase_if(myFavorites_, [&](const pf::Value& candidate) { return candidate == entry; });
}

void FavoritesManager::addFavorite(const pf::Dictionary& favorite) {
    // A place already listed is left alone, with no write and no notification. The comparison is
    // isSamePlace, so differing names do not make a second entry when the uids agree.
    if (indexOfFavorite(favorite)) return;
    myFavorites_.push_back(favorite);
    // The list is already changed here; the cloud copy is written from it.
    syncFavoritesWithCloud();
    if (pf::SearchableIndex::isIndexingAvailable())
        if (auto item = searchableItemForFavorite(favorite))
            pf::SearchableIndex::defaultSearchableIndex().indexSearchableItems({std::move(*item)});
    announce({{OVFavoriteActionKey, OVFavoriteAdded}, {OVFavoriteKey, favorite}});
    syncFavoritesToWatch();
}

void FavoritesManager::deleteFavorite(const pf::Dictionary& favorite) {
    // Removal needs full equality, so an entry with the same uid but other fields stays. This is
    // why the uid is searched for again before the search item is deleted.
    removeEqual(pf::Value(favorite));
    syncFavoritesWithCloud();
    const auto uid = wholeNumber(pf::find(favorite, "uid"));
    // Equal uids may stand twice (a move on another device, an old cloud copy): the item goes
    // only with the last of them.
    const bool stillListed = uid && std::any_of(myFavorites_.begin(), myFavorites_.end(), [&](const pf::Value& entry) {
                                 const auto* dict = entry.dictionary();
                                 return dict && wholeNumber(pf::find(*dict, "uid")) == uid;
                             });
    if (uid && !stillListed && pf::SearchableIndex::isIndexingAvailable())
        pf::SearchableIndex::defaultSearchableIndex().deleteSearchableItemsWithIdentifiers({std::to_string(*uid)});
    announce({{OVFavoriteActionKey, OVFavoriteDeleted}, {OVFavoriteKey, favorite}});
    syncFavoritesToWatch();
}

void FavoritesManager::deleteFavoriteAtIndex(std::size_t index) {
    // An index past the end is ignored. The entry is copied before it is passed on, because
    // deleteFavorite erases it from the list while still reading its argument.
    if (index >= myFavorites_.size()) return;
    // The list holds dictionaries only: the clean-up drops anything else.
    if (const auto* entry = myFavorites_[index].dictionary()) deleteFavorite(pf::Dictionary(*entry));
}

void FavoritesManager::moveFavoriteFromIndex(std::size_t from, std::size_t to) {
    // Both indexes refer to the list before the move, and the target is the entry's final
    // position.
    if (from >= myFavorites_.size() || to >= myFavorites_.size()) return;
    pf::Value moved = myFavorites_[from];
    myFavorites_.erase(myFavorites_.begin() + static_cast<std::ptrdiff_t>(from));
    // The list is one shorter now. With A, B, C, D, moving 0 to 2 leaves B, C, D and inserts at 2,
    // giving B, C, A, D; moving 0 to 3 finds size 3 and appends, giving B, C, D, A.
    if (to >= myFavorites_.size())
        myFavorites_.push_back(std::move(moved));
    else
        myFavorites_.insert(myFavorites_.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
    // The search index is not touched, as a move changes only the order.
    syncFavoritesWithCloud();
    announce({{OVFavoriteActionKey, OVFavoriteMoved}});
    syncFavoritesToWatch();
}

// ---- Clean-up ---------------------------------------------------------------------------

void FavoritesManager::cleanFavorites() {
    // Entries are sorted into two groups first and the list is changed afterwards, since erasing
    // inside the loop would invalidate its iterators.
    pf::Array removal;
    std::vector<std::pair<pf::Value, std::int64_t>> lookups;
    removal.reserve(5);
    lookups.reserve(5);
    for (const pf::Value& entry : myFavorites_) {
        const auto uid = usableUid(entry);
        // Without a uid there is nothing to look up, so the entry goes; with one but lacking a
        // required key it is looked up; a complete entry stays untouched.
        if (!uid)
            removal.push_back(entry);
        else if (!isComplete(entry))
            lookups.emplace_back(entry, *uid);
    }
    if (!removal.empty()) {
        for (const pf::Value& entry : removal) removeEqual(entry);
        syncFavoritesWithCloud();
        // Posted on a later turn, never from inside the clean-up.
        std::weak_ptr<FavoritesManager> weak = weak_from_this();
        pf::DispatchQueue::main().async([weak] {
            if (auto self = weak.lock()) self->announce({});
        });
    }
    // Complete entries need no request, so a list of them ends here.
    if (lookups.empty()) return;
    // One search service serves the whole pass.
    auto service = makeGeoService();
    if (!service) {
        pf::Log::write("Favourites: no store, incomplete entries not looked up");
        return;
    }
    auto pass = std::make_shared<Cleanup>();
    // Set to the full number before the first request goes out, so it reaches zero only with the
    // last answer.
    pass->pending = lookups.size();
    for (const auto& [entry, uid] : lookups) lookUp(*service, pass, entry, uid);
}

std::shared_ptr<vbase::GeoService> FavoritesManager::makeGeoService() const {
    auto owner = store();
    // A store that is gone gives no service; callers must test for null.
    if (!owner) return nullptr;
    auto service = std::make_shared<vbase::GeoService>();
    service->setSearchServer(owner->context().settings.weatherHost);
    service->setSearchPath(std::string(kSearchPath));
    return service;
}

void FavoritesManager::lookUp(vbase::GeoService& service, const std::shared_ptr<Cleanup>& pass, const pf::Value& entry,
                              std::int64_t uid) {
    // The weak pointer lets the manager go while a request runs. The entry is captured by value,
    // because the list may change before the answer comes.
    std::weak_ptr<FavoritesManager> weak = weak_from_this();
    service.locationLookupForID(uid, [weak, pass, entry](std::shared_ptr<vbase::LocationResult> record, pf::Error error) {
        // Handled one turn later than the service's own answer.
        pf::DispatchQueue::main().async([weak, pass, entry, record, error] {
            if (auto self = weak.lock()) self->answered(pass, entry, record, error);
        });
    });
}

void FavoritesManager::answered(const std::shared_ptr<Cleanup>& pass, const pf::Value& entry,
                                const std::shared_ptr<vbase::LocationResult>& record, const pf::Error& error) {
    // Found again by value, as an index could have shifted meanwhile. If the entry was removed or
    // altered, the position is the end and the answer changes nothing, but it still counts as
    // answered.
    const auto position = std::find(myFavorites_.begin(), myFavorites_.end(), entry);
    if (record) {
        const auto dict = dictionaryForm(record.get());
        if (!dict)
            pf::Log::write("Favourites: the looked-up place has no dictionary form; entry kept");
        else if (position != myFavorites_.end())
            *position = *dict;
    } else if (!error) {
        // Neither a record nor an error means the service does not know the uid, so the entry is
        // dropped.
        if (position != myFavorites_.end()) myFavorites_.erase(position);
    } else {
        // A transport or server failure is no answer about the place: the entry stays.
        pf::Log::write("Favourites: lookup failed, entry kept: " + error.description());
    }
    // Reached on each outcome, failures included, or the pass would not finish. With three lookups
    // the first two answers leave 2 and 1 and return; the third leaves 0, writes the cloud copy
    // and announces once.
    if (--pass->pending > 0) return;
    syncFavoritesWithCloud();
    announce({});
}

pf::Array FavoritesManager::cleanedFavoritesForArray(const pf::Array& favorites) const {
    pf::Array cleaned;
    // Works on the given array and starts no lookups, so incomplete entries are left out here
    // instead of being completed.
    std::copy_if(favorites.begin(), favorites.end(), std::back_inserter(cleaned), isComplete);
    return cleaned;
}

// ---- Mirrors ----------------------------------------------------------------------------

void FavoritesManager::syncFavoritesWithCloud() {
    auto& cloud = pf::KeyValueStore::defaultStore();
    // The whole list is written each time, replacing the stored one, so no differences need
    // tracking.
    cloud.setObject(pf::Value(myFavorites_), kCloudKey);
    cloud.synchronize();
}

std::optional<pf::SearchableItemAttributeSet> FavoritesManager::searchableSetForFavorite(const pf::Dictionary& favorite) {
    if (!pf::SearchableIndex::isIndexingAvailable()) return std::nullopt;
    std::shared_ptr<vbase::LocationResult> record;
    // A dictionary the record cannot be made from may throw or give null; both end as no search
    // entry, and the caller goes on.
    try {
        record = vbase::LocationResult::locationResultWithDict(favorite);
    } catch (const std::exception& e) {
        pf::Log::write(std::string("Favourites: no search entry: ") + e.what());
    }
    if (!record) return std::nullopt;
    pf::SearchableItemAttributeSet set;
    set.contentType = pf::SearchableItemAttributeSet::kContentTypeData;
    set.city = record->name();
    set.country = record->countryName();
    set.title = record->name();
    // Coordinates are optional; a missing one leaves its field unset and does not block the entry.
    if (record->latitude()) set.latitude = record->latitude()->doubleValue();
    if (record->longitude()) set.longitude = record->longitude()->doubleValue();
    set.languages = {languageCode()};
    set.publishers = {"Orvenna", "Veltrano"};
    // The localized general words are added only beside a name, so a nameless place gets no
    // keywords.
    if (record->name()) {
        const pf::Bundle& bundle = pf::Bundle::forDeliverable("Veltrano");
        for (const char* key : {"Weather", "Current", "Rain", "Temperature"}) set.keywords.push_back(bundle.localizedString(key));
        set.keywords.push_back(*record->name());
    }
    if (record->uid()) set.relatedUniqueIdentifier = std::to_string(record->uid()->integerValue());
    return set;
}

std::optional<pf::SearchableItem> FavoritesManager::searchableItemForFavorite(const pf::Dictionary& favorite) {
    const auto uid = wholeNumber(pf::find(favorite, "uid"));
    if (!uid) return std::nullopt;
    auto set = searchableSetForFavorite(favorite);
    if (!set) return std::nullopt;
    // The uid in decimal form is the item's identifier, the same text deleteFavorite uses to
    // remove it; the two must stay alike.
    return pf::SearchableItem{std::to_string(*uid), kSearchDomain, std::move(*set)};
}

void FavoritesManager::indexFavoritesForCoreSpotlight() {
    if (!pf::SearchableIndex::isIndexingAvailable()) return;
    // The items are built before the lock is taken, which keeps the locked part short.
    std::vector<pf::SearchableItem> items;
    for (const pf::Value& entry : myFavorites_)
        if (const auto* dict = entry.dictionary())
            if (auto item = searchableItemForFavorite(*dict)) items.push_back(std::move(*item));
    // Completions come on worker threads in any order: only the newest rebuild indexes, or the
    // items of an older list would stand beside the newer ones.
    auto order = rebuildOrder();
    std::lock_guard lock(order->mutex);
    // Numbered under the same lock as the clearing request, so requests go out in the order of
    // their generations. If rebuild 2 starts before the clearing of rebuild 1 completes, the first
    // completion compares 1 with 2 and indexes nothing.
    const std::uint64_t generation = ++order->generation;
    pf::SearchableIndex::defaultSearchableIndex().deleteAllSearchableItems(
        [order, generation, items = std::move(items)](pf::Error error) mutable {
            if (error) {
                pf::Log::write("Favourites: search index not cleared, nothing indexed: " + error.description());
                return;
            }
            // Held across the comparison and the indexing, so no newer rebuild can begin its
            // clearing between them.
            std::lock_guard lock(order->mutex);
            if (generation == order->generation)
                pf::SearchableIndex::defaultSearchableIndex().indexSearchableItems(std::move(items));
        });
}

void FavoritesManager::syncFavoritesToWatch() {
    if (!pf::WatchSession::isSupported()) return;
    auto& session = pf::WatchSession::defaultSession();
    // Activated before the pairing is asked for, since the session's state is valid only once it
    // is active.
    session.activate();
    if (!session.isPaired()) return;
    // With a store the watch gets the same reply the channel builds; without one it gets the bare
    // list under "favorites".
    auto owner = store();
    pf::Dictionary context = owner ? WatchChannel::favoritesReply(*owner)
                                   : pf::Dictionary{{"favorites", pf::Value(myFavorites_)}};
    // The watch shows the newest context; a refused update waits for the next change.
    (void)session.updateApplicationContext(std::move(context));
}

// ---- The location-based favourite -------------------------------------------------------

void FavoritesManager::updateMyLocation() {
    // Uses the position already known and does nothing without one.
    if (auto position = LocationManager::shared().currentLocation()) lookUpSmartFavorite(*position);
}

void FavoritesManager::getLocation(const pf::Location& position) { lookUpSmartFavorite(position); }

void FavoritesManager::getLocationCurrent() {
    // Held in a member so that it outlives this call and can go on delivering updates; a further
    // call replaces it.
    locManager_ = pf::LocationManager::create();
    locManager_->setDelegate(weak_from_this());
    locManager_->setDesiredAccuracy(pf::LocationManager::kAccuracyBest);
    locManager_->startUpdatingLocation();
    // A fix the manager already has is used at once, without waiting for the first update.
    if (auto position = locManager_->location()) lookUpSmartFavorite(*position);
}

void FavoritesManager::lookUpSmartFavorite(const pf::Location& position) {
    auto service = makeGeoService();
    if (!service) return;
    // The callback captures the store weakly and not the manager, because the result is written to
    // the store alone.
    std::weak_ptr<DataStore> weakStore = store_;
    service->locationLookupForLongitude(
        static_cast<float>(position.coordinate().longitude), static_cast<float>(position.coordinate().latitude),
        [weakStore](std::shared_ptr<vbase::LocationResult> record, pf::Error) {
            auto owner = weakStore.lock();
            if (!owner || !record) return;
            // Tested before the store is touched, so a record that cannot be written as a
            // dictionary leaves the earlier favourite in place.
            if (!dictionaryForm(record.get())) {
                pf::Log::write("Favourites: the own place has no dictionary form; location-based favourite kept");
                return;
            }
            owner->setSmartFavorite(record);
            // Reads the favourite back from the store, so it must follow the line that sets it.
            owner->setMyLocation(owner->smartFavorite());
        });
}

}  // namespace app
