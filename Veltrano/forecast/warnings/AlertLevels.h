#pragma once

#include <cstdint>
#include <optional>

namespace pf {
class Color;
}
namespace vbase {
class OVAlertDescriptor;
}

namespace app {

// Warning levels as the warning screens draw them: 1 to 3 in their palette colours, any other
// level (or none) in the clear colour.
class AlertLevels {
public:
    AlertLevels() = delete;

    static std::optional<std::int64_t> levelOf(const vbase::OVAlertDescriptor& alert);
    static const pf::Color& colourFor(std::optional<std::int64_t> level);
};

}  // namespace app
