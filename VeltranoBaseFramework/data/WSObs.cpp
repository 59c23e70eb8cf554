/*
 * Formats, exports and updates a stored observation. The text getters pass cached() a field and a
 * function that makes its text, so formatting can wait until it is needed. toJson and setJsonDict
 * are counterparts: one writes instants as seconds, the other reads them back.
 */
#include "VeltranoBaseFramework/data/WSObs.h"

#include "platform/foundation/JSON.h"

namespace vbase {
namespace {

namespace K = WeatherKeys;

// Accepts an instant or a plain number, so it serves both the dictionary form and the JSON form;
// anything else gives 0.
double secondsOf(const pf::Value& value) {
    if (auto date = value.dateValue()) return date->timeIntervalSince1970();
    return value.numberValue().value_or(0.0);
}

}  // namespace

const std::string& WSObs::formattedTt() const {
    return cached(formattedTt_, [this] { return temperatureText(K::tt); });
}

const std::string& WSObs::formattedRrr() const {
    return cached(formattedRrr_, [this] { return precipitationText(K::rrr); });
}

const std::string& WSObs::formattedSimpleWindSpeed() const {
    return cached(formattedSimpleWindSpeed_, [this] { return windSpeedText(K::ff, false); });
}

void WSObs::resetCache() {
    formattedTt_.clear();
    formattedRrr_.clear();
    formattedSimpleWindSpeed_.clear();
    // isDaylight_ keeps its old value, so it counts only while daylightSet_ is true.
    daylightSet_ = false;
}

pf::Dictionary WSObs::asDict() const {
    return dictionaryOf({K::date, K::insertDtg, K::dd, K::ff, K::ffg, K::n, K::ww, K::rrr, K::symbol, K::tt, K::td,
                         K::ppp, K::rrrh, K::uid});
}

std::string WSObs::toJson() const {
    pf::Dictionary dict = asDict();
    for (const char* key : {K::insertDtg, K::date}) {
        auto found = dict.find(key);
        if (found != dict.end()) found->second = secondsOf(found->second);
    }
    return pf::JSON::write(pf::Value(std::move(dict)), pf::JSON::Layout::Pretty).value_or(std::string());
}

void WSObs::setJsonDict(const pf::Dictionary& dict) {
    const pf::Value json(dict);
    const double newer = secondsOf(json[K::date]);
    const double current = date() ? date()->timeIntervalSince1970() : 0.0;
    // With 1000 stored, 1000 is ignored and 1001 is taken over.
    if (newer <= current) return;
    setDate(pf::Date(newer));
    const pf::Value& inserted = json[K::insertDtg];
    // Without this test a null would become the first instant of 1970.
    setInsertDtg(inserted.isNull() ? std::nullopt : std::optional(pf::Date(secondsOf(inserted))));
    for (const char* key : {K::dd, K::ff, K::ffg, K::n, K::ww, K::rrr, K::symbol, K::tt, K::td, K::ppp, K::rrrh,
                            K::uid}) {
        setNumber(key, Number::fromValue(json[key]));
    }
}

}  // namespace vbase
