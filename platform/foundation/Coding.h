#pragma once

#include <string>

namespace pf {

class KeyedArchiver;

// An object that a keyed archive can carry. Implemented beside pf::Object by records that are
// archived. A class that is also read back has a public constructor from `pf::KeyedUnarchiver&`
// and names itself with `static constexpr const char* kClassName`, the same name that
// className() answers (see KeyedUnarchiver::allowedClass).
class Coding {
public:
    virtual ~Coding() = default;
    virtual std::string className() const = 0;
    virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;
};

}  // namespace pf
