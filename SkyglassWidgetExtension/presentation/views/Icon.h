#pragma once

#include <optional>
#include <string>

namespace widget {

// The asset names of a weather symbol's layers, bottom to top.
struct Icon {
    std::string background;
    std::string condition;
    std::string cloud;
    std::optional<std::string> warning;

    bool operator==(const Icon&) const = default;
};

}  // namespace widget
