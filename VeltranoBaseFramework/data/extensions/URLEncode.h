#pragma once

#include <string>
#include <string_view>

namespace vbase {

// Form-style encoding of a UTF-8 text: letters, digits and "-._~" stay, the blank becomes "+",
// every other byte "%XX" in upper-case hexadecimal.
std::string urlencode(std::string_view text);

}  // namespace vbase
