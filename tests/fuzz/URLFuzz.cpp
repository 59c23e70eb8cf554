// Reads the first line of the input as an address and the second as a reference resolved against
// it: what parses must write an address that parses to the same URL again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/foundation/URL.h"

namespace {

void checkRoundTrip(const pf::URL& url) {
    const std::string text = url.absoluteString();
    const auto again = pf::URL::parse(text);
    if (!again || again->absoluteString() != text) __builtin_trap();
    (void)url.queryItems();
    if (url.isFileURL()) (void)url.filePath();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string_view address = input.substr(0, newline);
    const std::string_view reference = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

    (void)pf::URL::percentDecode(address);
    const auto base = pf::URL::parse(address);
    if (!base) return 0;
    checkRoundTrip(*base);
    if (const auto resolved = base->resolve(reference)) checkRoundTrip(*resolved);
    return 0;
}
