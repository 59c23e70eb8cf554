#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace host {

// The services' side of one start-up: the one analytics configuration, the run mode, the events
// the first screen sends when it appears, and the device token handed to the topic messaging
// service with the five news topics of the current locale subscribed in their order. Prints the
// events and topics the sandbox's services recorded.
class StartupReport {
public:
    // The product code in the topic names.
    static constexpr const char* kProductCode = "vt";
    // The token the sandbox's push registration hands over.
    static constexpr const char* kDeviceTokenText = "demo-device-token";

    // The topics, in subscription order, for the locale `identifier`.
    static std::vector<std::string> topicsFor(const std::string& identifier);

    // False, with the reason on standard error, when a topic was refused.
    bool print(std::ostream& out) const;

private:
    void launchAnalytics() const;
    bool registerForPushes() const;
    void printEvents(std::ostream& out) const;
    void printTopics(std::ostream& out) const;
};

}  // namespace host
