#pragma once

#include <cstdint>

namespace pf {

// Failures of the motion services (barometer, activity), as error codes of one domain.
class MotionError {
public:
    static constexpr const char* kDomain = "MotionErrorDomain";
    enum Code : std::int64_t {
        kMotionActivityNotAvailable = 104,
        kMotionActivityNotAuthorized = 105,
    };

    MotionError() = delete;
};

}  // namespace pf
