#pragma once

#include <string>

#include "platform/foundation/Object.h"

namespace pf {

// What the application is asked to continue, named by its activity type.
class UserActivity : public virtual Object {
public:
    explicit UserActivity(std::string activityType) : activityType_(std::move(activityType)) {}
    const std::string& activityType() const { return activityType_; }

private:
    std::string activityType_;
};

}  // namespace pf
