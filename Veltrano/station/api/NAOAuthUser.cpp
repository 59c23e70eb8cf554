/*
 * Runs a sign-in as a small state machine. authentificateWithId keeps the e-mail and password,
 * sets the retry counts and lets initializeState pick the start; processStateMachineWithDelegate
 * then ends the sign-in at once or sends a grant. The grant's answer comes back through onSuccess
 * or onFailure to the handlers, which keep the credential, send another grant or give up. An
 * outcome the delegate hears of passes through succeed or fail. state_ records only how the
 * sign-in began; later grants do not change it.
 */
#include "Veltrano/station/api/NAOAuthUser.h"

#include "Veltrano/station/api/NAErrorCode.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace app {

std::string NAOAuthUser::serviceProviderIdentifier() {
    // The first lookup is kept, even an empty result, so the resource is read once and the log
    // line is written once for each object.
    if (identifier_) return *identifier_;
    const auto file = pf::Bundle::forDeliverable("Veltrano").pathForResource(kKeychainResource, "plist");
    const auto resource = file ? pf::PropertyList::readFile(*file) : std::nullopt;
    identifier_ = resource ? (*resource)[kKeychainIdentifierKey].stringValue().value_or("") : std::string();
    if (identifier_->empty()) pf::Log::write("No keychain identifier in the \"Keychain\" resource: the station credential is not kept");
    return *identifier_;
}

void NAOAuthUser::authentificateWithDelegate(std::weak_ptr<NAOAuthLoginDelegate> delegate) {
    authentificateWithId(std::nullopt, std::nullopt, std::move(delegate));
}

void NAOAuthUser::authentificateWithId(std::optional<std::string> email, std::optional<std::string> password,
                                       std::weak_ptr<NAOAuthLoginDelegate> delegate) {
    userId_ = std::move(email);
    userSecret_ = std::move(password);
    // Both counts must be set before the first grant goes out, as the failure handler spends them.
    // They start at 1 for each sign-in, whatever the last one used up.
    refreshRetries_ = 1;
    passwordRetries_ = 1;
    initializeState();
    processStateMachineWithDelegate(std::move(delegate));
}

void NAOAuthUser::initializeState() {
    // A full pair of e-mail and password wins over a held credential, even a valid one. With
    // either missing, the held credential decides: an expired access token with a refresh token
    // beside it leads to the refresh grant.
    if (userId_ && userSecret_) {
        state_ = kStatePasswordGrant;
        return;
    }
    const auto held = credential();
    if (held && !held->accessToken().empty() && !held->isExpired()) {
        state_ = kStateValid;
    } else if (held && !held->refreshToken().empty()) {
        state_ = kStateRefreshGrant;
    } else {
        state_ = kStateNoCredential;
    }
}

void NAOAuthUser::processStateMachineWithDelegate(std::weak_ptr<NAOAuthLoginDelegate> delegate) {
    switch (state_) {
    case kStatePasswordGrant: return requestRefreshTokenWithDelegate(std::move(delegate));
    case kStateRefreshGrant: return requestAccessTokenWithDelegate(std::move(delegate));
    case kStateValid: return succeed(*credential(), delegate);
    default: return fail(NtmoAPIErrorCodeUserNeedToLogIn, delegate);
    }
}

pf::OAuth2Client::Success NAOAuthUser::onSuccess(const Delegate& delegate) {
    std::weak_ptr<NAOAuthUser> weak = weak_from_this();
    // The generation is copied when the grant is sent. If a sign-out raises generation_ from 4 to
    // 5 meanwhile, the answer carrying 4 is dropped and the delegate is not called. The weak
    // pointer lets the object go while a request is still running.
    return [weak, delegate, sent = generation_](const pf::OAuth2Credential& credential) {
        auto self = weak.lock();
        if (self && self->generation_ == sent) self->handleSuccessResponse(credential, delegate);
    };
}

pf::OAuth2Client::Failure NAOAuthUser::onFailure(const Delegate& delegate) {
    std::weak_ptr<NAOAuthUser> weak = weak_from_this();
    return [weak, delegate, sent = generation_](const pf::Error& error) {
        auto self = weak.lock();
        if (self && self->generation_ == sent) self->handleFailureResponse(error, delegate);
    };
}

void NAOAuthUser::requestRefreshTokenWithDelegate(std::weak_ptr<NAOAuthLoginDelegate> delegate) {
    if (!StationSettings::current().isComplete() || !userId_ || !userSecret_)
        return fail(NtmoAPIErrorCodeUserNeedToLogIn, delegate);
    oauth().authenticateUsingOAuthWithURLString(kTokenPath, *userId_, *userSecret_, kScope, onSuccess(delegate),
                                                onFailure(delegate));
}

void NAOAuthUser::requestAccessTokenWithDelegate(std::weak_ptr<NAOAuthLoginDelegate> delegate) {
    const auto held = credential();
    if (!StationSettings::current().isComplete() || !held || held->refreshToken().empty())
        return fail(NtmoAPIErrorCodeUserNeedToLogIn, delegate);
    oauth().authenticateUsingOAuthWithURLString(kTokenPath, held->refreshToken(), onSuccess(delegate), onFailure(delegate));
}

void NAOAuthUser::handleSuccessResponse(const pf::OAuth2Credential& credential,
                                        std::weak_ptr<NAOAuthLoginDelegate> delegate) {
    setCredential(credential);
    // storeCredential writes the held credential, so setCredential has to come first.
    storeCredential();
    succeed(credential, delegate);
}

void NAOAuthUser::handleFailureResponse(const pf::Error& error, std::weak_ptr<NAOAuthLoginDelegate> delegate) {
    const int code = NAErrorCode::NAErrorCodeFromNSError(error);
    switch (code) {
    case NtmoAPIErrorCodeInvalidAccessToken:
    case NtmoAPIErrorCodeAccessTokenExpired: {
        const auto held = credential();
        // The count is tested, then lowered: the first refusal sees 1 and sends another refresh
        // grant, the second sees 0 and fails. Without a refresh token the count is not touched.
        if (held && !held->refreshToken().empty() && refreshRetries_-- > 0)
            return requestAccessTokenWithDelegate(std::move(delegate));
        return fail(code, delegate);
    }
    case NtmoAPIErrorCodeInvalidRefreshToken:
        // The refused token is dropped before the password grant, so a failure there does not
        // leave it held or stored.
        forgetCredential();
        // Without the e-mail and password of this sign-in there is nothing to try.
        if (!userId_ || !userSecret_) return fail(NtmoAPIErrorCodeUserNeedToLogIn, delegate);
        if (passwordRetries_-- > 0) return requestRefreshTokenWithDelegate(std::move(delegate));
        return fail(code, delegate);
    case NtmoAPIErrorCodeOauthInvalidGrant:
        forgetCredential();
        return fail(code, delegate);
    default: return fail(code, delegate);
    }
}

void NAOAuthUser::succeed(const pf::OAuth2Credential& credential, const Delegate& delegate) {
    // Cleared before the delegate is called, so that a new sign-in started from inside the
    // callback keeps its own e-mail and password.
    userId_.reset();
    userSecret_.reset();
    if (auto listener = delegate.lock()) listener->didSucceedLogInWithCredential(*this, credential);
}

void NAOAuthUser::fail(int code, const Delegate& delegate) {
    userId_.reset();
    userSecret_.reset();
    if (auto listener = delegate.lock()) listener->didFailedLogInWithError(*this, code);
}

}  // namespace app
