#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace pf {

// What a user notification shows and carries. An empty body shows no text.
struct NotificationContent {
    enum class Sound { None, Default };

    std::string title;
    std::string body;
    Sound sound = Sound::None;
    std::string categoryIdentifier;
    // Property-list values only.
    Dictionary userInfo;
    std::optional<int> badge;
};

}  // namespace pf
