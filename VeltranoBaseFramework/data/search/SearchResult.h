#pragma once

#include "VeltranoBaseFramework/data/location/LocationResult.h"

namespace vbase {

// A place found by the second search reader; the application's map annotations tell these
// apart from other places by their class.
class SearchResult : public LocationResult {
public:
    using LocationResult::LocationResult;
};

}  // namespace vbase
