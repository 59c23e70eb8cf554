// Feeds arbitrary bytes to the remote-configuration document reader: it answers entries of texts,
// numbers and booleans only, or an error, and never anything in between.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/services/RemoteConfigDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pf::Error error;
    const auto entries = pf::RemoteConfigDocument::parse(std::span<const std::uint8_t>(data, size), &error);
    if (entries.has_value() == static_cast<bool>(error)) std::abort();
    if (!entries) return 0;
    for (const auto& [key, value] : *entries) {
        if (!value.string() && !value.isNumber() && value.type() != pf::Value::Type::Bool) std::abort();
    }
    return 0;
}
