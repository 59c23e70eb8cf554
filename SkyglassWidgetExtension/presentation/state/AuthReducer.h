#pragma once

#include "SkyglassWidgetExtension/data/network/NetworkClient.h"
#include "SkyglassWidgetExtension/presentation/state/AuthAction.h"
#include "SkyglassWidgetExtension/presentation/state/AuthState.h"
#include "platform/reactive/AnyScheduler.h"
#include "platform/reactive/Reducer.h"

namespace widget {

struct AuthEnvironment {
    NetworkClient networkClient;
    pf::AnyScheduler mainQueue;
};

using AuthReducer = pf::Reducer<AuthState, AuthAction, AuthEnvironment>;

// Fetches a token on request and repeats a failed request while fewer than three have been made
// since the last good answer.
const AuthReducer& authReducer();

}  // namespace widget
