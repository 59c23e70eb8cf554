/*
 * Reads the system clock as fractional seconds since 1970, the unit Date counts in.
 */
#include "platform/foundation/Clock.h"

#include <chrono>

namespace pf {

Date SystemClock::now() const {
    using namespace std::chrono;
    return Date(duration<double>(system_clock::now().time_since_epoch()).count());
}

}  // namespace pf
