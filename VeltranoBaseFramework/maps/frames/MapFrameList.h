#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace vbase {

// Reads a stored frame list (the frame-list parser's dictionary under the keys of
// MapFrameListKeys.h) the way the map service hands it on.
class MapFrameList {
public:
    // The frame-time window holds this many times, those before the newest.
    static constexpr std::size_t kWindowLength = 40;

    MapFrameList() = delete;

    // The layer's frame dictionaries in ascending time: for each frame time, the first entry of
    // the list whose time equals it; a time without an entry adds nothing. Empty when `content`
    // is no dictionary.
    static pf::Array frameDictionaries(const pf::Value& content);
    // The frame times in ascending order; of 41 or more, only the 40 that precede the newest.
    static pf::Array frameTimeWindow(const pf::Value& content);
    // The list's layer key; none when it has none.
    static std::optional<std::string> parameter(const pf::Value& content);
};

}  // namespace vbase
