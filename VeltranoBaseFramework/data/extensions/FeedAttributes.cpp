/*
 * Looks up XML attributes by name, as text or as a number. Only textAttribute tells an absent
 * attribute from an empty one; intAttribute gives 0 for both.
 */
#include "VeltranoBaseFramework/data/extensions/FeedAttributes.h"

#include "VeltranoBaseFramework/data/extensions/TextIntValue.h"

namespace vbase {

std::optional<std::string> textAttribute(const pf::XMLParserDelegate::Attributes& attributes, const char* name) {
    const auto it = attributes.find(name);
    if (it == attributes.end()) return std::nullopt;
    return it->second;
}

std::int32_t intAttribute(const pf::XMLParserDelegate::Attributes& attributes, const char* name) {
    const auto it = attributes.find(name);
    return it == attributes.end() ? 0 : textIntValue(it->second);
}

}  // namespace vbase
