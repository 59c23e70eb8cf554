#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace vbase {

// Base64 of RFC 4648 (standard alphabet, "=" padding), as the application's location links carry it.

// Decodes what it can: every byte outside the alphabet (line breaks, blanks, "=", bytes of 128
// and up) is skipped, and a trailing group of two or three characters still gives its bytes.
pf::Data NewBase64Decode(std::span<const std::uint8_t> text);
// With `separateLines`, lines of 64 characters joined by CR LF, none after the last.
std::string NewBase64Encode(std::span<const std::uint8_t> bytes, bool separateLines);

// A text that is not plain ASCII gives empty data.
pf::Data dataFromBase64String(std::string_view text);
// Encoded with line breaks.
std::string base64EncodedString(const pf::Data& data);

}  // namespace vbase
