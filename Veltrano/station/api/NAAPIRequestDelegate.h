#pragma once

#include "platform/foundation/Value.h"

namespace app {

// Told, on the main thread, how one station request ended: with the answer's "body" (null when
// the answer had none) or with a station code; each with the request's user info.
class NAAPIRequestDelegate {
public:
    virtual ~NAAPIRequestDelegate() = default;
    virtual void apiRequestDidSucceedWithBody(const pf::Value& body, const pf::Dictionary& userInfo) = 0;
    virtual void apiRequestDidFailWithError(int code, const pf::Dictionary& userInfo) = 0;
};

}  // namespace app
