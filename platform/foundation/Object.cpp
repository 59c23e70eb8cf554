#include "platform/foundation/Object.h"

#include <cstdio>
#include <typeinfo>

namespace pf {

std::string Object::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return std::string("<") + typeid(*this).name() + ": " + address + ">";
}

}  // namespace pf
