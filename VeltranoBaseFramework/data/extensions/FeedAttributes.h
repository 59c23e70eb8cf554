#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/XMLParser.h"

namespace vbase {

// Attribute readings shared by the forecast, warning, warn-type and push-answer readers.

// The attribute's text; none when absent.
std::optional<std::string> textAttribute(const pf::XMLParserDelegate::Attributes& attributes, const char* name);
// The integer reading of the attribute's text (textIntValue); 0 when absent.
std::int32_t intAttribute(const pf::XMLParserDelegate::Attributes& attributes, const char* name);

}  // namespace vbase
