#pragma once

#include <stdexcept>
#include <string>

#include "platform/foundation/Value.h"

namespace pf {

// A programming error with a name, a reason and user info. Expected failures are pf::Error values.
class Exception : public std::runtime_error {
public:
    Exception(std::string name, std::string reason, Dictionary userInfo = {})
        : std::runtime_error(name + ": " + reason),
          name_(std::move(name)),
          reason_(std::move(reason)),
          userInfo_(std::move(userInfo)) {}

    const std::string& name() const { return name_; }
    const std::string& reason() const { return reason_; }
    const Dictionary& userInfo() const { return userInfo_; }

private:
    std::string name_;
    std::string reason_;
    Dictionary userInfo_;
};

}  // namespace pf
