#pragma once

#include <string>

namespace pf {

// Base of records that travel inside user-info and result dictionaries.
class Object {
public:
    virtual ~Object() = default;
    virtual std::string description() const;
};

}  // namespace pf
