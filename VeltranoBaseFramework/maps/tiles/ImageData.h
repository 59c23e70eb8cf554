#pragma once

#include <cstdint>

#include "platform/foundation/Value.h"

namespace vbase {

// The samples of a decoded picture as they lie in its rows. `bytes` stays empty when the picture's
// pixels do not have the size that was expected of them; width and height are filled regardless.
struct ImageData {
    std::int32_t width = 0;
    std::int32_t height = 0;
    pf::Data bytes;
};

}  // namespace vbase
