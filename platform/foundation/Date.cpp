#include "platform/foundation/Date.h"

#include "platform/foundation/Environment.h"

namespace pf {

// The clock is held for the call: a test may swap the environment's clock while another thread reads it.
Date Date::now() { return Environment::current().clockPtr()->now(); }

double Date::timeIntervalSinceNow() const { return timeIntervalSinceDate(now()); }

}  // namespace pf
