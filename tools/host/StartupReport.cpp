/*
 * Runs the service calls of one application start and then reads back what the shared services
 * hold. The class keeps no state of its own: launchAnalytics and registerForPushes write into the
 * shared sink and messaging service, and printEvents and printTopics read from those same objects.
 * The calls must therefore come before the printing, or the lists would miss this start's events
 * and topics.
 */
#include "tools/host/StartupReport.h"

#include <iostream>

#include "Veltrano/shell/analytics/AnalyticsEvents.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/analytics/RunMode.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Locale.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/TopicMessaging.h"
#include "tools/host/HostTexts.h"
#include "tools/host/MainLoopWait.h"

namespace host {

// For the identifier "de_DE" the names are news, news_de_DE, news_ios_de_DE, news_vt_de_DE and
// news_ios_vt_de_DE; the first does not depend on the locale.
std::vector<std::string> StartupReport::topicsFor(const std::string& identifier) {
    return {"news", pf::format("news_%@", identifier), pf::format("news_ios_%@", identifier),
            pf::format("news_%@_%@", kProductCode, identifier), pf::format("news_ios_%@_%@", kProductCode, identifier)};
}

bool StartupReport::print(std::ostream& out) const {
    out << "\n" << HostTexts::text("Start-up services") << "\n";
    launchAnalytics();
    // Kept until the end, so that a refusal or a timeout still lets the events and topics be
    // printed before it is returned.
    const bool registered = registerForPushes();
    printEvents(out);
    printTopics(out);
    return registered;
}

// Configured in either case; the run mode and category/action events only while the gate is open,
// the page events always. The weather page is the first screen a start-up shows.
void StartupReport::launchAnalytics() const {
    auto& sink = pf::AnalyticsSink::shared();
    if (!sink.isConfigured()) sink.configure();
    const bool open = app::AnalyticsGate::isOpen();
    if (open) app::RunMode::set(app::RunMode::kLaunched);
    sink.logEvent(app::analytics::HomeTabPageView);
    sink.logEvent(app::analytics::HomeTabTap);
    if (open) app::AnalyticsWrapper::sendEventWithCategory(app::analytics::CategoryMenu, "Open weather");
}

bool StartupReport::registerForPushes() const {
    auto& messaging = pf::TopicMessaging::messaging();
    const std::string token = kDeviceTokenText;
    messaging.setDeviceToken(pf::Data(token.begin(), token.end()));
    const auto topics = topicsFor(pf::Locale::current().identifier());
    std::size_t answered = 0;
    bool refused = false;
    for (const auto& topic : topics) {
        // A refusal counts as an answer too, so it ends the wait below just as a success does and
        // is told apart only by the flag. The topic is copied into the callback because the
        // message needs the name after the loop has moved on.
        messaging.subscribeToTopic(topic, [&, topic](pf::Error error) {
            ++answered;
            if (!error) return;
            refused = true;
            std::cerr << "host: the topic " << topic << " was refused: " << error.localizedDescription() << "\n";
        });
    }
    if (!MainLoopWait::until([&] { return answered == topics.size(); }, 10, "the topic messaging service")) return false;
    return !refused;
}

void StartupReport::printEvents(std::ostream& out) const {
    const auto runMode = pf::CrashReporter::shared().customValue(app::RunMode::OVRunmodeMode);
    out << "  " << HostTexts::format("run mode: %@", runMode.value_or("(not set)")) << "\n";
    for (const auto& event : pf::AnalyticsSink::shared().events()) {
        out << "  " << HostTexts::format("event: %@", event.name);
        if (!event.parameters.empty()) out << " " << pf::Value(event.parameters).description();
        out << "\n";
    }
}

void StartupReport::printTopics(std::ostream& out) const {
    for (const auto& topic : pf::TopicMessaging::messaging().subscriptions())
        out << "  " << HostTexts::format("topic: %@", topic) << "\n";
}

}  // namespace host
