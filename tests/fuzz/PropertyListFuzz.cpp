// Feeds arbitrary bytes to the property-list reader, and what it accepts to both writers.
#include <cstddef>
#include <cstdint>

#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = pf::PropertyList::read(std::span<const std::uint8_t>(data, size));
    if (!value) return 0;
    // A value read may still be unwritable (a date beyond the writer's range); only crashes count.
    pf::PropertyList::write(*value, pf::PropertyList::Format::XML);
    if (auto bytes = pf::PropertyList::write(*value, pf::PropertyList::Format::Binary))
        pf::PropertyList::read(*bytes);
    return 0;
}
