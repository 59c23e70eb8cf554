#pragma once

#include <optional>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/net/HTTPURLResponse.h"

namespace pf {

// The outcome of one transfer: with a response the body (maybe empty) and no error; on a
// transport failure an error, no response and no body.
struct URLTransferResult {
    Data data;
    std::optional<HTTPURLResponse> response;
    Error error;
};

}  // namespace pf
