#pragma once

#include "platform/foundation/KeyedUnarchiver.h"

namespace vbase {

// The classes a map menu archive may hold, for reading a cached menu back.
class MapMenuArchive {
public:
    static pf::KeyedUnarchiver::AllowedClasses allowedClasses();
};

}  // namespace vbase
