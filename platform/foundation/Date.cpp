#include "platform/foundation/Date.h"

#include "platform/foundation/Environment.h"

namespace pf {

Date Date::now() { return Environment::current().clock().now(); }

double Date::timeIntervalSinceNow() const { return timeIntervalSinceDate(now()); }

}  // namespace pf
