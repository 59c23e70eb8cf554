#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace app {

// The frames of one layer the map screen animates: the frame list cut to a window around the
// present, and the lists of layers shown together (an observation layer, then its forecast)
// merged into one time axis. `mtimes[i]` always belongs to `dtgs[i]`; a frame without a
// modification time holds a null value there.
class MapFrameWindow {
public:
    // Frames per "numImg" step; "numImg" is 2 when never set and at least 1.
    static constexpr std::int64_t kFramesPerStep = 5;
    static constexpr std::int64_t kDefaultSteps = 2;

    struct Frames {
        std::vector<pf::Date> dtgs;
        pf::Array mtimes;
        pf::Array dtgDicts;
    };
    struct Merged {
        std::vector<pf::Date> dtgs;
        pf::Array mtimes;
        // The position of the first entry's newest frame; none when that entry holds no frame.
        std::optional<std::int64_t> lastObsIndex;
    };

    // The dated frame records in their order; undated ones are left out (and logged).
    static Frames frames(const pf::Array& records);
    // The `kFramesPerStep` × `steps` frames that begin at the one nearest `now`, moved back so
    // that they end with the newest frame when fewer follow it.
    static Frames cut(const Frames& all, std::int64_t steps, pf::Date now);
    // Every time once, ascending; each credited to the first list holding it.
    static Merged merge(const std::vector<Frames>& lists);
    // The index of the first of the times nearest `time`; 0 for none.
    static std::int64_t closestIndex(const std::vector<pf::Date>& times, pf::Date time);

    // The steps the user chose ("numImg").
    static std::int64_t stepsSetting();

    // A display entry's keys: "dtgs", "mtimes", "dtgDicts".
    static void store(const Frames& frames, pf::Dictionary& entry);
    static Frames read(const pf::Dictionary& entry);
};

}  // namespace app
