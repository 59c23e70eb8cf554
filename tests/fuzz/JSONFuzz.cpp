// Feeds arbitrary bytes to the JSON reader; what it accepts must write back and read again alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/foundation/JSON.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const pf::JSON::ReadOptions options{.allowFragments = true};
    auto value = pf::JSON::parse(std::span<const std::uint8_t>(data, size), options);
    if (!value) return 0;
    auto text = pf::JSON::write(*value);
    if (!text) std::abort();
    auto again = pf::JSON::parse(*text, options);
    if (!again || !(*again == *value)) std::abort();
    return 0;
}
