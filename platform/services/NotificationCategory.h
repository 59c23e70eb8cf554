#pragma once

#include <string>

namespace pf {

// A kind of notification the application registers, named by its identifier (no actions).
struct NotificationCategory {
    std::string identifier;

    bool operator==(const NotificationCategory&) const = default;
};

}  // namespace pf
