#pragma once

#include <optional>
#include <string_view>

#include "platform/foundation/Date.h"

namespace vbase {

// The timestamp rule of the warning feeds and the legacy picture lists. A text whose offset is
// written with a colon ("+01:00") is read by the shared "yyyy-MM-dd'T'HH:mm:ssZZZ" formatter
// once the colon is gone; any other text is taken apart field by field ("2016-03-01T14:00+0100",
// seconds dropped). Some malformed texts are refused rather than read as no date: fewer than 3
// characters, a time without an offset after "+" or "-" (so a "Z" suffix is refused), an offset
// shorter than 2 characters, or a clock without ":". A refusal is for the caller to act on.
class FullTimestamp {
public:
    struct Reading {
        std::optional<pf::Date> date;
        bool refused = false;
    };

    FullTimestamp() = delete;

    // No text gives no date; the empty text is refused.
    static Reading safeParseFullTimestamp(std::optional<std::string_view> text);
};

}  // namespace vbase
