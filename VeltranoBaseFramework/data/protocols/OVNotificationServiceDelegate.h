#pragma once

#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace vbase {

// Hears the outcome of a push-token registration.
class OVNotificationServiceDelegate {
public:
    virtual ~OVNotificationServiceDelegate() = default;

    virtual void wasSuccessfulWithResult(const pf::Object& /*service*/, const pf::Dictionary& /*result*/) {}
    virtual void failedWithMessage(const pf::Object& /*service*/, const std::string& /*message*/) {}
};

}  // namespace vbase
