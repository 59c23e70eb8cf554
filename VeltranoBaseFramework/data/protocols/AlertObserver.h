#pragma once

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace vbase {

// Receives the warnings of a location once they have been downloaded.
class AlertObserver : public virtual pf::Object {
public:
    virtual void alertsUpdated(const pf::Dictionary& alerts) = 0;
};

}  // namespace vbase
