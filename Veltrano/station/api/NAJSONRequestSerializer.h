#pragma once

#include "platform/net/JSONRequestSerializer.h"

namespace app {

// The station API's requests: JSON bodies, each request with a timeout of 20 s.
class NAJSONRequestSerializer : public pf::JSONRequestSerializer {
public:
    static constexpr double kTimeoutInterval = 20.0;

    explicit NAJSONRequestSerializer(pf::JSON::Layout layout = pf::JSON::Layout::Compact) : JSONRequestSerializer(layout) {
        setTimeoutInterval(kTimeoutInterval);
    }
};

}  // namespace app
