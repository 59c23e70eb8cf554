/*
 * Serves the map menu, the pressure-level menu and the layers' frame lists from caches, and
 * downloads them when the stored entry is too old. A request first tests the cache, then queues an
 * operation that builds the address from the delegate's answers and starts a feed parser. The
 * parser's result is stored in memory, written to the files the delegate names, and handed to the
 * delegate or a completion. Caches, configurations and download marks sit in the shared
 * MapServiceState, the dictionaries each behind a mutex; queues and delegate belong to the single
 * service. Tile clean-up and layer look-ups read the same menu cache.
 */
#include "VeltranoBaseFramework/maps/service/MapService.h"

#include <exception>
#include <set>

#include "VeltranoBaseFramework/maps/service/MapCacheEntry.h"
#include "VeltranoBaseFramework/maps/frames/MapFrameList.h"
#include "VeltranoBaseFramework/maps/menu/MapGribMenuFeedParser.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuArchive.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuFeedParser.h"
#include "VeltranoBaseFramework/maps/service/MapRequestAddress.h"
#include "VeltranoBaseFramework/maps/menu/MenuNumber.h"
#include "VeltranoBaseFramework/maps/frames/OVMapDownloadAlreadyInProgressException.h"
#include "VeltranoBaseFramework/maps/frames/ProductionFeedParser.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/net/URLError.h"

namespace vbase {

namespace fs = std::filesystem;

namespace {

constexpr const char* kVersionKey = "version";

std::shared_ptr<pf::OperationQueue> makeQueue(const char* name, int width) {
    auto queue = pf::OperationQueue::create(name);
    queue->setMaxConcurrentOperationCount(width);
    return queue;
}

// The integer reading of a configuration's "version"; 0 without one.
std::int32_t versionOf(const std::optional<pf::Value>& config) {
    if (!config) return 0;
    // A missing configuration and one whose version gives no number both read as 0, so
    // storeConfiguration takes them for the same version.
    const std::optional<MenuNumber> version = MenuNumber::fromValue((*config)[kVersionKey]);
    return version ? version->intValue() : 0;
}

// The stored entries of a cache entry; none when there are none.
std::optional<pf::Array> storedEntries(const pf::Dictionary& entry) {
    const pf::Value* content = MapCacheEntry::content(entry);
    // Content that is not an array counts as no content.
    if (!content || !content->array()) return std::nullopt;
    return *content->array();
}

// The first layer of that id, depth-first in menu order, as the flattened menu would list it;
// searched in place, since every tile request looks its layer up.
std::shared_ptr<MapParameterDescriptor> findLayer(const std::shared_ptr<MapMenuItem>& item, const std::string& layerID) {
    if (auto* layer = dynamic_cast<MapParameterDescriptor*>(item.get())) {
        // A layer is a leaf: its own id decides, and the search goes on with its siblings when it
        // does not match.
        return layer->paramID() == layerID ? std::static_pointer_cast<MapParameterDescriptor>(item) : nullptr;
    }
    const auto* group = dynamic_cast<const MapGroupDescriptor*>(item.get());
    // A group without an item list is passed over like an empty one.
    if (!group || !group->items()) return nullptr;
    for (const auto& inner : *group->items()) {
        if (auto found = findLayer(inner, layerID)) return found;
    }
    return nullptr;
}

std::shared_ptr<MapParameterDescriptor> findLayer(const pf::Array& menu, const std::string& layerID) {
    for (const pf::Value& entry : menu) {
        auto item = entry.objectAs<MapMenuItem>();
        // Entries that hold no menu item are skipped and do not end the search.
        if (!item) continue;
        if (auto found = findLayer(item, layerID)) return found;
    }
    return nullptr;
}

// The error for a feed that was read but cannot be used: a map menu without entries, or a frame
// list that names no parameter.
pf::Error invalidFeedError() {
    return pf::Error(MapService::kInvalidFeedDomain, MapService::kInvalidFeedError,
                     {{MapService::kInvalidFeedDescriptionKey, "invalid feed data retrieved"}});
}

void logEmptyMenu() { pf::Log::write("map menu without entries: taken as a failed download, the stored menu stays"); }

// The pointer leads into the cache itself, so the caller must hold `cache.mutex` for as long as it
// uses the entry.
const pf::Dictionary* storedFrameEntry(const MapLockedDictionary& cache, const std::string& key) {
    if (!cache.value) return nullptr;
    const pf::Value* entry = pf::find(*cache.value, key);
    return entry ? entry->dictionary() : nullptr;
}

// Copies the content out of the entry; an entry without content gives an empty value, so the
// MapFrameList readers still get something to read.
pf::Value frameContent(const pf::Dictionary& entry) {
    const pf::Value* content = MapCacheEntry::content(entry);
    return content ? *content : pf::Value();
}

// Only a file that was read but holds something other than a dictionary is logged here. A missing
// value passes silently; both cases give none, and the callers then start with an empty
// dictionary.
std::optional<pf::Dictionary> dictionaryIn(std::optional<pf::Value> value, const fs::path& file) {
    if (value && value->dictionary()) return *value->dictionary();
    if (value) pf::Log::write("cache file " + file.string() + " holds no dictionary; starting empty");
    return std::nullopt;
}

// A file the delegate named: its folder is made when missing, a failed write only logged.
void writePropertyList(const fs::path& file, const pf::Value& value, pf::PropertyList::Format format) {
    pf::Error error;
    if (file.has_parent_path()) MapService::createCacheDirIfNeccessary(file.parent_path());
    if (!pf::PropertyList::writeFile(file, value, format, &error)) {
        pf::Log::write("not written: " + file.string() + ": " + error.description());
    }
}

// The counterpart of writePropertyList for menus: their entries are descriptor objects, which a
// property list cannot hold, so they go through the keyed archiver and come back through
// readMenuCacheFile.
void writeArchive(const fs::path& file, const pf::Value& value) {
    pf::Error error;
    if (file.has_parent_path()) MapService::createCacheDirIfNeccessary(file.parent_path());
    if (!pf::KeyedArchiver::archiveRootObject(value, file, &error)) {
        pf::Log::write("not archived: " + file.string() + ": " + error.description());
    }
}

// Clears a frame-list mark when the operation that holds it goes, run or dropped.
struct MarkRelease {
    MarkRelease(std::shared_ptr<MapServiceState> s, std::string k) : state(std::move(s)), key(std::move(k)) {}
    ~MarkRelease() { state->downloadSet.erase(key); }
    // Not copyable, so one object stands for one erase. The operation and the method that queues
    // it share it through a shared_ptr, and the last of them to let go clears the mark.
    MarkRelease(const MarkRelease&) = delete;
    MarkRelease& operator=(const MarkRelease&) = delete;

