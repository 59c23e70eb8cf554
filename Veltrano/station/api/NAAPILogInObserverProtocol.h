#pragma once

#include "platform/foundation/Notification.h"

namespace app {

// An observer of the station client's three sign-in notices.
class NAAPILogInObserverProtocol {
public:
    virtual ~NAAPILogInObserverProtocol() = default;
    virtual void apiDidLogInSuccess(const pf::Notification& notification) = 0;
    virtual void apiDidLogInFailure(const pf::Notification& notification) = 0;
    virtual void userNeedToLogIn(const pf::Notification& notification) = 0;
};

}  // namespace app
