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

    bool operator==(const PhotoAssetCollection&) const = default;
};

}  // namespace pf