    // Held strongly, so the mark can still be cleared after the service itself is gone.
    std::shared_ptr<MapServiceState> state;
    std::string key;
};

}  // namespace

MapService::MapService()
    : state_(MapServiceState::shared()),
      imageQueueMap_(makeQueue("imageQueueMap", kImageQueueWidth)),
      imageQueueOverlay_(makeQueue("imageQueueOverlay", kImageQueueWidth)),
      productionLoadingQueue_(makeQueue("productionLoadingQueue", kProductionQueueWidth)),
      menuLoadingQueue_(makeQueue("menuLoadingQueue", kMenuQueueWidth)),
      menuGribLoadingQueue_(makeQueue("menuGribLoadingQueue", kMenuQueueWidth)) {
    {
        std::lock_guard lock(state_->gribConfig.mutex);
        // Set only when there is no value yet: the state is shared, and what another service has
        // already stored must survive the creation of this one.
        if (!state_->gribConfig.value) state_->gribConfig.value = pf::Dictionary();
    }
    {
        std::lock_guard lock(state_->menuCache.mutex);
        // An empty dictionary still counts as not loaded in menuCache, so the cache file is read
        // at the first use and not here.
        if (!state_->menuCache.value) state_->menuCache.value = pf::Dictionary();
    }
    state_->pendingImageDownloads.clear();
}

MapService::~MapService() = default;

// The strong reference is taken under the lock, and the caller keeps it during its calls, so a
// delegate replaced or released on another thread meanwhile stays alive until the caller is done.
std::shared_ptr<MapServiceDelegate> MapService::serviceDelegate() const {
    std::lock_guard lock(delegateMutex_);
    return serviceDelegate_.lock();
}

void MapService::setServiceDelegate(std::weak_ptr<MapServiceDelegate> delegate) {
    std::lock_guard lock(delegateMutex_);
    serviceDelegate_ = std::move(delegate);
}

// Runs the message at once on the calling thread. serviceDelegate has released delegateMutex_ by
// then, so a delegate may set a new delegate from inside the message.
void MapService::tellDelegate(const DelegateMessage& message) {
    if (auto delegate = serviceDelegate()) message(*delegate, *this);
}

// Queues the message for the main queue with a weak reference to the service: if the service is
// gone by then, nothing is told. The delegate is looked up when the message runs, so one set after
// the posting is the one that hears it.
void MapService::postToDelegate(DelegateMessage message) {
    pf::DispatchQueue::main().async([weakSelf = weak_from_this(), message = std::move(message)] {
        if (auto self = weakSelf.lock()) self->tellDelegate(message);
    });
}

void MapService::postFailure(Request request, pf::Error error) {
    pf::DispatchQueue::main().async([weakSelf = weak_from_this(), request, error = std::move(error)] {
        auto self = weakSelf.lock();
        if (!self) return;
        // Holds the failed request just while the delegate is being told and is empty again
        // afterwards, so it has a meaning only inside downloadFailedForService.
        self->failedRequest_ = request;
        self->tellDelegate([&error](MapServiceDelegate& d, const MapService& s) { d.downloadFailedForService(s, error); });
        self->failedRequest_.reset();
    });
}

// --- caches ---------------------------------------------------------------------------------

MapLockedDictionary& MapService::menuCache(Menu menu) {
    MapLockedDictionary& cache = menu == Menu::Map ? state_->menuCache : state_->gribMenuCache;
    std::lock_guard lock(cache.mutex);
    // An empty dictionary counts as not yet loaded, so the file is tried again on each call until
    // something is there. This lets a menu be found even when the delegate that names the file is
    // set after the first call.
    if (!cache.value || cache.value->empty()) {
        if (auto loaded = readMenuCacheFile(menu)) cache.value = std::move(loaded);
    }
    // From here on there is a value, which is why the callers dereference `cache.value` without a
    // test.
    if (!cache.value) cache.value = pf::Dictionary();
    // The lock ends with this return, so the callers must take `cache.mutex` again before they
    // read the value.
    return cache;
}

std::optional<pf::Dictionary> MapService::readMenuCacheFile(Menu menu) {
    auto delegate = serviceDelegate();
    if (!delegate) return std::nullopt;
    const auto file = menu == Menu::Map ? delegate->urlForMenuCacheOfService(*this)
                                        : delegate->urlForGribMenuCacheOfService(*this);
    if (!file || !pf::FileManager::defaultManager().fileExists(*file)) return std::nullopt;
    pf::Error error;
    // Only the classes that MapMenuArchive lists may be built from the file; the archive does not
    // choose the types itself.
    auto value = pf::KeyedUnarchiver::unarchiveObjectWithFile(MapMenuArchive::allowedClasses(), *file, &error);
    if (!value) pf::Log::write("menu cache " + file->string() + " unreadable: " + error.description());
    return dictionaryIn(std::move(value), *file);
}

MapLockedDictionary& MapService::productionCache() {
    MapLockedDictionary& cache = state_->productionCache;
    std::lock_guard lock(cache.mutex);
    // Unlike in menuCache, an empty dictionary counts as loaded here: the file is tried once, and
    // after that the value in memory stands.
    if (cache.value) return cache;
    auto delegate = serviceDelegate();
    const auto file = delegate ? delegate->urlForProductionCacheOfService(*this) : std::nullopt;
    if (file && pf::FileManager::defaultManager().fileExists(*file)) {
        pf::Error error;
        auto value = pf::PropertyList::readFile(*file, &error);
        if (!value) pf::Log::write("frame cache " + file->string() + " unreadable: " + error.description());
        cache.value = dictionaryIn(std::move(value), *file);
    }
    if (!cache.value) cache.value = pf::Dictionary();
    return cache;
}

// Gives a copy made under the lock, so the caller can read it at leisure while a download replaces
// the cached menu.
pf::Dictionary MapService::mapParameterMenuCache() {
    MapLockedDictionary& cache = menuCache(Menu::Map);
    std::lock_guard lock(cache.mutex);
    return *cache.value;
}

pf::Dictionary MapService::mapGribParameterMenuCache() {
    MapLockedDictionary& cache = menuCache(Menu::Grib);
    std::lock_guard lock(cache.mutex);
    return *cache.value;
}

pf::Dictionary MapService::mapParameterProductionCache() {
    MapLockedDictionary& cache = productionCache();
    std::lock_guard lock(cache.mutex);
    return *cache.value;
}

pf::Dictionary MapService::config() {
    MapLockedDictionary& config = state_->config;
    std::lock_guard lock(config.mutex);
    // A configuration stored by a finished download comes before the file; the file is read only
    // while memory holds nothing.
    if (config.value) return *config.value;
    auto delegate = serviceDelegate();
    const auto file = delegate ? delegate->urlForMenuConfigCacheOfService(*this) : std::nullopt;
    if (file && pf::FileManager::defaultManager().fileExists(*file)) {
        config.value = dictionaryIn(pf::PropertyList::readFile(*file), *file);
    }
    if (!config.value) config.value = pf::Dictionary();
    return *config.value;
}

bool MapService::createCacheDirIfNeccessary(const fs::path& folder) {
    const pf::FileManager& files = pf::FileManager::defaultManager();
    if (files.fileExists(folder)) return true;
    return !files.createDirectory(folder, true);
}

std::uint64_t MapService::downloadedBytesCount() { return MapServiceState::shared()->downloadCounter.load(); }

// --- map menu -------------------------------------------------------------------------------

void MapService::startMapParameterMenuDownload() {
    if (answerMenuFromCache(Menu::Map)) return;
    menuDownloadByDelegate();
}

// Answers the delegate from a menu less than a day old and returns its entries; none tells the
// caller that a download is needed. The delegate hears on the calling thread, first that no
// download is needed and then the result. A fresh entry whose content is no array still counts as
// an answer, with an empty list.
std::optional<pf::Array> MapService::answerMenuFromCache(Menu menu) {
    MapLockedDictionary& cache = menuCache(menu);
    std::lock_guard lock(cache.mutex);
    if (!MapCacheEntry::isFresh(*cache.value, MapCacheEntry::kMenuLifetime)) return std::nullopt;
    pf::Array entries = storedEntries(*cache.value).value_or(pf::Array());
    tellDelegate([](MapServiceDelegate& d, const MapService& s) { d.downloadNotNeededForService(s); });
    tellDelegate([&](MapServiceDelegate& d, const MapService& s) {
        if (menu == Menu::Map) return d.didFinishDownloadWithResult(s, entries);
        d.didFinishGribMenuDownloadWithResult(s, entries);
    });
    return entries;
}

// Two ages decide. A menu stored an hour ago is handed to the completion and that is all. One
// stored two days ago (172800 seconds, over 86400 but under 432000) is handed over at once and a
// download starts as well, so the completion can run a second time with the new menu. One stored
// six days ago (518400 seconds) is not handed over, and the download alone answers.
void MapService::startMapParameterMenuDownload(MenuCompletion completion) {
    MapLockedDictionary& cache = menuCache(Menu::Map);
    std::optional<pf::Array> stored;
    bool freshForADay = false;
    {
        std::lock_guard lock(cache.mutex);
        freshForADay = MapCacheEntry::isFresh(*cache.value, MapCacheEntry::kMenuLifetime);
        if (MapCacheEntry::isFresh(*cache.value, MapCacheEntry::kMenuServedWhileLoading)) {
            stored = storedEntries(*cache.value);
        }
        if (stored) postToDelegate([](MapServiceDelegate& d, const MapService& s) { d.downloadNotNeededForService(s); });
    }
    // Called after the lock is released, so the completion may use the menu cache itself.
    if (stored) completion(*stored);
    if (freshForADay) return;
    menuDownloadWithCompletion(std::move(completion));
}

// Lets one menu download at a time into the queue; false means one is already waiting or running
// and the operation was not added. The count and the adding share one lock, since otherwise two
// threads could both see an empty queue and both add.
bool MapService::startMenuOperation(pf::OperationQueue& queue, std::function<void()> operation) {
    std::lock_guard lock(menuStartMutex_);
    if (queue.operationCount() > 0) return false;
    queue.addOperation(std::move(operation));
    return true;
}

void MapService::menuDownloadByDelegate() {
    // The weak reference lets a service that is released while the operation waits go away, and
    // the operation then does nothing.
    startMenuOperation(*menuLoadingQueue_, [weakSelf = weak_from_this()] {
        auto self = weakSelf.lock();
        if (!self) return;
        const auto address = MapRequestAddress::menu(*self, self->serviceDelegate().get());
        if (!address) {
            pf::Log::write("no map menu address: the delegate names no server or path");
            // Without a request no parser reports, and the delegate would wait for ever.
            const pf::Error unsupported = pf::URLError::error(pf::URLError::kUnsupportedURL, "");
            return self->postFailure(Request::Menu, unsupported);
        }
        auto parser = std::make_shared<MapMenuFeedParser>();
        // The parser reports to didFinishDownloadWithResult or didFailWithError of this service,
        // which store the menu and tell the delegate.
        parser->setDelegate(std::weak_ptr<MapParserDelegate>(self));
        parser->parseURL(*address);
    });
}

void MapService::menuDownloadWithCompletion(MenuCompletion completion) {
    // Holds the service strongly, unlike the delegate form: the completion belongs to the caller
    // and has to be answered even when nobody else keeps the service.
    startMenuOperation(*menuLoadingQueue_, [self = shared_from_this(), completion = std::move(completion)] {
        const auto address = MapRequestAddress::menu(*self, self->serviceDelegate().get());
        if (!address) {
            pf::Log::write("no map menu address: the delegate names no server or path");
            return completion(std::nullopt);
        }
        auto parser = std::make_shared<MapMenuFeedParser>();
        // The parser is captured too, because its configuration is read after the parsing has
        // ended.
        parser->parseURL(*address, [self, parser, completion](std::optional<pf::Array> menu, pf::Error error) {
            if (!menu) return completion(std::nullopt);
            // A menu without entries is a failed transfer: handed on, it would empty the callers'
            // layer menus although a good one is stored. The parser has told of a broken document.
            if (menu->empty()) {
                if (!error) logEmptyMenu();
                return completion(std::nullopt);
            }
            // A menu that broke off is good enough to show but not to store: stored, it would
            // count as fresh for a day and take the place of a complete one.
            if (error) {
                pf::Log::write("map menu broken off, handed on but not stored: " + error.description());
            } else {
                self->storeConfiguration(parser->config());
                self->storeMenu(Menu::Map, *menu);
            }
            completion(*menu);
        });
    });
}

// A new configuration version invalidates the stored background tiles.
void MapService::storeConfiguration(const std::optional<pf::Dictionary>& parserConfig) {
    // Without a configuration in the feed, the one in memory and the files stay as they are.
    if (!parserConfig) return;
    MapLockedDictionary& config = state_->config;
    std::lock_guard lock(config.mutex);
    config.value = *parserConfig;
    const pf::Value configValue(*parserConfig);
    const fs::path file = tileCache_.backgroundConfigFile();
    if (!file.empty()) {
        const std::optional<pf::Value> stored =
            pf::FileManager::defaultManager().fileExists(file) ? pf::PropertyList::readFile(file) : std::nullopt;
        // The comparison has to come before the write below, which replaces the stored version.
        // With 7 in the file and 8 in the feed the tiles are cleared. A missing file reads as 0,
        // so a first configuration of version 8 clears them too, while one without a version does
        // not.
        if (versionOf(configValue) != versionOf(stored)) tileCache_.clearBackground();
        writePropertyList(file, configValue, pf::PropertyList::Format::XML);
    }
    auto delegate = serviceDelegate();
    // The delegate's own copy is written whatever the version, and also when there is no
    // background file.
    if (auto named = delegate ? delegate->urlForMenuConfigCacheOfService(*this) : std::nullopt) {
        writePropertyList(*named, configValue, pf::PropertyList::Format::XML);
    }
}

void MapService::storeMenu(Menu menu, const pf::Array& entries) {
    MapLockedDictionary& cache = menu == Menu::Map ? state_->menuCache : state_->gribMenuCache;
    std::lock_guard lock(cache.mutex);
    try {
        // Memory is set before any file work, so the new menu is served even without a delegate,
        // without a named file or after a failed write.
        cache.value = MapCacheEntry::make(pf::Value(entries));
        auto delegate = serviceDelegate();
        if (!delegate) return;
        const auto file = menu == Menu::Map ? delegate->urlForMenuCacheOfService(*this)
                                            : delegate->urlForGribMenuCacheOfService(*this);
        // The whole entry is written, date included, so a menu read back after a restart keeps its
        // real age.
        if (file) writeArchive(*file, pf::Value(*cache.value));
    } catch (const std::exception& e) {
        pf::Log::write(std::string("menu not stored: ") + e.what());
    }
}

// The completion notice goes out at once, the entries in a later main-queue message. The message
// holds its own copy, since the parser's array is only a reference for the length of this call.
void MapService::receiveMenu(const pf::Array& entries) {
    storeMenu(Menu::Map, entries);
    tellDelegate([](MapServiceDelegate& d, const MapService& s) { d.downloadCompleteForService(s); });
    postToDelegate([entries](MapServiceDelegate& d, const MapService& s) { d.didFinishDownloadWithResult(s, entries); });
}

// --- parser reports ----------------------------------------------------------------------------

void MapService::didFinishDownloadWithResult(const pf::Object& parser, const pf::Array& result) {
    // Both menu parsers report through this one method, so the parser's type tells which menu has
    // arrived; a result from another kind of parser is ignored.
    if (const auto* menuParser = dynamic_cast<const MapMenuFeedParser*>(&parser)) {
        if (result.empty()) {
            logEmptyMenu();
            // Takes the failure path instead of storing, so the delegate hears of a failed menu
            // request and the good menu stays in the cache.
            return didFailWithError(parser, invalidFeedError());
        }
        storeConfiguration(menuParser->config());
        return receiveMenu(result);
    }
    if (const auto* gribParser = dynamic_cast<const MapGribMenuFeedParser*>(&parser)) {
        receiveGribMenu(result, gribParser->config());
    }
}

void MapService::didFinishDownloadWithResult(const pf::Object& parser, const pf::Dictionary& result) {
    if (dynamic_cast<const ProductionFeedParser*>(&parser)) receiveFrameList(result);
}

void MapService::didFailWithError(const pf::Object& parser, const pf::Error& error) {
    // Clears the marks of the whole set, those of other layers included, so that a layer whose
    // download failed can be asked for again.
    state_->downloadSet.clear();
    if (dynamic_cast<const MapMenuFeedParser*>(&parser)) return postFailure(Request::Menu, error);
    if (dynamic_cast<const MapGribMenuFeedParser*>(&parser)) return postFailure(Request::PressureLevelMenu, error);
    // A parser that is neither of the two menu parsers counts as a frame-list parser.
    postFailure(Request::FrameList, error);
}

// --- frame lists ----------------------------------------------------------------------------

std::optional<pf::Array> MapService::fetchMapParameterProductionFromCacheForParameter(const std::string& layerID) {
    MapLockedDictionary& cache = productionCache();
    std::lock_guard lock(cache.mutex);
    const pf::Dictionary* entry = storedFrameEntry(cache, layerID);
    // The limit is six minutes: a list stored 300 seconds ago is returned, one stored 420 seconds
    // ago gives none and the caller has to download.
    if (!entry || !MapCacheEntry::isFresh(*entry, MapCacheEntry::kFrameListLifetime)) return std::nullopt;
    return MapFrameList::frameDictionaries(frameContent(*entry));
}

// Tells the delegate of a stored list no older than the caller's `seconds` and returns true; on
// false the delegate has heard nothing. The time window, when wanted, comes before the frames, the
// same order in which receiveFrameList posts them. A list that names no parameter is reported with
// an empty one.
bool MapService::answerFramesFromCache(const std::string& key, double seconds, bool withWindow) {
    MapLockedDictionary& cache = productionCache();
    std::lock_guard lock(cache.mutex);
    const pf::Dictionary* entry = storedFrameEntry(cache, key);
    if (!entry || !MapCacheEntry::isFresh(*entry, seconds)) return false;
    const pf::Value content = frameContent(*entry);
    const std::string parameter = MapFrameList::parameter(content).value_or("");
    if (withWindow) {
        const pf::Array window = MapFrameList::frameTimeWindow(content);
        tellDelegate([&](MapServiceDelegate& d, const MapService& s) {
            d.didFinishProductionDownloadWithResult(s, window, parameter);
        });
    }
    const pf::Array frames = MapFrameList::frameDictionaries(content);
    tellDelegate(
        [&](MapServiceDelegate& d, const MapService& s) { d.didFinishProductionDownloadWithDicts(s, frames, parameter); });
    return true;
}

// A forced download skips the cache but not the mark: while the layer is already being fetched,
// the call ends without a second request.
void MapService::startMapParameterProductionFeedDownload(const std::string& layerID, bool forceDownload) {
    if (!forceDownload && answerFramesFromCache(layerID, MapCacheEntry::kFrameListLifetime, true)) return;
    if (!state_->downloadSet.insert(layerID)) return;
    // The operation holds the mark through this object. It is cleared when the operation has run,
    // when the queue drops it unrun, and when adding it throws.
    auto release = std::make_shared<MarkRelease>(state_, layerID);
    try {
        productionLoadingQueue_->addOperation([weakSelf = weak_from_this(), layerID, release] {
            if (auto self = weakSelf.lock()) self->startFrameListParser(layerID, std::nullopt);
        });
    } catch (const std::exception& e) {
        pf::Log::write(std::string("frame-list request not queued: ") + e.what());
    }
}

// Starts the request for a plain layer, or for one pressure level when `pressureLevel` is given.
// It runs inside an operation of productionLoadingQueue_ and hands the result to the service as
// the parser's delegate, not to a completion.
void MapService::startFrameListParser(const std::string& layerID, std::optional<std::int32_t> pressureLevel) {
    auto delegate = serviceDelegate();
    const auto address = pressureLevel ? MapRequestAddress::gribFrameList(*this, delegate.get(), layerID, *pressureLevel)
                                       : MapRequestAddress::frameList(*this, delegate.get(), layerID);
    if (!address) {
        pf::Log::write("no frame-list address for " + layerID + ": the delegate names no server or path");
        // A level's mark waits for its list, which will not come.
        if (pressureLevel) state_->downloadSet.erase(layerID + std::to_string(*pressureLevel));
        return;
    }
    auto parser = std::make_shared<ProductionFeedParser>();
    // A finished list comes back through didFinishDownloadWithResult and goes on to
    // receiveFrameList, for plain layers and levels alike.
    parser->setDelegate(std::weak_ptr<ProductionParserDelegate>(shared_from_this()));
    parser->parseURL(*address);
}

// Answers from the cache when it can and otherwise queues a download whose result goes to the
// completion. If the layer is already being fetched, it blocks the calling thread until the queue
// is empty and then looks again, so it must not be called from an operation of
// productionLoadingQueue_, which would wait for itself. It throws
// OVMapDownloadAlreadyInProgressException when the mark is still taken after the wait.
void MapService::startMapParameterProductionFeedDownload(const std::string& layerID, FramesCompletion completion) {
    if (auto frames = fetchMapParameterProductionFromCacheForParameter(layerID)) return completion(std::move(frames), {});
    if (!state_->downloadSet.insert(layerID)) {
        productionLoadingQueue_->waitUntilAllOperationsAreFinished();
        // The download just waited for may have stored the list, which saves a second request.
        if (auto frames = fetchMapParameterProductionFromCacheForParameter(layerID)) {
            return completion(std::move(frames), {});
        }
        // The marks are shared by all services but the queue is this one's own, so the wait does
        // not cover a download that another service has started.
        if (!state_->downloadSet.insert(layerID)) {
            throw OVMapDownloadAlreadyInProgressException("already downloading " + layerID);
        }
    }
    auto release = std::make_shared<MarkRelease>(state_, layerID);
    try {
        // The completion is copied into the operation and not moved, because the handlers below
        // still need it when the operation cannot be queued.
        productionLoadingQueue_->addOperation([self = shared_from_this(), layerID, completion, release] {
            const auto address = MapRequestAddress::frameList(*self, self->serviceDelegate().get(), layerID);
            if (!address) {
                pf::Log::write("no frame-list address for " + layerID + ": the delegate names no server or path");
                return completion(std::nullopt, {});
            }
            auto parser = std::make_shared<ProductionFeedParser>();
            parser->parseURL(*address, [self, layerID, completion](std::optional<pf::Dictionary> result, pf::Error error) {
                self->finishFramesWithCompletion(layerID, result, error, completion);
            });
        });
    } catch (const pf::Exception& e) {
        // The user info of a platform exception travels on in the error; other exceptions give the
        // same domain and code without it.
        completion(std::nullopt, pf::Error(kParseQueueExceptionDomain, kParseQueueExceptionError, e.userInfo()));
    } catch (const std::exception& e) {
        completion(std::nullopt, pf::Error(kParseQueueExceptionDomain, kParseQueueExceptionError));
    }
}

// Ends a download with a completion in one of three ways: no result hands on the error, a list
// that broke off is handed on with its error but not stored, and a complete list is stored and
// handed on with an empty error.
void MapService::finishFramesWithCompletion(const std::string& layerID, const std::optional<pf::Dictionary>& result,
                                            const pf::Error& error, const FramesCompletion& completion) {
    if (!result) {
        state_->downloadSet.erase(layerID);
        return completion(std::nullopt, error);
    }
    const pf::Value content(*result);
    // A list broken off holds no frames (the parser keeps its lists back) and has been logged by it.
    if (error) {
        state_->downloadSet.erase(layerID);
        return completion(MapFrameList::frameDictionaries(content), error);
    }
    // Memory, mark and file are all brought up to date before the completion runs, so a completion
    // that asks for this parameter again finds the new list in the cache.
    storeFrameList(*result);
    // The mark cleared here is the one for the parameter the list itself names; the mark for the
    // requested id also goes with the operation's MarkRelease.
    if (auto parameter = MapFrameList::parameter(content)) state_->downloadSet.erase(*parameter);
    pf::Array frames = MapFrameList::frameDictionaries(content);
    writeProductionCache();
    completion(std::move(frames), {});
}

// Files the list under the parameter it names itself, not under the id that was asked for. Later
// cache look-ups by layer id therefore find it only when the two are the same text. False means
// that the list names no parameter and so has no key.
bool MapService::storeFrameList(const pf::Dictionary& result) {
    const auto parameter = MapFrameList::parameter(pf::Value(result));
    if (!parameter) return false;
    MapLockedDictionary& cache = productionCache();
    std::lock_guard lock(cache.mutex);
    try {
        (*cache.value)[*parameter] = MapCacheEntry::make(pf::Value(result));
    } catch (const std::exception& e) {
        pf::Log::write(std::string("frame list not stored: ") + e.what());
    }
    return true;
}

void MapService::writeProductionCache() {
    auto delegate = serviceDelegate();
    const auto file = delegate ? delegate->urlForProductionCacheOfService(*this) : std::nullopt;
    if (!file) return;
    MapLockedDictionary& cache = productionCache();
    pf::Value copy;
    {
        std::lock_guard lock(cache.mutex);
        // The copy is made under the lock and written after it is released, so readers of the
        // cache do not wait for the disk.
        copy = pf::Value(*cache.value);
    }
    writePropertyList(*file, copy, pf::PropertyList::Format::Binary);
}

void MapService::receiveFrameList(const pf::Dictionary& result) {
    tellDelegate([](MapServiceDelegate& d, const MapService& s) { d.downloadCompleteForService(s); });
    const pf::Value content(result);
    const auto parameter = MapFrameList::parameter(content);
    // Without a parameter there is neither a key to store the list under nor a mark to clear, so
    // it is reported as an invalid feed.
    if (!parameter) {
        return postFailure(Request::FrameList, invalidFeedError());
    }
    // This is where a pressure level's mark ends in the good case, as no MarkRelease stands behind
    // it.
    state_->downloadSet.erase(*parameter);
    storeFrameList(result);
    pf::Array window = MapFrameList::frameTimeWindow(content);
    pf::Array frames = MapFrameList::frameDictionaries(content);
    writeProductionCache();
    // Two messages on the main queue, which runs them in the order posted: the time window first,
    // then the frames. Both carry their own data, so they do not depend on the cache or on the
    // parser's result.
    postToDelegate([window = std::move(window), parameter = *parameter](MapServiceDelegate& d, const MapService& s) {
        d.didFinishProductionDownloadWithResult(s, window, parameter);
    });
    postToDelegate([frames = std::move(frames), parameter = *parameter](MapServiceDelegate& d, const MapService& s) {
        d.didFinishProductionDownloadWithDicts(s, frames, parameter);
    });
}

// --- pressure levels ----------------------------------------------------------------------------

void MapService::startMapParameterGribMenuDownload() {
    if (answerMenuFromCache(Menu::Grib)) return;
    gribMenuDownload(nullptr);
}

void MapService::startMapParameterGribMenuDownload(MenuCompletion completion) {
    // A stored menu reaches both sides: answerMenuFromCache has already told the delegate when the
    // completion gets the entries.
    if (auto stored = answerMenuFromCache(Menu::Grib)) return completion(std::move(stored));
    gribMenuDownload(std::move(completion));
}

// The service is the parser's delegate in both forms, so a download with a block tells the
// delegate twice: once from the block, once from the parser's own report.
void MapService::gribMenuDownload(MenuCompletion completion) {
    // An empty completion marks the delegate form. The service is held weakly in both forms, so if
    // it is gone before the operation runs, nothing is fetched and the completion is not called.
    startMenuOperation(*menuGribLoadingQueue_, [weakSelf = weak_from_this(), completion = std::move(completion)] {
        auto self = weakSelf.lock();
        if (!self) return;
        const auto address = MapRequestAddress::gribMenu(*self, self->serviceDelegate().get());
        if (!address) {
            pf::Log::write("no pressure-level menu address: the delegate names no server or path");
            if (completion) completion(std::nullopt);
            return;
        }
        auto parser = std::make_shared<MapGribMenuFeedParser>();
        parser->setDelegate(std::weak_ptr<MapGribParserDelegate>(self));
        // Without a completion the parser's report to its delegate is the only way back, through
        // didFinishDownloadWithResult.
        if (!completion) return parser->parseURL(*address);
        parser->parseURL(*address, [self, parser, completion](std::optional<pf::Array> menu, pf::Error error) {
            if (!menu) return completion(std::nullopt);
            if (error) {
                pf::Log::write("pressure-level menu broken off, handed on but not stored: " + error.description());
            } else {
                // Stores the configuration and the menu and tells the delegate, all before the
                // completion gets the entries.
                self->receiveGribMenu(*menu, parser->config());
            }
            completion(*menu);
        });
    });
}

// The counterpart of storeConfiguration and receiveMenu in one: configuration first, then the
// menu, then the notice at once and the entries by a main-queue message.
void MapService::receiveGribMenu(const pf::Array& entries, const std::optional<pf::Dictionary>& parserConfig) {
    storeGribConfiguration(parserConfig);
    storeMenu(Menu::Grib, entries);
    tellDelegate([](MapServiceDelegate& d, const MapService& s) { d.downloadCompleteForService(s); });
    postToDelegate(
        [entries](MapServiceDelegate& d, const MapService& s) { d.didFinishGribMenuDownloadWithResult(s, entries); });
}

void MapService::storeGribConfiguration(const std::optional<pf::Dictionary>& parserConfig) {
    MapLockedDictionary& config = state_->gribConfig;
    std::lock_guard lock(config.mutex);
    // A feed without a configuration empties the stored one, whereas storeConfiguration keeps the
    // old one in that case.
    config.value = parserConfig.value_or(pf::Dictionary());
    auto delegate = serviceDelegate();
    if (auto named = delegate ? delegate->urlForGribMenuConfigCacheOfService(*this) : std::nullopt) {
        writePropertyList(*named, pf::Value(*config.value), pf::PropertyList::Format::XML);
    }
}

void MapService::startMapGribParameterProductionFeedDownload(const std::string& layerID, std::int32_t pressureLevel,
                                                             bool forceDownload) {
    // Layer "t" at level 500 gets the key "t500", so the levels of one layer are marked and cached
    // apart. The key serves both as the mark and for the cache look-up, and startFrameListParser
    // builds the same text to clear the mark, so the two must change together.
    const std::string key = layerID + std::to_string(pressureLevel);
    // A list up to five days old is shown at once, but only one under six minutes old ends the
    // request. A list stored ten minutes ago is reported and then downloaded again; one stored two
    // minutes ago is reported and that is all.
    if (!forceDownload && answerFramesFromCache(key, MapCacheEntry::kStaleFrameListServed, false)) {
        MapLockedDictionary& cache = productionCache();
        std::lock_guard lock(cache.mutex);
        // The entry is looked up again because answerFramesFromCache tells only that it has
        // answered, not how old the list was.
        const pf::Dictionary* entry = storedFrameEntry(cache, key);
        if (entry && MapCacheEntry::isFresh(*entry, MapCacheEntry::kFrameListLifetime)) return;
    }
    // The mark stays until the list arrives or a parser fails.
    if (!state_->downloadSet.insert(key)) return;
    try {
        productionLoadingQueue_->addOperation([weakSelf = weak_from_this(), state = state_, layerID, key, pressureLevel] {
            auto self = weakSelf.lock();
            // The state is captured beside the weak service, so the mark can be cleared even when
            // there is no service left to do it.
            if (!self) return state->downloadSet.erase(key);
            self->startFrameListParser(layerID, pressureLevel);
        });
    } catch (const std::exception& e) {
        pf::Log::write(std::string("pressure-level frame-list request not queued: ") + e.what());
    }
}

// --- tiles -------------------------------------------------------------------------------------

bool MapService::hasPendingDownloads() const {
    // Looks at the shared set of image downloads as well as this service's own two image queues,
    // so a download of another service can make this true.
    return !state_->pendingImageDownloads.empty() || imageQueueMap_->operationCount() > 0 ||
           imageQueueOverlay_->operationCount() > 0;
}

// Stops the tile queues only; menu and frame-list operations go on.
void MapService::cancelAllPendingDownloads() {
    imageQueueMap_->cancelAllOperations();
    imageQueueOverlay_->cancelAllOperations();
}

// Hands the clean-up to the tile cache with two questions that it can ask back: whether the time
// in the background is running out, and which layers are forecasts.
void MapService::clearCache() {
    MapTileCache::Cleanup cleanup;
    cleanup.outOfTime = [this] {
        auto delegate = serviceDelegate();
        const std::optional<double> remaining = delegate ? delegate->backgroundTimeRemaining() : std::nullopt;
        // Without a delegate, or when it names no remaining time, the clean-up has no time limit.
        return remaining && *remaining < MapTileCache::kMinimumBackgroundTime;
    };
    cleanup.forecastLayerIDs = [this] {
        std::set<std::string> forecasts;
        MapLockedDictionary& cache = menuCache(Menu::Map);
        std::lock_guard lock(cache.mutex);
        const auto entries = storedEntries(*cache.value);
        // A menu over a day old is not relied on: the set then stays empty and names no layer as a
        // forecast.
        if (!entries || !MapCacheEntry::isFresh(*cache.value, MapCacheEntry::kMenuLifetime)) return forecasts;
        for (const auto& layer : ungroupParameterList(*entries)) {
            if (layer->forecast() && layer->paramID()) forecasts.insert(*layer->paramID());
        }
        return forecasts;
    };
    tileCache_.clearCache(cleanup);
}

// --- look-ups ----------------------------------------------------------------------------------

std::shared_ptr<MapParameterDescriptor> MapService::parameterDescriptorForParameterID(const std::string& layerID) {
    return lookUp(Menu::Map, layerID);
}

std::shared_ptr<MapParameterDescriptor> MapService::parameterGribDescriptorForParameterID(const std::string& layerID) {
    return lookUp(Menu::Grib, layerID);
}

// Finds a layer in the stored menu while that is less than a day old. An id missing from a fresh
// menu gives null without a download. With an old or empty menu the answer is null too, but a
// download is started, so the caller has to ask again once the menu has arrived.
std::shared_ptr<MapParameterDescriptor> MapService::lookUp(Menu menu, const std::string& layerID) {
    MapLockedDictionary& cache = menuCache(menu);
    std::lock_guard lock(cache.mutex);
    const pf::Value* content = MapCacheEntry::content(*cache.value);
    const pf::Array* entries = content ? content->array() : nullptr;
    if (entries && MapCacheEntry::isFresh(*cache.value, MapCacheEntry::kMenuLifetime)) return findLayer(*entries, layerID);
    // Tile requests may come here many times in a row; startMenuOperation adds nothing while a
    // download of that menu is waiting or running.
    if (menu == Menu::Map) {
        startMapParameterMenuDownload();
    } else {
        startMapParameterGribMenuDownload();
    }
    return nullptr;
}

}  // namespace vbase
