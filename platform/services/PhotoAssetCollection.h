#pragma once

#include <climits>
#include <string>

namespace pf {

// An album of the library, as a fetch found it.
struct PhotoAssetCollection {
    enum class Type { Album = 1, SmartAlbum = 2, Moment = 3 };
    // Subtypes: a fetch for any of them, and the one of albums the application makes.
    static constexpr int kSubtypeAny = INT_MAX;
    static constexpr int kSubtypeAlbumRegular = 2;

    std::string localIdentifier;
    std::string localizedTitle;
    Type type = Type::Album;
    int subtype = kSubtypeAlbumRegular;
    // The assets of the album the fetch's options let an asset fetch see: hidden ones only when
    // they include hidden assets.
    int estimatedAssetCount = 0;

    bool operator==(const PhotoAssetCollection&) const = default;
};

}  // namespace pf
