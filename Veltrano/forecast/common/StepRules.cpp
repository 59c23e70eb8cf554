/*
 * Answers questions of time and warnings about a single forecast step. Times are worked out
 * backwards from the step's end, so start, middle and range all come back empty when the step has
 * no date. The warning side builds on that range: warningsFor picks the alerts overlapping the
 * step, highestSeverity ranks them, and showWarningIcon turns the result into a picture. No state
 * is kept here between calls, but groupedByType changes the alerts it is handed.
 */
#include "Veltrano/forecast/common/StepRules.h"

#include <string>

#include "Veltrano/shell/interface/ForecastImages.h"
#include "VeltranoBaseFramework/data/records/Hour.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"

namespace app {

std::optional<vbase::OVTimeRange> StepRules::rangeOf(const vbase::Hour& step) {
    const auto end = step.date();
    const auto start = startOf(step);
    if (!end || !start) return std::nullopt;
    return vbase::OVTimeRange(*start, *end);
}

std::optional<pf::Date> StepRules::startOf(const vbase::Hour& step) {
    const auto end = step.date();
    if (!end) return std::nullopt;
    // A missing interval counts as 0 seconds, which makes the start equal the end. A step dated
    // 12:00 with an interval of 3600 starts at 11:00.
    const double interval = step.interval() ? step.interval()->doubleValue() : 0;
    return end->dateByAddingTimeInterval(-interval);
}

std::optional<pf::Date> StepRules::middleOf(const vbase::Hour& step) {
    const auto end = step.date();
    if (!end) return std::nullopt;
    const double interval = step.interval() ? step.interval()->doubleValue() : 0;
    return end->dateByAddingTimeInterval(-interval / 2);
}

bool StepRules::isDaylight(const vbase::Hour& step, const std::optional<pf::Date>& sunrise,
                           const std::optional<pf::Date>& sunset, const std::optional<std::string>& reason) {
    if (sunrise && sunset) {
        const auto middle = middleOf(step);
        // A step without a date has no middle and gets the night look here.
        return middle && *middle > *sunrise && *middle < *sunset;
    }
    // An empty reason is unequal to the text, so having no reason at all also means daylight.
    return reason != "nosun";
}

std::vector<std::shared_ptr<vbase::WSHour>> StepRules::within(std::vector<std::shared_ptr<vbase::WSHour>> steps,
                                                               const vbase::OVTimeRange& range) {
    const auto start = range.startDtg();
    if (!start) return steps;
    // Null and undated steps go too, but only when the range has a start; without one the list is
    // returned unfiltered above.
    std::erase_if(steps, [&start](const std::shared_ptr<vbase::WSHour>& step) {
        return !step || !step->date() || *step->date() <= *start;
    });
    return steps;
}

pf::Array StepRules::warningsFor(const vbase::Hour& step, const pf::Array& alerts) {
    const auto range = rangeOf(step);
    if (!range || alerts.empty()) return {};
    return vbase::OVAlertService::alertsForRange(*range, alerts);
}

std::int64_t StepRules::highestSeverity(const pf::Array& alerts) {
    // Alerts without a severity, or with a negative one, leave the level at 0, and showWarningIcon
    // then asks for "ic_warn-lev0".
    std::int64_t level = 0;
    for (const auto& entry : alerts) {
        const auto alert = entry.objectAs<vbase::OVAlertDescriptor>();
        if (alert && alert->severity() && alert->severity()->integerValue() > level) level = alert->severity()->integerValue();
    }
    return level;
}

AlertGroups StepRules::groupedByType(const pf::Array& alerts) {
    AlertGroups groups;
    const auto proxy = vbase::OVAlertService::sharedManager().infoProxy();
    for (const auto& entry : alerts) {
        const auto alert = entry.objectAs<vbase::OVAlertDescriptor>();
        if (!alert) continue;
        alert->setDelegate(proxy);
        // Alerts without a type share group 0 with those whose type really is 0.
        groups[alert->type() ? alert->type()->integerValue() : 0].push_back(alert);
    }
    return groups;
}

void StepRules::showWarningIcon(pf::ui::View& icon, const vbase::Hour& step, const pf::Array& alerts) {
    const pf::Array warnings = warningsFor(step, alerts);
    icon.setHidden(warnings.empty());
    if (warnings.empty()) return;
    const auto image = ForecastImages::named("ic_warn-lev" + std::to_string(highestSeverity(warnings)));
    // Any other kind of view only has its visibility changed.
    if (auto* button = dynamic_cast<pf::ui::Button*>(&icon)) button->setImage(image);
    else if (auto* picture = dynamic_cast<pf::ui::ImageView*>(&icon)) picture->setImage(image);
}

}  // namespace app
