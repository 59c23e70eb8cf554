/*
 * Turns a forecast day's stored values into display texts and a weekend flag, each worked out on
 * first read and then kept. The text getters hand a small formatter to `cached`, which runs it
 * only while the kept string is empty and then starts following the settings. resetCache empties
 * everything at once, so the next read formats anew.
 */
#include "VeltranoBaseFramework/data/records/WSDay.h"

#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/TimeZone.h"

namespace vbase {
namespace {

namespace K = WeatherKeys;

// Weekdays count from 1 for Sunday to 7 for Saturday, so the weekend is the two ends of the range.
constexpr int kSunday = 1;
constexpr int kSaturday = 7;

// No date counts as no weekend. An instant of Friday 23:30 UTC gives 6 and so false, even where
// local clocks already show Saturday.
bool isWeekendInUTC(std::optional<pf::Date> date) {
    if (!date) return false;
    pf::Calendar calendar(pf::TimeZone::utc());
    const std::optional<int> weekday = calendar.components(*date).weekday;
    return weekday == kSunday || weekday == kSaturday;
}

}  // namespace

const std::string& WSDay::formattedTx() const {
    return cached(formattedTx_, [this] { return temperatureText(K::tx); });
}

const std::string& WSDay::formattedTn() const {
    return cached(formattedTn_, [this] { return temperatureText(K::tn); });
}

const std::string& WSDay::formattedPrrr() const {
    return cached(formattedPrrr_, [this] { return percentText(K::prrr); });
}

const std::string& WSDay::formattedRrr() const {
    return cached(formattedRrr_, [this] { return precipitationText(K::rrr); });
}

const std::string& WSDay::formattedSun() const {
    return cached(formattedSun_, [this] {
        const std::optional<Number> hours = sun();
        // A missing value gives "-" rather than an empty string, because `cached` takes empty as
        // "not yet formatted" and would compute it at each read.
        return hours ? MeteoMapping::formattedHoursString(*hours, localized("h")) : std::string("-");
    });
}

const std::string& WSDay::formattedSimpleWindSpeed() const {
    return cached(formattedSimpleWindSpeed_, [this] { return windSpeedText(K::ff, true); });
}

const std::string& WSDay::formattedSimpleWindMaxSpeed() const {
    return cached(formattedSimpleWindMaxSpeed_, [this] { return windSpeedText(K::ffg, true); });
}

std::string WSDay::formattedSunAccessible() const { return sunAccessibleText("hours"); }

// A bool has no empty state, so `weekendSet_` records whether the answer is known.
bool WSDay::isWeekend() const {
    if (weekendSet_) return isWeekend_;
    isWeekend_ = isWeekendInUTC(date());
    weekendSet_ = true;
    return isWeekend_;
}

void WSDay::resetCache() {
    formattedTx_.clear();
    formattedTn_.clear();
    formattedPrrr_.clear();
    formattedRrr_.clear();
    formattedSun_.clear();
    formattedSimpleWindSpeed_.clear();
    formattedSimpleWindMaxSpeed_.clear();
    // `isWeekend_` may keep its old value, as it is read only while this flag is true.
    weekendSet_ = false;
}

pf::Dictionary WSDay::asDict() const {
    return dictionaryOf({K::date, K::insertDtg, K::dd, K::dd_n, K::ff, K::ff_n, K::ffg, K::ffg_n, K::n, K::n_n, K::ww,
                         K::ww_n, K::prrr, K::prrr_n, K::rrr, K::rrr_n, K::symbol, K::symbol_n, K::tn, K::tx,
                         K::uid});
}

}  // namespace vbase
