#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace pf {

// A notice broadcast through the notification centre. The sender is compared by identity only.
struct Notification {
    std::string name;
    const void* sender = nullptr;
    Dictionary userInfo;
};

}  // namespace pf
