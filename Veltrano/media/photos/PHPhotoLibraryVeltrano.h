#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"
#include "platform/services/ImageManager.h"
#include "platform/services/PhotoAsset.h"
#include "platform/services/PhotoAssetCollection.h"
#include "platform/services/PhotoAuthorizationStatus.h"
#include "platform/services/PlayerItem.h"

namespace app {

inline constexpr const char* PhotoAlbumErrorDomain = "PhotoAlbumErrorDomain";

// The application's one way into the device's photo library: the access check, albums found or
// made by title, saving pictures and videos into them, deleting, and reading albums, items,
// pictures and videos back. Keeps no state. Completions that reach the library run on the
// library's queue; failures found before it is touched are reported on the calling thread, or on
// the thread of the user's answer when the user was just asked. Callers that touch the interface
// move to the main thread themselves.
class PHPhotoLibraryVeltrano {
public:
    enum ErrorCode : std::int64_t {
        kAccessRestricted = -771,
        kAccessDenied = -772,
        kAccessJustAsked = -773,
        kUndecodableImageData = -774,
        kNoCollectionFound = -775,
        kNoAssetFound = -776,
    };
    // The key of an error's text, and of a wrong media type in an information dictionary.
    static constexpr const char* kErrorKey = "error";
    static constexpr const char* kNotAnImageText = "Asset is not of an image type.";
    static constexpr const char* kNotAVideoText = "Asset is not of a video type.";
    static constexpr const char* kNoSuchAssetText = "No asset has that identifier.";

    using Status = pf::PhotoAuthorizationStatus;
    using Collections = std::vector<pf::PhotoAssetCollection>;
    using Assets = std::vector<pf::PhotoAsset>;
    using StatusHandler = std::function<void(Status status, pf::Error error)>;
    using Completion = std::function<void(bool success, pf::Error error)>;
    using CollectionHandler = std::function<void(bool found, std::optional<pf::PhotoAssetCollection> collection)>;
    using CollectionsHandler = std::function<void(std::optional<Collections> collections, pf::Error error)>;
    using AssetsHandler = std::function<void(Assets assets, pf::Error error)>;
    // An empty information dictionary stands for none.
    using ImageHandler = std::function<void(std::shared_ptr<pf::Image> image, pf::Dictionary info)>;
    using VideoHandler = std::function<void(std::shared_ptr<pf::PlayerItem> item, pf::Dictionary info)>;

    PHPhotoLibraryVeltrano() = delete;

    static pf::Error errorWithCode(ErrorCode code);

    // --- access, saving and deleting

    // Asks the user while undecided (then always with -773); restricted and denied say so on the
    // console.
    static void checkAuthorizationStatus(StatusHandler handler);
    static void addNewImage(const std::string& title, std::shared_ptr<const pf::Image> image, Completion completion);
    // Data that decodes to no picture fails with -774 before access is checked.
    static void addNewImage(const std::string& title, const pf::Data& itemData, Completion completion);
    static void addNewVideo(const std::string& title, const pf::URL& videoFileUrl, Completion completion);
    // A video wins over the picture; neither raises "InvalidArgumentException".
    static void checkAuthorizationStatusAndSaveImage(const std::string& title, std::shared_ptr<const pf::Image> image,
                                                     std::optional<pf::URL> videoFileUrl, Completion completion);
    // The save without the access check; fails when the album could be neither found nor made, or
    // the video was refused.
    static void saveItemIntoFolder(const std::string& title, std::shared_ptr<const pf::Image> image,
                                   std::optional<pf::URL> videoFileUrl, Completion completion);
    // The first album of that type and title, made when there is none.
    static void findCollectionByName(const std::string& title, pf::PhotoAssetCollection::Type type,
                                     CollectionHandler completed);
    static Collections findCollectionByName(const std::string& title);
    static Collections findCollectionById(const std::string& localIdentifier);
    static void deleteItemFromFolder(const std::string& assetIdentifier, Completion completion);
    static void deleteFolderById(const std::string& collectionIdentifier, Completion completion);
    static void deleteFolderByName(const std::string& title, Completion completion);
    static std::shared_ptr<pf::Image> convertDataToImage(const pf::Data& data);
    // The picture through a JPEG of the best quality and back; none for no picture (every picture
    // there is has a JPEG form, as JPEG takes larger sides than a picture can have).
    static std::shared_ptr<pf::Image> freshenImageToJPEG(const std::shared_ptr<const pf::Image>& image);

    // --- reading

    static void fetchCollectionsByType(pf::PhotoAssetCollection::Type type, bool includeHiddenAssets, bool sortByName,
                                       CollectionsHandler completion);
    // An unknown album answers an empty list with the check's error.
    static void fetchAllItemsFromCollection(pf::PhotoAssetCollection::Type type, const std::string& collectionId,
                                            bool sortByDate, AssetsHandler completion);
    static std::optional<pf::PhotoAssetCollection> findCollectionById(const std::string& localIdentifier,
                                                                      pf::PhotoAssetCollection::Type type);
    // An unknown asset answers (nil, {"error": …}).
    static void imageFromAssetIdentifier(const std::string& localIdentifier, pf::ImageManager::Size size, ImageHandler completion);
    static void imageFromAsset(const pf::PhotoAsset& asset, pf::ImageManager::Size size, ImageHandler completion);
    static void videoFromAsset(const pf::PhotoAsset& asset, VideoHandler completion);
};

}  // namespace app
