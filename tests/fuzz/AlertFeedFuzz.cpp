// Feeds arbitrary bytes to the warning feed reader, the warn-type feed reader and the push
// server's answer reader, and reads back what they made.
#include <cstddef>
#include <cstdint>

#include "VeltranoBaseFramework/data/push/NotificationServiceResponseParser.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertInfoParser.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertParser.h"

namespace {

// Adding up the sizes makes each warning build its description and its dictionary, so values the
// parser let through are used and not just stored. A result without a list counts as 0.
std::size_t touchAlerts(const pf::Dictionary& result) {
    std::size_t seen = 0;
    const pf::Value list = pf::Value(result)[vbase::OVAlertListKey];
    if (!list.array()) return seen;
    for (const pf::Value& element : *list.array()) {
        const auto alert = element.objectAs<vbase::OVAlertDescriptor>();
        seen += alert->description().size() + alert->asDict().size();
    }
    return seen;
}

// Works like touchAlerts, but through the dictionary form alone.
std::size_t touchWarnTypes(const pf::Dictionary& result) {
    std::size_t seen = 0;
    const pf::Value list = pf::Value(result)[vbase::kWarningList];
    for (const pf::Value& element : *list.array()) {
        seen += element.objectAs<vbase::OVWarnInfoDescriptor>()->asDict().size();
    }
    return seen;
}

}  // namespace

// The three readers get the same bytes independently of each other. No result is compared with an
// expected value; an input fails by crashing the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const pf::Data body(data, data + size);
    vbase::OVAlertParser alerts;
    alerts.parseData(body);
    // Being volatile, the sum has to be stored, which keeps the compiler from dropping the reads
    // behind it.
    volatile std::size_t seen = touchAlerts(alerts.result());
    seen = seen + touchWarnTypes(vbase::OVAlertInfoParser::parseAlertInfoData(body, "en", "en_US"));
    seen = seen + vbase::NotificationServiceResponseParser::parserWithData(body).size();
    return 0;
}
