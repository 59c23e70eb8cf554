#pragma once

#include <memory>

#include "platform/foundation/Coding.h"
#include "platform/foundation/Object.h"
#include "platform/intents/IntentParameters.h"
#include "platform/intents/UserActivity.h"

namespace pf {

// An extension's answer to an intent: response parameters and, optionally, the activity the
// application continues. The activity is not archived.
class IntentResponse : public virtual Object, public Coding {
public:
    IntentResponse() = default;
    explicit IntentResponse(KeyedUnarchiver& coder) : parameters_(coder) {}

    IntentParameters& parameters() { return parameters_; }
    const IntentParameters& parameters() const { return parameters_; }
    const std::shared_ptr<UserActivity>& userActivity() const { return userActivity_; }
    void setUserActivity(std::shared_ptr<UserActivity> activity) { userActivity_ = std::move(activity); }

    void encodeWithCoder(KeyedArchiver& coder) const override { parameters_.encode(coder); }

private:
    IntentParameters parameters_;
    std::shared_ptr<UserActivity> userActivity_;
};

}  // namespace pf
