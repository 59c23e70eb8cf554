/*
 * Keeps albums and assets in memory, backed by an index file and one media file per asset, and
 * answers fetches from that memory. The index is read on first need. A change block collects
 * requests on a serial queue; they are applied to a copy of the contents, the files are written,
 * and the copy becomes current last, so a failure leaves the contents as they were. One mutex
 * guards the contents and the authorization state: methods ending in Locked need it held, while
 * hasAccess takes it itself and must be called before locking.
 */
#include "platform/services/PhotoLibrary.h"

#include <algorithm>
#include <set>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SandboxShared.h"
#include "platform/foundation/DamagedFile.h"

namespace pf {

namespace fs = std::filesystem;

namespace {

constexpr const char* kContentsFile = "Photos.plist";
constexpr std::int64_t kFormatVersion = 1;

Error photoError(PhotoLibrary::ErrorCode code, std::string description) {
    return Error::withDescription(PhotoLibrary::kErrorDomain, code, std::move(description));
}

// --- what the predicate and sort keys read of albums and assets

Value keyValue(const PhotoAssetCollection& collection, const std::string& key) {
    if (key == "title" || key == "localizedTitle") return collection.localizedTitle;
    if (key == "localIdentifier") return collection.localIdentifier;
    return Value();
}

// Assets have no title: the options accept that key, but here it reads as null, so as a sort key
// it ties all assets and the next descriptor decides.
Value keyValue(const PhotoAsset& asset, const std::string& key) {
    if (key == "localIdentifier") return asset.localIdentifier;
    if (key == "mediaType") return static_cast<int>(asset.mediaType);
    if (key == "creationDate") return asset.creationDate;
    return Value();
}

// Compares by the first kind both values share: text, then date, then number. Values of different
// kinds count as equal unless just one of them is null, which then comes first.
bool lessThan(const Value& a, const Value& b) {
    if (a.string() && b.string()) return *a.string() < *b.string();
    if (auto da = a.dateValue(), db = b.dateValue(); da && db) return *da < *db;
    if (auto na = a.numberValue(), nb = b.numberValue(); na && nb) return *na < *nb;
    return a.isNull() && !b.isNull();  // absent values first
}

template <class T>
std::vector<T> selected(std::vector<T> objects, const PhotoFetchOptions& options) {
    if (const auto& predicate = options.predicate()) {
        std::erase_if(objects, [&](const T& object) {
            const Value value = keyValue(object, predicate->key);
            // When both sides convert to numbers, the numbers decide; plain value equality is used
            // only otherwise.
            if (auto n = value.numberValue(), m = predicate->argument.numberValue(); n && m) return *n != *m;
            return !(value == predicate->argument);
        });
    }
    const auto& sorts = options.sortDescriptors();
    // The sort is stable, so objects that tie on all the keys keep the order they came in. With no
    // descriptors the whole list does, which is how an album fetch keeps the album's own order.
    std::stable_sort(objects.begin(), objects.end(), [&](const T& a, const T& b) {
        for (const auto& sort : sorts) {
            const Value va = keyValue(a, sort.key);
            const Value vb = keyValue(b, sort.key);
            // With ascending false, "A" against "B" answers false and "B" against "A" answers
            // true, which puts "B" first. A tie goes on to the next descriptor.
            if (lessThan(va, vb)) return sort.ascending;
            if (lessThan(vb, va)) return !sort.ascending;
        }
        return false;
    });
    return objects;
}

// --- the contents file

Value encodeAsset(const PhotoAsset& asset, const std::string& file) {
    return Dictionary{{"id", asset.localIdentifier},         {"mediaType", static_cast<int>(asset.mediaType)},
                      {"creationDate", asset.creationDate},  {"hidden", asset.hidden},
                      {"width", asset.pixelWidth},           {"height", asset.pixelHeight},
                      {"file", file}};
}

Value encodeCollection(const PhotoAssetCollection& collection, const std::vector<std::string>& assets) {
    Array members(assets.begin(), assets.end());
    return Dictionary{{"id", collection.localIdentifier}, {"title", collection.localizedTitle},
                      {"type", static_cast<int>(collection.type)}, {"subtype", collection.subtype},
                      {"assets", std::move(members)}};
}

// One entry that is not text refuses the whole list, so an album is not loaded with only part of
// its members.
std::optional<std::vector<std::string>> decodeTexts(const Value& value) {
    const Array* list = value.array();
    if (!list) return std::nullopt;
    std::vector<std::string> texts;
    for (const Value& entry : *list) {
        if (!entry.string()) return std::nullopt;
        texts.push_back(*entry.string());
    }
    return texts;
}

bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Stops at the first entry that cannot be decoded. `out` may then hold the entries before it, so a
// caller has to drop it on false, as decodeContents does.
template <class Stored, class Decode>
bool decodeEach(const Value& list, std::vector<Stored>& out, Decode decodeOne) {
    if (!list.array()) return false;
    for (const Value& entry : *list.array()) {
        auto stored = decodeOne(entry);
        if (!stored) return false;
        out.push_back(std::move(*stored));
    }
    return true;
}

}  // namespace

PhotoLibrary& PhotoLibrary::sharedPhotoLibrary() {
    // The library has to be owned by a shared_ptr: without one, weak_from_this in performChanges
    // would give an empty pointer and changes would be dropped without a report.
    return *sandboxShared<PhotoLibrary>([] {
        return std::make_shared<PhotoLibrary>(Key{}, Environment::current().sandboxRoot() / "Media" / "PhotoLibrary");
    });
}

PhotoLibrary::PhotoLibrary(Key, fs::path folder)
    : folder_(std::move(folder)), changeQueue_(DispatchQueue::serial("PhotoLibrary changes")) {}

PhotoAuthorizationStatus PhotoLibrary::authorizationStatus() {
    PhotoLibrary& library = sharedPhotoLibrary();
    std::lock_guard lock(library.mutex_);
    return library.status_;
}

void PhotoLibrary::requestAuthorization(std::function<void(PhotoAuthorizationStatus)> handler) {
    PhotoLibrary& library = sharedPhotoLibrary();
    std::lock_guard lock(library.mutex_);
    if (library.status_ == PhotoAuthorizationStatus::NotDetermined) {
        ++library.promptRequests_;
        library.promptHandlers_.push_back(std::move(handler));
        return;
    }
    // The status is copied under the lock, and the handler runs later on the global queue, outside
    // this locked section, so it can call back into the library.
    DispatchQueue::global().async([handler = std::move(handler), status = library.status_] {
        if (handler) handler(status);
    });
}

bool PhotoLibrary::hasAccess() const {
    std::lock_guard lock(mutex_);
    return status_ == PhotoAuthorizationStatus::Authorized || status_ == PhotoAuthorizationStatus::Limited;
}

fs::path PhotoLibrary::assetsFolder() const { return folder_ / "Assets"; }

void PhotoLibrary::performChanges(ChangeBlock changes, ChangeCompletion completion) {
    // The queued work holds only a weak pointer and does not keep the library alive while waiting.
    // If the library is gone when its turn comes, neither `changes` nor `completion` runs.
    std::weak_ptr<PhotoLibrary> weak = weak_from_this();
    changeQueue_->async([weak, changes = std::move(changes), completion = std::move(completion)] {
        auto library = weak.lock();
        if (!library) return;
        Error error;
        {
            // The lock covers only the status check. The change block runs without it, since a
            // fetch made inside the block takes the same mutex.
            std::lock_guard lock(library->mutex_);
            if (library->status_ == PhotoAuthorizationStatus::Restricted)
                error = photoError(kAccessRestricted, "access to the photo library is restricted");
            else if (library->status_ != PhotoAuthorizationStatus::Authorized &&
                     library->status_ != PhotoAuthorizationStatus::Limited)
                error = photoError(kAccessUserDenied, "the user has not allowed access to the photo library");
        }
        if (!error) {
            PhotoLibraryChanges requests;
            if (changes) changes(requests);
            error = library->apply(requests);
        }
        // Runs on the change queue with the mutex released, so it can fetch or queue further
        // changes; the next change waits until it returns.
        if (completion) completion(!error, error);
    });
}

// Works in a fixed order: albums and assets are created, then additions are made, then deletions.
// One change can therefore put a new asset into a new album, and an asset deleted in the same
// change also leaves the albums just filled. A refused request returns before any media file is
// written, and contents_ keeps its state because only `next` was altered.
Error PhotoLibrary::apply(const PhotoLibraryChanges& changes) {
    std::lock_guard lock(mutex_);
    loadLocked();
    Contents next = contents_;
    std::set<std::string> assetIDs, collectionIDs;
    for (const auto& stored : next.assets) assetIDs.insert(stored.asset.localIdentifier);
    for (const auto& stored : next.collections) collectionIDs.insert(stored.collection.localIdentifier);

    for (const auto& created : changes.newCollections_) {
        if (created.title.empty()) return photoError(kInvalidRequest, "an album needs a title");
        next.collections.push_back({PhotoAssetCollection{created.identifier, created.title}, {}});
        collectionIDs.insert(created.identifier);
    }
    // One time serves the whole change, so assets created together share a creation date and a
    // sort by it keeps them in the order they were requested.
    const Date now = Date::now();
    std::vector<std::pair<const PhotoLibraryChanges::NewAsset*, std::string>> files;
    for (const auto& created : changes.newAssets_) {
        const bool video = created.video.has_value();
        const PhotoAsset asset{created.identifier, video ? PhotoAsset::MediaType::Video : PhotoAsset::MediaType::Image,
                               now, false, created.width, created.height};
        // The identifier up to its first '/' names the file: a video "X/L0/001" is stored as
        // "X.mov". The suffix has to go, because a name with '/' fails isPlainFileName and the
        // next load would treat the index as damaged.
        std::string file = created.identifier.substr(0, created.identifier.find('/')) + (video ? ".mov" : ".png");
        files.emplace_back(&created, file);
        next.assets.push_back({asset, std::move(file)});
        assetIDs.insert(created.identifier);
    }
    for (const auto& addition : changes.additions_) {
        if (!collectionIDs.contains(addition.collection)) return photoError(kInvalidRequest, "no album " + addition.collection);
        // Sure to find the album: its identifier passed the set check above, and albums are
        // removed only further down.
        auto album = std::find_if(next.collections.begin(), next.collections.end(),
                                  [&](const StoredCollection& c) { return c.collection.localIdentifier == addition.collection; });
        for (const std::string& id : addition.assets) {
            if (!assetIDs.contains(id)) return photoError(kInvalidRequest, "no asset " + id);
            if (std::find(album->assets.begin(), album->assets.end(), id) == album->assets.end()) album->assets.push_back(id);
        }
    }
    std::vector<std::string> goneFiles;
    for (const std::string& id : changes.deletedAssets_) {
        // An identifier listed twice fails on its second turn, as the asset has already left
        // `next`, and the whole change is refused.
        auto found = std::find_if(next.assets.begin(), next.assets.end(),
                                  [&](const StoredAsset& a) { return a.asset.localIdentifier == id; });
        if (found == next.assets.end()) return photoError(kInvalidRequest, "no asset " + id);
        // The file name is only noted here. Removing the file now would lose the picture if a
        // later request or the index write failed.
        goneFiles.push_back(found->file);
        next.assets.erase(found);
        for (auto& album : next.collections) std::erase(album.assets, id);
    }
    for (const std::string& id : changes.deletedCollections_) {
        const auto removed = std::erase_if(next.collections, [&](const StoredCollection& c) { return c.collection.localIdentifier == id; });
        if (removed == 0) return photoError(kInvalidRequest, "no album " + id);
    }

    FileManager& fileManager = FileManager::defaultManager();
    std::vector<fs::path> written;
    auto undo = [&] {
        for (const auto& path : written) fileManager.removeItem(path);
    };
    Error error = fileManager.createDirectory(assetsFolder());
    // Media files go first and the index after them, so a new index is not stored until the files
    // it names are in place. The first error ends the loop, and undo removes the files finished so
    // far.
    for (const auto& [created, name] : files) {
        if (error) break;
        const fs::path path = assetsFolder() / name;
        error = created->video ? fileManager.copyItem(*created->video, path) : fileManager.writeAtomically(path, *created->imagePNG);
        if (!error) written.push_back(path);
    }
    if (!error) error = storeLocked(next);
    if (error) {
        undo();
        Log::write("The photo library could not be changed: " + error.localizedDescription());
        return photoError(kStorageFailed, "the photo library could not be written");
    }
    // Old files go only once the stored index has stopped naming them. A removal that fails does
    // not fail the change, which is already stored.
    for (const std::string& name : goneFiles) fileManager.removeItem(assetsFolder() / name);
    contents_ = std::move(next);
    return {};
}

std::optional<PhotoLibrary::StoredAsset> PhotoLibrary::decodeAsset(const Value& entry) {
    const auto id = entry["id"].stringValue();
    const auto type = entry["mediaType"].integerValue();
    const auto date = entry["creationDate"].dateValue();
    const auto file = entry["file"].stringValue();
    // The library reads and deletes the file under its assets folder: a name that leads anywhere
    // else (a path, "..", nothing) marks the index as damaged rather than reaching outside.
    if (!id || !type || !date || !file || !isPlainFileName(*file)) return std::nullopt;
    // A missing hidden flag or size does not count as damage: it falls back to false or 0.
    const PhotoAsset asset{*id, static_cast<PhotoAsset::MediaType>(*type), *date, entry["hidden"].boolValue().value_or(false),
                           static_cast<int>(entry["width"].integerValue().value_or(0)),
                           static_cast<int>(entry["height"].integerValue().value_or(0))};
    return StoredAsset{asset, *file};
}

std::optional<PhotoLibrary::StoredCollection> PhotoLibrary::decodeCollection(const Value& entry) {
    const auto id = entry["id"].stringValue();
    const auto title = entry["title"].stringValue();
    const auto type = entry["type"].integerValue();
    auto members = decodeTexts(entry["assets"]);
    if (!id || !title || !type || !members) return std::nullopt;
    // A missing subtype becomes 0, which a fetch for kSubtypeAny still finds but one for
    // kSubtypeAlbumRegular does not.
    const PhotoAssetCollection collection{*id, *title, static_cast<PhotoAssetCollection::Type>(*type),
                                          static_cast<int>(entry["subtype"].integerValue().value_or(0))};
    return StoredCollection{collection, std::move(*members)};
}

std::optional<PhotoLibrary::Contents> PhotoLibrary::decodeContents(const Value& stored) {
    Contents read;
    // A missing version is an empty optional and does not equal 1, so it fails like a wrong one.
    // Whatever was read before a failure is dropped with `read`.
    const bool decoded = stored["version"].integerValue() == kFormatVersion &&
                         decodeEach<StoredAsset>(stored["assets"], read.assets, decodeAsset) &&
                         decodeEach<StoredCollection>(stored["collections"], read.collections, decodeCollection);
    if (!decoded) return std::nullopt;
    return read;
}

void PhotoLibrary::loadLocked() const {
    if (loaded_) return;
    // Set before reading, so a missing or damaged file is looked at only once; the contents then
    // stay empty until a change stores a new index.
    loaded_ = true;
    const fs::path file = folder_ / kContentsFile;
    if (!FileManager::defaultManager().fileExists(file)) return;
    const auto stored = PropertyList::readFile(file);
    auto read = stored ? decodeContents(*stored) : std::nullopt;
    if (read) {
        contents_ = std::move(*read);
        return;
    }
    DamagedFile::keepAside(file, "The photo library file");
}

Error PhotoLibrary::storeLocked(const Contents& contents) const {
    Array assets, collections;
    for (const auto& stored : contents.assets) assets.push_back(encodeAsset(stored.asset, stored.file));
    for (const auto& stored : contents.collections) collections.push_back(encodeCollection(stored.collection, stored.assets));
    const Value root = Dictionary{{"version", kFormatVersion}, {"assets", std::move(assets)}, {"collections", std::move(collections)}};
    Error error = FileManager::defaultManager().createDirectory(folder_);
    if (!error) PropertyList::writeFile(folder_ / kContentsFile, root, PropertyList::Format::Binary, &error);
    return error;
}

// Serves both album fetches. `wanted` is called with the mutex held, so it must not call back into
// the library.
std::vector<PhotoAssetCollection> PhotoLibrary::collectionsWhere(
    const std::function<bool(const PhotoAssetCollection&)>& wanted, const PhotoFetchOptions& options) const {
    if (!hasAccess()) return {};
    std::vector<PhotoAssetCollection> found;
    std::lock_guard lock(mutex_);
    loadLocked();
    for (const auto& stored : contents_.collections) {
        if (!wanted(stored.collection)) continue;
        found.push_back(stored.collection);
        found.back().estimatedAssetCount = countLocked(stored, options.includeHiddenAssets());
    }
    return selected(std::move(found), options);
}

// Members whose asset no longer exists are skipped. For three members, one hidden and one missing,
// the result is 1, or 2 when hidden assets are included.
int PhotoLibrary::countLocked(const StoredCollection& collection, bool includeHidden) const {
    int count = 0;
    for (const std::string& id : collection.assets) {
        const auto asset = std::find_if(contents_.assets.begin(), contents_.assets.end(),
                                        [&](const StoredAsset& a) { return a.asset.localIdentifier == id; });
        if (asset != contents_.assets.end() && (!asset->asset.hidden || includeHidden)) ++count;
    }
    return count;
}

std::vector<PhotoAssetCollection> PhotoLibrary::fetchAssetCollections(PhotoAssetCollection::Type type, int subtype,
                                                                      const PhotoFetchOptions& options) const {
    return collectionsWhere(
        [&](const PhotoAssetCollection& c) {
            return c.type == type && (subtype == PhotoAssetCollection::kSubtypeAny || c.subtype == subtype);
        },
        options);
}

std::vector<PhotoAssetCollection> PhotoLibrary::fetchAssetCollectionsWithLocalIdentifiers(
    const std::vector<std::string>& identifiers, const PhotoFetchOptions& options) const {
    return collectionsWhere(
        [&](const PhotoAssetCollection& c) {
            return std::find(identifiers.begin(), identifiers.end(), c.localIdentifier) != identifiers.end();
        },
        options);
}

std::vector<PhotoAsset> PhotoLibrary::fetchAssets(const PhotoFetchOptions& options) const {
    if (!hasAccess()) return {};
    std::vector<PhotoAsset> found;
    std::lock_guard lock(mutex_);
    loadLocked();
    for (const auto& stored : contents_.assets) {
        if (!stored.asset.hidden || options.includeHiddenAssets()) found.push_back(stored.asset);
    }
    return selected(std::move(found), options);
}

std::vector<PhotoAsset> PhotoLibrary::fetchAssetsWithLocalIdentifiers(const std::vector<std::string>& identifiers,
                                                                      const PhotoFetchOptions& options) const {
    // fetchAssets has already checked access, filtered and sorted, and erasing keeps its order;
    // the order of `identifiers` plays no part. It locks the mutex itself, so no lock is taken
    // here.
    std::vector<PhotoAsset> found = fetchAssets(options);
    std::erase_if(found, [&](const PhotoAsset& asset) {
        return std::find(identifiers.begin(), identifiers.end(), asset.localIdentifier) == identifiers.end();
    });
    return found;
}

std::vector<PhotoAsset> PhotoLibrary::fetchAssetsInAssetCollection(const PhotoAssetCollection& collection,
                                                                   const PhotoFetchOptions& options) const {
    if (!hasAccess()) return {};
    std::vector<PhotoAsset> found;
    std::lock_guard lock(mutex_);
    loadLocked();
    // Only the identifier of `collection` is used, so an album value fetched earlier gives the
    // members the album has now, or nothing once it is deleted.
    const auto album = std::find_if(contents_.collections.begin(), contents_.collections.end(), [&](const StoredCollection& c) {
        return c.collection.localIdentifier == collection.localIdentifier;
    });
    if (album == contents_.collections.end()) return {};
    for (const std::string& id : album->assets) {
        const auto asset = std::find_if(contents_.assets.begin(), contents_.assets.end(),
                                        [&](const StoredAsset& a) { return a.asset.localIdentifier == id; });
        if (asset != contents_.assets.end() && (!asset->asset.hidden || options.includeHiddenAssets()))
            found.push_back(asset->asset);
    }
    return selected(std::move(found), options);
}

// Answers from the index alone: neither the access status nor the disk is consulted.
std::optional<fs::path> PhotoLibrary::fileOf(const std::string& assetIdentifier) const {
    std::lock_guard lock(mutex_);
    loadLocked();
    const auto asset = std::find_if(contents_.assets.begin(), contents_.assets.end(),
                                    [&](const StoredAsset& a) { return a.asset.localIdentifier == assetIdentifier; });
    if (asset == contents_.assets.end()) return std::nullopt;
    return assetsFolder() / asset->file;
}

}  // namespace pf
