#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace vbase {

// One stored answer of the warning feed: the body as it came, unparsed, and when it stops
// counting as fresh. Never changed once stored.
struct OVAlertObjectCache {
    pf::Data data;
    pf::Date expires;

    bool isFresh(pf::Date now) const { return expires > now; }
};

}  // namespace vbase
