/*
 * Gives a record its default text, the class name and address in the form "<LocationResult:
 * 0x...>".
 */
#include "platform/foundation/Object.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace pf {

namespace {

// The readable class name without its namespaces: "vbase::LocationResult" reads "LocationResult".
std::string className(const std::type_info& type) {
    int status = 0;
    // The demangler allocates with malloc, so the buffer must go back through free, not delete.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    // A name that cannot be demangled is used in its raw form.
    std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace

std::string Object::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    // Object is polymorphic, so typeid yields the derived class of the record, not Object.
    return "<" + className(typeid(*this)) + ": " + address + ">";
}

}  // namespace pf
