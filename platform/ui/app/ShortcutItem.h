#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace pf::ui {

// A quick action of the application's icon: a type the application knows it by, the titles
// shown, the name of its icon and user info.
struct ShortcutItem {
    std::string type;
    std::string localizedTitle;
    std::string localizedSubtitle;
    std::string iconName;
    Dictionary userInfo;

    bool operator==(const ShortcutItem&) const = default;
};

}  // namespace pf::ui
