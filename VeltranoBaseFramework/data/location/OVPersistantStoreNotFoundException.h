#pragma once

#include <string>

#include "platform/foundation/Exception.h"

namespace vbase {

// Raised when the location store's file can be neither opened nor made anew: an installation
// or programming error, not an expected failure.
class OVPersistantStoreNotFoundException : public pf::Exception {
public:
    static constexpr const char* kName = "OVPersistantStoreNotFoundException";

    OVPersistantStoreNotFoundException(std::string reason, pf::Dictionary userInfo)
        : pf::Exception(kName, std::move(reason), std::move(userInfo)) {}
};

}  // namespace vbase
