#pragma once

#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace tools {

// Makes the legacy radar and satellite pictures the picture-list feed names: small PNG files
// with a translucent echo (radar kinds) or cloud band (satellite) that drifts with the picture's
// time, so that an animation of consecutive pictures moves. The same kind, area and time always
// give the same bytes.
class PictureFileGenerator {
public:
    static constexpr int kSize = 128;

    PictureFileGenerator() = delete;

    static pf::Data png(const std::string& kind, const std::string& area, pf::Date time);
};

}  // namespace tools
