/*
 * Translates observations between their dictionary form and JSON, where dates are seconds since
 * 1970. write produces the numbers that newerValues turns back into dates.
 */
#include "VeltranoBaseFramework/data/records/ObservationJSON.h"

#include "VeltranoBaseFramework/data/records/Number.h"
#include "VeltranoBaseFramework/data/records/WeatherKeys.h"
#include "platform/foundation/JSON.h"

namespace vbase {
namespace {

namespace K = WeatherKeys;

// Takes a date or a plain number of seconds; anything else counts as 0.
double secondsOf(const pf::Value& value) {
    if (auto date = value.dateValue()) return date->timeIntervalSince1970();
    return value.numberValue().value_or(0.0);
}

}  // namespace

std::string ObservationJSON::write(pf::Dictionary dictForm) {
    for (const char* key : {K::insertDtg, K::date}) {
        auto found = dictForm.find(key);
        if (found != dictForm.end()) found->second = secondsOf(found->second);
    }
    // Gives an empty string when the writer returns no text.
    return pf::JSON::write(pf::Value(std::move(dictForm)), pf::JSON::Layout::Pretty).value_or(std::string());
}

std::optional<pf::Dictionary> ObservationJSON::newerValues(const std::optional<pf::Date>& current,
                                                           const pf::Dictionary& json) {
    const pf::Value dict(json);
    const double newer = secondsOf(dict[K::date]);
    // An equal date is not newer: against 1000, 1000 is refused and 1001 accepted. A missing date
    // reads as 0 and is refused even when there is no current one.
    if (newer <= (current ? current->timeIntervalSince1970() : 0.0)) return std::nullopt;
    const pf::Value& inserted = dict[K::insertDtg];
    // A missing insertDtg stays null; through secondsOf it would become a date in 1970.
    pf::Dictionary values{{K::date, pf::Date(newer)},
                          {K::insertDtg, inserted.isNull() ? pf::Value() : pf::Value(pf::Date(secondsOf(inserted)))}};
    for (const char* key :
         {K::dd, K::ff, K::ffg, K::n, K::ww, K::rrr, K::symbol, K::tt, K::td, K::ppp, K::rrrh, K::uid}) {
        const std::optional<Number> number = Number::fromValue(dict[key]);
        // Null entries are kept so that the caller also learns which values the newer observation
        // lacks.
        values.emplace(key, number ? number->toValue() : pf::Value());
    }
    return values;
}

}  // namespace vbase
