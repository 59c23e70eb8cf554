#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"

namespace pf {

// Stands for an object a change creates; its identifier finds the object once the change has
// succeeded.
struct PhotoObjectPlaceholder {
    std::string localIdentifier;
};

// The requests of one photo-library change, collected by the change block and then carried out
// together: all of them, or none when one cannot be.
class PhotoLibraryChanges {
public:
    // A new album of that title.
    PhotoObjectPlaceholder createAssetCollection(std::string title);
    // A new photo from the picture; none when it cannot be encoded.
    std::optional<PhotoObjectPlaceholder> createAssetFromImage(const Image& image);
    // A new photo from a picture file; none when the file holds no picture.
    std::optional<PhotoObjectPlaceholder> createAssetFromImageAtFile(const std::filesystem::path& file);
    // A new video from a movie file (an ISO media container); none when it holds no video.
    std::optional<PhotoObjectPlaceholder> createAssetFromVideoAtFile(const std::filesystem::path& file);
    // Adds photos or videos (existing ones, or placeholders of this change) to an album.
    void addAssets(const std::string& collectionIdentifier, std::vector<std::string> assetIdentifiers);
    void deleteAssets(std::vector<std::string> assetIdentifiers);
    void deleteAssetCollections(std::vector<std::string> collectionIdentifiers);

private:
    friend class PhotoLibrary;

    struct NewAsset {
        std::string identifier;
        std::optional<Data> imagePNG;                // a photo, encoded
        std::optional<std::filesystem::path> video;  // a video, copied in
        int width = 0;
        int height = 0;
    };
    struct NewCollection {
        std::string identifier;
        std::string title;
    };
    struct Addition {
        std::string collection;
        std::vector<std::string> assets;
    };

    std::vector<NewCollection> newCollections_;
    std::vector<NewAsset> newAssets_;
    std::vector<Addition> additions_;
    std::vector<std::string> deletedAssets_;
    std::vector<std::string> deletedCollections_;
};

}  // namespace pf
