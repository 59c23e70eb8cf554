#pragma once

#include "VeltranoBaseFramework/data/protocols/OVServiceDelegate.h"
#include "platform/foundation/Value.h"

namespace vbase {

// The host of a location search.
class GeoServiceDelegate : public virtual OVServiceDelegate {
public:
    virtual void searchReceivedForService(const pf::Object& /*service*/, const pf::Dictionary& /*result*/) {}
};

}  // namespace vbase
