/*
 * Fetches the warnings for one location and prints a line for each, with its name, level and time
 * span. print gets the list, waits for the warn-type texts and links each warning to them before
 * printWarning asks for its titles; span adds the times in the location's own zone.
 */
#include "tools/host/WarningReport.h"

#include <iostream>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "tools/host/HostTexts.h"
#include "tools/host/LocalTime.h"
#include "tools/host/MainLoopWait.h"

namespace host {
namespace {

// A missing number prints as a dash, so it is not mistaken for a level or type 0.
std::string numberText(const std::optional<vbase::Number>& number) {
    return number ? std::to_string(number->integerValue()) : "-";
}

}  // namespace

WarningReport::WarningReport(std::shared_ptr<vbase::LocationResult> location) : location_(std::move(location)) {
    // The location is dereferenced here, so it must not be null.
    LocalTime::configure(timeFormat_, "EEE d MMM HH:mm", LocalTime::zoneOf(*location_));
}

bool WarningReport::print(std::ostream& out) {
    vbase::OVAlertService& service = vbase::OVAlertService::sharedManager();
    const std::optional<pf::Array> warnings = service.getAlertsForLocation(location_);
    // No list means the feed failed and gives false; an empty list is a valid answer, printed as
    // such, and gives true.
    if (!warnings) {
        std::cerr << "host: the warning feed could not be read\n";
        return false;
    }
    out << "\n" << HostTexts::text("Warnings") << "\n";
    if (warnings->empty()) {
        out << "  " << HostTexts::text("no warnings") << "\n";
        return true;
    }
    // The texts come with the warn types; on the first run they are still on their way.
    const auto texts = service.infoProxy();
    // The result is not checked: if the limit passes, the warnings are still printed with whatever
    // texts there are.
    MainLoopWait::until([&] { return !texts->downloadInProgress(); }, kTextsLimitSeconds, "the warn-type feed");
    for (const pf::Value& entry : *warnings) {
        const auto warning = entry.objectAs<vbase::OVAlertDescriptor>();
        if (!warning) continue;
        // Has to be set before printWarning, which reads the titles that draw on these texts.
        warning->setDelegate(texts);
        printWarning(out, *warning);
    }
    return true;
}

// The extended title names type and level in the device's language ("Wind gusts, level 2
// (moderate)"); without warn-type texts the numbers stand in.
void WarningReport::printWarning(std::ostream& out, vbase::OVAlertDescriptor& warning) const {
    const std::optional<std::string> title = warning.title();
    const std::optional<std::string>& extended = warning.extendedTitle();
    out << "  ";
    if (extended && !extended->empty()) {
        out << *extended;
    } else if (title && !title->empty()) {
        out << HostTexts::format("%@, level %@", *title, numberText(warning.severity()));
    } else {
        out << HostTexts::format("warning of type %@, level %@", numberText(warning.type()), numberText(warning.severity()));
    }
    out << "  " << span(warning) << "\n";
}

std::string WarningReport::span(const vbase::OVAlertDescriptor& warning) const {
    const auto& start = warning.startDTG();
    const auto& end = warning.endDTG();
    // With neither time the text is empty; with one, the line says "from" or "until", so an open
    // end is not taken for a moment.
    if (!start && !end) return "";
    if (!end) return HostTexts::format("from %@", timeFormat_.stringFromDate(*start));
    if (!start) return HostTexts::format("until %@", timeFormat_.stringFromDate(*end));
    return timeFormat_.stringFromDate(*start) + " – " + timeFormat_.stringFromDate(*end);
}

}  // namespace host
