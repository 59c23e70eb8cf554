// Feeds arbitrary text to the reader of a zone from the end of an ISO 8601 date-time.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "SkyglassWidgetExtension/data/dates/TimeZoneISO8601.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto zone = widget::timeZoneFromISO8601(text)) {
        const int offset = zone->secondsFromGMT(pf::Date(0));
        if (offset < -18 * 3600 || offset > 18 * 3600) __builtin_trap();
    }
    return 0;
}
