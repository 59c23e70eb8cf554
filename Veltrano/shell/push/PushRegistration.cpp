/*
 * Passes the device token on to two services. The topic messaging service gets it at once,
 * together with the topic subscriptions; the notification server gets it only after the
 * notification settings have been fetched and show that something is allowed. The stored
 * hexadecimal token follows that permission: it is written when registering and removed when
 * nothing is allowed, which didRegisterUserNotificationSettings can also bring about.
 */
#include "Veltrano/shell/push/PushRegistration.h"

#include "VeltranoBaseFramework/data/push/OVNotificationService.h"
#include "VeltranoBaseFramework/data/push/OVNotificationToken.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/NotificationSettings.h"
#include "platform/services/TopicMessaging.h"
#include "platform/services/UserNotificationCenter.h"

namespace app {

namespace {

// Authorization alone is not enough: with alert, sound and badge all switched off the answer is
// still false.
bool allowsAnyType(const pf::NotificationSettings& settings) {
    using Setting = pf::NotificationSettings::Setting;
    if (settings.authorizationStatus != pf::NotificationSettings::AuthorizationStatus::Authorized) return false;
    return settings.alertSetting == Setting::Enabled || settings.soundSetting == Setting::Enabled ||
           settings.badgeSetting == Setting::Enabled;
}

std::string firstLocalization() {
    std::string language = pf::Environment::current().preferredLocalization();
    return language.empty() ? "en" : language;
}

}  // namespace

std::string PushRegistration::hexToken(const pf::Data& token) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(token.size() * 2);
    for (auto byte : token) {
        // The high four bits come first, so the byte 0x3F becomes "3F" and 0x0A becomes "0A" with
        // its leading zero. The masks keep the index within the sixteen digits even for a signed
        // byte type.
        text.push_back(kDigits[(static_cast<unsigned>(byte) >> 4) & 0xF]);
        text.push_back(kDigits[static_cast<unsigned>(byte) & 0xF]);
    }
    return text;
}

// For "de_DE" the result is news, news_de_DE, news_ios_de_DE, news_vt_de_DE and news_ios_vt_de_DE.
std::vector<std::string> PushRegistration::topics(const std::string& locale) {
    return {"news", pf::format("news_%@", locale), pf::format("news_ios_%@", locale),
            pf::format("news_%@_%@", kProductCode, locale), pf::format("news_ios_%@_%@", kProductCode, locale)};
}

void PushRegistration::didRegisterForRemoteNotificationsWithDeviceToken(const pf::Data& token,
                                                                        const std::string& server,
                                                                        ServiceHandler registered) {
    auto& messaging = pf::TopicMessaging::messaging();
    messaging.setDeviceToken(token);
    // The topics are subscribed whatever the notification settings say; those affect only the
    // server registration below.
    for (const auto& topic : topics(pf::Environment::current().localeIdentifier())) messaging.subscribeToTopic(topic);

    // Token, server and handler are captured by value, because the settings may arrive after this
    // function has returned.
    pf::UserNotificationCenter::current().getNotificationSettings([token, server, registered](
                                                                      pf::NotificationSettings settings) {
        pf::DispatchQueue::main().async([token, server, registered, settings] {
            auto& defaults = pf::UserDefaults::standardUserDefaults();
            if (!allowsAnyType(settings)) {
                // Drops a token stored by an earlier registration. The return also means that
                // `registered` is not called when nothing is allowed.
                defaults.removeObjectForKey(kDeviceTokenKey);
                return;
            }
            vbase::OVNotificationToken record;
            record.deviceToken = hexToken(token);
            record.lang = firstLocalization();
            record.region = pf::Environment::current().localeIdentifier();
            record.type = kTokenType;
            record.appIdent = pf::Environment::current().mainBundleIdentifier();
            // Stored before the server is contacted, so its presence shows that a registration was
            // started, not that it succeeded.
            defaults.setObject(pf::Value(record.deviceToken), kDeviceTokenKey);
            auto service = std::make_shared<vbase::OVNotificationService>();
            service->setServerConfig({{vbase::OVNotificationService::kServerKey, pf::Value(server)},
                                      {vbase::OVNotificationService::kPathKey, pf::Value(kNotificationPath)}});
            service->registerNotificationToken(record);
            // An empty handler is allowed. One that wants the service to live on must keep the
            // pointer, as this closure's own hold ends here.
            if (registered) registered(service);
        });
    });
}

void PushRegistration::didRegisterUserNotificationSettings(const pf::Dictionary& settings) {
    const pf::Value* types = pf::find(settings, "types");
    // Only a nonzero number under "types" keeps the token; a missing entry, or one without an
    // integer value, counts as zero.
    if (types && types->integerValue().value_or(0) != 0) return;
    pf::UserDefaults::standardUserDefaults().removeObjectForKey(kDeviceTokenKey);
}

}  // namespace app
