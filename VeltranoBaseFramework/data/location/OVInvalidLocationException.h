#pragma once

#include <string>

#include "platform/foundation/Exception.h"

namespace vbase {

// Raised when a place without a name or a coordinate is asked for its dictionary form: callers
// that may hold an incomplete record test its validity first.
class OVInvalidLocationException : public pf::Exception {
public:
    static constexpr const char* kName = "OVInvalidLocationException";

    explicit OVInvalidLocationException(std::string reason, pf::Dictionary userInfo = {})
        : pf::Exception(kName, std::move(reason), std::move(userInfo)) {}
};

}  // namespace vbase
