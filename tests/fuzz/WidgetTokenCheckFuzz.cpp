// Feeds arbitrary bytes, as a token service's body, to the check that decides what counts as a token.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "SkyglassWidgetExtension/data/network/TokenCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const bool token = widget::TokenCheck::isBearerToken(body);
    const auto refusal = widget::TokenCheck::refusal(200, body);
    // A body taken for a token goes out as a header: it must hold no line break.
    if (token && body.find_first_of("\r\n") != std::string_view::npos) __builtin_trap();
    if (token == refusal.has_value()) __builtin_trap();
    return 0;
}
