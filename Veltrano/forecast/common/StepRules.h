#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace pf::ui {
class View;
}
namespace vbase {
class Hour;
class OVAlertDescriptor;
class OVTimeRange;
class WSHour;
}  // namespace vbase

namespace app {

// Warnings grouped by their type, each group in list order: what the warning detail lists.
using AlertGroups = std::map<std::int64_t, std::vector<std::shared_ptr<vbase::OVAlertDescriptor>>>;

// The rules the day screen, the hourly list and the hour detail share for one forecast step
// (which ends at its `date` and lasts `interval` seconds).
class StepRules {
public:
    StepRules() = delete;

    // The step's span; none without a date.
    static std::optional<vbase::OVTimeRange> rangeOf(const vbase::Hour& step);
    static std::optional<pf::Date> startOf(const vbase::Hour& step);
    static std::optional<pf::Date> middleOf(const vbase::Hour& step);
    // Day look: the middle strictly between sunrise and sunset when both are known, otherwise
    // daylight unless the sun stays down ("nosun").
    static bool isDaylight(const vbase::Hour& step, const std::optional<pf::Date>& sunrise,
                           const std::optional<pf::Date>& sunset, const std::optional<std::string>& reason);
    // The steps that belong to the range: those ending after its start (the store's answer also
    // holds the step that ends as the range begins, the previous day's last).
    static std::vector<std::shared_ptr<vbase::WSHour>> within(std::vector<std::shared_ptr<vbase::WSHour>> steps,
                                                              const vbase::OVTimeRange& range);
    // The warnings that overlap the step.
    static pf::Array warningsFor(const vbase::Hour& step, const pf::Array& alerts);
    // The largest severity among them, from 0.
    static std::int64_t highestSeverity(const pf::Array& alerts);
    // The warning icon of a row (a button or an image view): hidden without a warning that overlaps
    // the step, else "ic_warn-lev" and the highest severity among those that do.
    static void showWarningIcon(pf::ui::View& icon, const vbase::Hour& step, const pf::Array& alerts);
    // The warnings by type, each given the warning service's text source.
    static AlertGroups groupedByType(const pf::Array& alerts);
};

}  // namespace app
