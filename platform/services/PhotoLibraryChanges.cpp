/*
 * Collects the requests of one change block without touching the library: each call appends to a
 * list, and PhotoLibrary::apply carries the lists out afterwards. Identifiers are made at once, so
 * a placeholder can be used in additions of the same block before its object is stored.
 */
#include "platform/services/PhotoLibraryChanges.h"

#include <algorithm>
#include <cstring>

#include "platform/foundation/FileManager.h"
#include "platform/services/PhotoIdentifier.h"

namespace pf {

namespace {

// An ISO base media file (the movie containers) opens with a box whose type is "ftyp".
bool isMovieFile(const std::filesystem::path& file) {
    const auto bytes = FileManager::defaultManager().readFile(file);
    // The box type sits at bytes 4 to 7, after a four-byte size. The length test comes first so
    // that memcmp stays inside the data.
    return bytes && bytes->size() >= 12 && std::memcmp(bytes->data() + 4, "ftyp", 4) == 0;
}

}  // namespace

PhotoObjectPlaceholder PhotoLibraryChanges::createAssetCollection(std::string title) {
    NewCollection created{PhotoIdentifier::makeCollectionIdentifier(), std::move(title)};
    newCollections_.push_back(created);
    return PhotoObjectPlaceholder{created.identifier};
}

std::optional<PhotoObjectPlaceholder> PhotoLibraryChanges::createAssetFromImage(const Image& image) {
    auto png = image.pngData();
    if (!png) return std::nullopt;
    // The encoded picture moves into the request: a photo's bytes are not copied.
    newAssets_.push_back({PhotoIdentifier::makeAssetIdentifier(), std::move(*png), std::nullopt, image.width(), image.height()});
    return PhotoObjectPlaceholder{newAssets_.back().identifier};
}

std::optional<PhotoObjectPlaceholder> PhotoLibraryChanges::createAssetFromImageAtFile(const std::filesystem::path& file) {
    const auto image = Image::readFile(file);
    if (!image) return std::nullopt;
    return createAssetFromImage(*image);
}

std::optional<PhotoObjectPlaceholder> PhotoLibraryChanges::createAssetFromVideoAtFile(const std::filesystem::path& file) {
    if (!isMovieFile(file)) return std::nullopt;
    // Only the path is kept. The movie is copied when the change is applied, so the file must
    // still be there then; its size in pixels is recorded as 0.
    NewAsset created{PhotoIdentifier::makeAssetIdentifier(), std::nullopt, file, 0, 0};
    newAssets_.push_back(created);
    return PhotoObjectPlaceholder{created.identifier};
}

// Identifiers are not checked here: an unknown one makes apply refuse the whole change with
// kInvalidRequest.
void PhotoLibraryChanges::addAssets(const std::string& collectionIdentifier, std::vector<std::string> assetIdentifiers) {
    additions_.push_back(Addition{collectionIdentifier, std::move(assetIdentifiers)});
}

void PhotoLibraryChanges::deleteAssets(std::vector<std::string> assetIdentifiers) {
    deletedAssets_.insert(deletedAssets_.end(), assetIdentifiers.begin(), assetIdentifiers.end());
}

void PhotoLibraryChanges::deleteAssetCollections(std::vector<std::string> collectionIdentifiers) {
    deletedCollections_.insert(deletedCollections_.end(), collectionIdentifiers.begin(), collectionIdentifiers.end());
}

}  // namespace pf
