#pragma once

#include <cstdint>
#include <string_view>

namespace vbase {

// The integer reading of a feed's text: after leading blanks an optional sign and the digits
// that follow; 0 when there are none. Held within the 32-bit range.
std::int32_t textIntValue(std::string_view text);

}  // namespace vbase
