#pragma once

#include <string_view>
#include <vector>

namespace vbase {

// Every piece of `text` between separators, empty ones included; the pieces view `text`.
std::vector<std::string_view> split(std::string_view text, char separator);

}  // namespace vbase
