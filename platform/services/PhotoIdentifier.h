#pragma once

#include <string>

namespace pf {

// Local identifiers of the photo library: a random UUID with the platform's suffix of the
// object's kind.
class PhotoIdentifier {
public:
    PhotoIdentifier() = delete;

    static std::string makeAssetIdentifier();       // "…/L0/001"
    static std::string makeCollectionIdentifier();  // "…/L0/040"
};

}  // namespace pf
