// Feeds arbitrary bytes to the inflater, under a small cap so bombs stay cheap.
#include <cstddef>
#include <cstdint>

#include "platform/foundation/Gzip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pf::Data input(data, data + size);
    pf::Error error;
    std::optional<pf::Data> inflated = pf::Gzip::inflate(input, &error, 1u << 20);
    if (inflated && !inflated->empty()) {
        std::optional<pf::Data> again = pf::Gzip::inflate(*pf::Gzip::deflate(*inflated));
        if (again != inflated) __builtin_trap();
    }
    return 0;
}
