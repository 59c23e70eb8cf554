#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"

namespace app {

// The one sender of category/action events. It applies no gate: every caller asks
// `AnalyticsGate::isOpen()` first and sends only when it answers yes.
class AnalyticsWrapper : public pf::Object {
public:
    static constexpr const char* kEventName = "select_content";
    static constexpr const char* kItemIDKey = "item_id";
    static constexpr const char* kItemCategoryKey = "item_category";
    static constexpr const char* kItemNameKey = "item_name";
    static constexpr const char* kContentTypeKey = "content_type";
    static constexpr const char* kContentType = "custom_content_type";
    static constexpr const char* kLabelKey = "label";
    static constexpr const char* kValueKey = "value";

    // "label" is sent whenever a label is given, also an empty one; "value" only when given.
    static void sendEventWithCategory(const std::string& category, const std::string& action,
                                      const std::optional<std::string>& label = std::nullopt,
                                      std::optional<std::int64_t> value = std::nullopt);
};

}  // namespace app
