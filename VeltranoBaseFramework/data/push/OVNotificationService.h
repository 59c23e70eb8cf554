#pragma once

#include <memory>
#include <mutex>

#include "VeltranoBaseFramework/data/protocols/OVNotificationServiceDelegate.h"
#include "VeltranoBaseFramework/data/push/OVNotificationToken.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace vbase {

// Registers the device's push token with the push server: one form POST to
// "<NotificationServer><NotificationPath>setNotificationToken.php", whose XML answer reaches
// the delegate on the main queue. Transfer errors and answers other than 200 end silently.
// Make it with std::make_shared: a registration keeps its service until it has been reported.
class OVNotificationService : public pf::Object, public std::enable_shared_from_this<OVNotificationService> {
public:
    static constexpr const char* kServerKey = "NotificationServer";
    static constexpr const char* kPathKey = "NotificationPath";
    static constexpr const char* kScriptName = "setNotificationToken.php";
    static constexpr const char* kGenericFailureMessage = "Data download failed. Please check your internet connection";

    OVNotificationService() = default;

    pf::Dictionary serverConfig() const;
    void setServerConfig(pf::Dictionary config);
    std::shared_ptr<OVNotificationServiceDelegate> delegate() const;
    void setDelegate(std::weak_ptr<OVNotificationServiceDelegate> delegate);

    // Returns at once; callable from any thread. The form values are percent-encoded.
    void registerNotificationToken(const OVNotificationToken& token);

    // On the main queue: success when the result's "status" is non-zero, else a failure with the
    // server's "message", the error's description (unless it is 256 or -1009), or the generic
    // text of the framework's string table. Nothing happens without a context.
    static void handleResult(pf::Dictionary result, pf::Error error,
                             std::weak_ptr<OVNotificationServiceDelegate> delegate,
                             std::shared_ptr<const pf::Object> context);

    // "appIdent=…&type=…&lang=…&deviceToken=…&region=…"
    static std::string formBody(const OVNotificationToken& token);

private:
    mutable std::mutex mutex_;
    pf::Dictionary serverConfig_;
    std::weak_ptr<OVNotificationServiceDelegate> delegate_;
};

}  // namespace vbase
