#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/services/PhotoAsset.h"
#include "platform/services/PhotoAssetCollection.h"
#include "platform/services/PhotoAuthorizationStatus.h"
#include "platform/services/PhotoFetchOptions.h"
#include "platform/services/PhotoLibraryChanges.h"

namespace pf {

class DispatchQueue;

// The device's photos and albums, kept by the sandbox in <sandbox>/Media/PhotoLibrary (a
// property list of the albums and assets, and one file per asset). Fetches answer at once and
// find nothing without access. Changes run on the library's own queue, all or nothing, and
// report there. The user's permission answer comes from pf::PhotoLibrarySimulator, on a worker
// thread. Thread-safe.
class PhotoLibrary : public std::enable_shared_from_this<PhotoLibrary> {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr const char* kErrorDomain = "PhotosErrorDomain";
    enum ErrorCode : std::int64_t {
        kInvalidRequest = 3300,   // an identifier that names nothing, or an empty album title
        kStorageFailed = 3305,    // the library's files could not be written
        kAccessRestricted = 3310,
        kAccessUserDenied = 3311,
    };
    using ChangeBlock = std::function<void(PhotoLibraryChanges& changes)>;
    using ChangeCompletion = std::function<void(bool success, Error error)>;

    // The library of the current sandbox.
    static PhotoLibrary& sharedPhotoLibrary();
    static PhotoAuthorizationStatus authorizationStatus();
    // Asks the user while undecided; `handler` hears the status on a worker thread.
    static void requestAuthorization(std::function<void(PhotoAuthorizationStatus)> handler);

    PhotoLibrary(Key, std::filesystem::path folder);
    PhotoLibrary(const PhotoLibrary&) = delete;
    PhotoLibrary& operator=(const PhotoLibrary&) = delete;

    // Runs `changes` on the library's queue, then carries out its requests. Needs access
    // (authorized or limited).
    void performChanges(ChangeBlock changes, ChangeCompletion completion);

    // Hidden assets are seen only by fetches whose options include them; an album fetched counts
    // its assets in the same way.
    std::vector<PhotoAssetCollection> fetchAssetCollections(PhotoAssetCollection::Type type, int subtype,
                                                            const PhotoFetchOptions& options = {}) const;
    std::vector<PhotoAssetCollection> fetchAssetCollectionsWithLocalIdentifiers(
        const std::vector<std::string>& identifiers, const PhotoFetchOptions& options = {}) const;
    std::vector<PhotoAsset> fetchAssets(const PhotoFetchOptions& options = {}) const;
    std::vector<PhotoAsset> fetchAssetsWithLocalIdentifiers(const std::vector<std::string>& identifiers,
                                                            const PhotoFetchOptions& options = {}) const;
    // In the album's order unless sorted.
    std::vector<PhotoAsset> fetchAssetsInAssetCollection(const PhotoAssetCollection& collection,
                                                         const PhotoFetchOptions& options = {}) const;

    // What the library's index file ("Photos.plist") holds.
    struct StoredAsset {
        PhotoAsset asset;
        std::string file;  // a plain name in the assets folder
    };
    struct StoredCollection {
        PhotoAssetCollection collection;
        std::vector<std::string> assets;
    };
    struct Contents {
        std::vector<StoredAsset> assets;
        std::vector<StoredCollection> collections;
    };
    // The index as the library reads it; none for a value that is not an index of this format,
    // or has an entry that cannot be read, which the library treats as a damaged file.
    static std::optional<Contents> decodeContents(const Value& stored);

private:
    friend class ImageManager;
    friend class PhotoLibrarySimulator;

    static std::optional<StoredAsset> decodeAsset(const Value& entry);
    static std::optional<StoredCollection> decodeCollection(const Value& entry);
    bool hasAccess() const;
    // How many of the album's assets still exist, hidden ones only when asked for.
    int countLocked(const StoredCollection& collection, bool includeHidden) const;
    std::vector<PhotoAssetCollection> collectionsWhere(const std::function<bool(const PhotoAssetCollection&)>& wanted,
                                                       const PhotoFetchOptions& options) const;
    void loadLocked() const;
    Error storeLocked(const Contents& contents) const;
    // The library with the change carried out, or the reason it cannot be.
    Error apply(const PhotoLibraryChanges& changes);
    std::filesystem::path assetsFolder() const;
    // The file of an image or video asset, if it still exists.
    std::optional<std::filesystem::path> fileOf(const std::string& assetIdentifier) const;

    const std::filesystem::path folder_;
    const std::shared_ptr<DispatchQueue> changeQueue_;
    mutable std::mutex mutex_;
    mutable bool loaded_ = false;
    mutable Contents contents_;
    PhotoAuthorizationStatus status_ = PhotoAuthorizationStatus::NotDetermined;
    int promptRequests_ = 0;
    std::vector<std::function<void(PhotoAuthorizationStatus)>> promptHandlers_;
};

}  // namespace pf
