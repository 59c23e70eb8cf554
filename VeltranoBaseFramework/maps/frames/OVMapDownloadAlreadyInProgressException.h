#pragma once

#include <string>

#include "platform/foundation/Exception.h"

namespace vbase {

// Raised by the completion form of a frame-list request while the same layer's request is still
// being started by another caller; callers carry on without frames.
class OVMapDownloadAlreadyInProgressException : public pf::Exception {
public:
    static constexpr const char* kName = "OVMapDownloadAlreadyInProgressException";

    explicit OVMapDownloadAlreadyInProgressException(std::string reason) : pf::Exception(kName, std::move(reason)) {}
};

}  // namespace vbase
