/*
 * Posts a push token as a form to the configured server and turns the answer into one delegate
 * call. The configuration and the delegate share one mutex and are handed out as a copy and a
 * strong pointer, so the lock is held neither during the transfer nor during the delegate's call.
 * setServerConfig has to come before registerNotificationToken, which otherwise only writes a log
 * line. The session's handler parses the body and passes it to handleResult, which moves to the
 * main queue and there chooses between success and failure.
 */
#include "VeltranoBaseFramework/data/push/OVNotificationService.h"

#include <string>

#include "VeltranoBaseFramework/data/push/NotificationServiceResponseParser.h"
#include "VeltranoBaseFramework/data/extensions/URLEncode.h"
#include "VeltranoBaseFramework/data/extensions/VeltranoBase.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLSession.h"

namespace vbase {

namespace {

constexpr int kAnswerOK = 200;
// Failures whose own description says nothing to the user; the generic text says more.
constexpr std::int64_t kUnhelpfulErrorCode = 256;
constexpr std::int64_t kNotConnectedErrorCode = -1009;

// The first source that applies wins. A "message" that is present but not a text falls through to
// the next one, while an empty text is returned as it is.
std::string failureMessage(const pf::Dictionary& result, const pf::Error& error) {
    if (const pf::Value* message = pf::find(result, "message")) {
        if (const std::string* text = message->string()) return *text;
    }
    if (error && error.code() != kUnhelpfulErrorCode && error.code() != kNotConnectedErrorCode) {
        return error.localizedDescription();
    }
    return pf::Bundle::forDeliverable(VeltranoBase::kDeliverable)
        .localizedString(OVNotificationService::kGenericFailureMessage);
}

// A missing "status", or one that gives no number, counts as failure just as 0 does; 1 is a
// success.
bool succeeded(const pf::Dictionary& result) {
    const pf::Value* status = pf::find(result, "status");
    const auto number = status ? status->numberValue() : std::nullopt;
    return number && *number != 0;
}

}  // namespace

pf::Dictionary OVNotificationService::serverConfig() const {
    const std::lock_guard lock(mutex_);
    return serverConfig_;
}

void OVNotificationService::setServerConfig(pf::Dictionary config) {
    const std::lock_guard lock(mutex_);
    serverConfig_ = std::move(config);
}

// Null when no delegate was set or it has since been destroyed; otherwise the caller's pointer
// keeps it alive for as long as it is held.
std::shared_ptr<OVNotificationServiceDelegate> OVNotificationService::delegate() const {
    const std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void OVNotificationService::setDelegate(std::weak_ptr<OVNotificationServiceDelegate> delegate) {
    const std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

// Encoding keeps a "&" or "=" inside a value from being read as the start of another field. The
// names are fixed texts and go out as they are.
std::string OVNotificationService::formBody(const OVNotificationToken& token) {
    return "appIdent=" + urlencode(token.appIdent) + "&type=" + urlencode(token.type) +
           "&lang=" + urlencode(token.lang) + "&deviceToken=" + urlencode(token.deviceToken) +
           "&region=" + urlencode(token.region);
}

void OVNotificationService::registerNotificationToken(const OVNotificationToken& token) {
    // `server` and `path` point into this local copy, so it must live until the URL is built; a
    // setServerConfig on another thread does not disturb them.
    const pf::Value config(serverConfig());
    const std::string* server = config[kServerKey].string();
    const std::string* path = config[kPathKey].string();
    if (!server || !path) {
        pf::Log::write("No push server configured; the token is not registered");
        return;
    }
    // The parts are joined without a separator, so the path has to bring its own slashes: "S" and
    // "/p/" give "S/p/setNotificationToken.php".
    pf::URLRequest request(*server + *path + kScriptName);
    request.setHTTPMethod("POST");
    request.setHTTPBody(formBody(token));
    // The handler's copy keeps the service alive until the answer arrives. shared_from_this throws
    // std::bad_weak_ptr when no shared_ptr owns the service.
    auto self = shared_from_this();
    pf::URLSession::shared()
        .dataTaskWithRequest(request,
                             [self](pf::Data data, std::optional<pf::HTTPURLResponse> response, pf::Error error) {
                                 if (!response) {
                                     pf::Log::write("Push registration failed: " + error.description());
                                     return;
                                 }
                                 // Only a 200 body is parsed; even a 201 is logged and dropped.
                                 if (response->statusCode() != kAnswerOK) {
                                     pf::Log::write("Push registration answered status " +
                                                    std::to_string(response->statusCode()));
                                     return;
                                 }
                                 // The delegate is looked up when the answer arrives, so one set
                                 // after the request was sent is the one told.
                                 handleResult(NotificationServiceResponseParser::parserWithData(data), {},
                                              self->delegate(), self);
                             })
        ->resume();
}

void OVNotificationService::handleResult(pf::Dictionary result, pf::Error error,
                                         std::weak_ptr<OVNotificationServiceDelegate> delegate,
                                         std::shared_ptr<const pf::Object> context) {
    // The delegate's messages name their sender; without one there is nobody to name.
    if (!context) {
        pf::Log::write("Push registration outcome without a sender is dropped");
        return;
    }
    // The block owns the context, because the delegate receives it by reference, but holds the
    // delegate only weakly.
    pf::DispatchQueue::main().async([result = std::move(result), error = std::move(error),
                                     delegate = std::move(delegate), context = std::move(context)] {
        // Locked only once the block runs: a delegate that has gone by then is skipped, and one
        // still there survives its call.
        const auto target = delegate.lock();
        if (!target) return;
        if (succeeded(result)) return target->wasSuccessfulWithResult(*context, result);
        target->failedWithMessage(*context, failureMessage(result, error));
    });
}

}  // namespace vbase
