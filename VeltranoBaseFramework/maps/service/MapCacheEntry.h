#pragma once

#include "platform/foundation/Value.h"

namespace vbase {

// A stored menu or frame list: "insertdtg", the date it was stored, and "content".
class MapCacheEntry {
public:
    static constexpr const char* kInsertDateKey = "insertdtg";
    static constexpr const char* kContentKey = "content";

    // Lifetimes in seconds.
    static constexpr double kMenuLifetime = 86400;
    static constexpr double kMenuServedWhileLoading = 432000;
    static constexpr double kFrameListLifetime = 360;
    static constexpr double kStaleFrameListServed = 432000;

    MapCacheEntry() = delete;

    // Stored now, by the environment's clock.
    static pf::Dictionary make(pf::Value content);
    // Stored later than `seconds` ago; an entry without a date is never fresh.
    static bool isFresh(const pf::Dictionary& entry, double seconds);
    // The content; null when there is none.
    static const pf::Value* content(const pf::Dictionary& entry);
};

}  // namespace vbase
