#pragma once

#include <cstdint>
#include <memory>

namespace vbase {

class MapParameterDescriptor;

// A number for each layer object of the process, the same for as long as that object lives and
// never given to another: composed pictures of a layer are reused while the menu that holds it
// stays in memory. Unlike an address, it is not reused when the object goes, and each run of
// the process starts its numbers at a random place.
class MapLayerToken {
public:
    MapLayerToken() = delete;

    static std::uint64_t serialFor(const std::shared_ptr<const MapParameterDescriptor>& layer);
};

}  // namespace vbase
