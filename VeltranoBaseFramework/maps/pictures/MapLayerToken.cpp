#include "VeltranoBaseFramework/maps/pictures/MapLayerToken.h"

#include <map>
#include <mutex>
#include <random>

namespace vbase {

namespace {

// Composed pictures outlive the process, so the serials of each run start at a random place:
// a layer of a later run must not meet a picture kept under an earlier run's number.
std::uint64_t firstSerial() { return std::uint64_t{std::random_device{}()} << 16; }

}  // namespace

std::uint64_t MapLayerToken::serialFor(const std::shared_ptr<const MapParameterDescriptor>& layer) {
    // Keyed by the owning control block, which a weak pointer keeps apart from any later object.
    using Serials = std::map<std::weak_ptr<const MapParameterDescriptor>, std::uint64_t,
                             std::owner_less<std::weak_ptr<const MapParameterDescriptor>>>;
    static std::mutex mutex;
    static Serials serials;
    static std::uint64_t last = firstSerial();
    std::lock_guard lock(mutex);
    std::erase_if(serials, [](const auto& entry) { return entry.first.expired(); });
    const auto [entry, added] = serials.try_emplace(layer, last + 1);
    if (added) ++last;
    return entry->second;
}

}  // namespace vbase
