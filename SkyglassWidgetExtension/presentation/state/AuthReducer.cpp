/*
 * Runs the token feature: a request starts a network call, and its outcome comes back on the main
 * queue as an authResponse action. A good answer stores the token, while a failed one may send
 * another authRequest. The attempts count links the two halves, rising with each request and
 * returning to zero only on success.
 */
#include "SkyglassWidgetExtension/presentation/state/AuthReducer.h"

namespace widget {

namespace {

// Names the one running token request; private, so no other request kind matches it.
struct RequestId {};

// Compared after counting: failures at attempts 1 and 2 each send another request, and the one at
// 3 stops. A later outside request makes it 4, so it gets a single try.
constexpr std::int64_t kLastRepeatedAttempt = 2;

using AuthEffect = AuthReducer::EffectType;

AuthEffect request(AuthState& state, const AuthEnvironment& env, const pf::EffectContext& context) {
    state.attempts += 1;
    // Set before the call starts and cleared by respond on success and failure alike.
    state.authRequestInFlight = Identifier::client();
    return env.networkClient.token(Identifier::client())
        .receiveOn(env.mainQueue)
        .catchToResult()
        .map([](AuthAction::Response result) { return AuthAction::authResponse(std::move(result)); })
        .cancellable(context.cancellations, pf::CancelID::of<RequestId>(), true);
}

AuthEffect respond(AuthState& state, const AuthAction::Response& response) {
    state.authRequestInFlight.reset();
    if (const std::string* token = response.value()) {
        state.token = *token;
        state.attempts = 0;
        return AuthEffect::none();
    }
    if (state.attempts <= kLastRepeatedAttempt) return AuthEffect::just(AuthAction::authRequest());
    return AuthEffect::none();
}

}  // namespace

const std::string& AuthState::invalidToken() {
    static const std::string sentinel = "<INVALID-TOKEN>";
    return sentinel;
}

const AuthReducer& authReducer() {
    static const AuthReducer reducer([](AuthState& state, const AuthAction& action, const AuthEnvironment& env,
                                        const pf::EffectContext& context) {
        if (action.isAuthRequest()) return request(state, env, context);
        return respond(state, *action.response());
    });
    return reducer;
}

}  // namespace widget
