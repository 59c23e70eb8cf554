#pragma once

#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/Obs.h"
#include "VeltranoBaseFramework/data/WeatherKeys.h"
#include "VeltranoBaseFramework/data/WeatherRecord.h"

namespace vbase {

// A stored observation of one location. Its display texts are formatted once and kept until
// the settings change; the daylight flag is decided and set by the screen that needs it.
class WSObs : public WeatherRecord, public Obs {
public:
    WSObs() : WeatherRecord(true) {}

    std::optional<pf::Date> date() const override { return instant(WeatherKeys::date); }
    std::optional<pf::Date> insertDtg() const override { return instant(WeatherKeys::insertDtg); }
    std::optional<pf::Date> expires() const { return instant(WeatherKeys::expires); }
    std::optional<Number> uid() const override { return number(WeatherKeys::uid); }
    std::optional<Number> dd() const override { return number(WeatherKeys::dd); }
    std::optional<Number> ff() const override { return number(WeatherKeys::ff); }
    std::optional<Number> ffg() const override { return number(WeatherKeys::ffg); }
    std::optional<Number> n() const override { return number(WeatherKeys::n); }
    std::optional<Number> ww() const override { return number(WeatherKeys::ww); }
    std::optional<Number> td() const override { return number(WeatherKeys::td); }
    std::optional<Number> tt() const override { return number(WeatherKeys::tt); }
    std::optional<Number> symbol() const override { return number(WeatherKeys::symbol); }
    std::optional<Number> ppp() const override { return number(WeatherKeys::ppp); }
    std::optional<Number> rrr() const override { return number(WeatherKeys::rrr); }
    std::optional<Number> rrrh() const override { return number(WeatherKeys::rrrh); }

    void setDate(std::optional<pf::Date> v) { setInstant(WeatherKeys::date, v); }
    void setInsertDtg(std::optional<pf::Date> v) { setInstant(WeatherKeys::insertDtg, v); }
    void setExpires(std::optional<pf::Date> v) { setInstant(WeatherKeys::expires, v); }
    void setUid(std::optional<Number> v) { setNumber(WeatherKeys::uid, v); }
    void setDd(std::optional<Number> v) { setNumber(WeatherKeys::dd, v); }
    void setFf(std::optional<Number> v) { setNumber(WeatherKeys::ff, v); }
    void setFfg(std::optional<Number> v) { setNumber(WeatherKeys::ffg, v); }
    void setN(std::optional<Number> v) { setNumber(WeatherKeys::n, v); }
    void setWw(std::optional<Number> v) { setNumber(WeatherKeys::ww, v); }
    void setTd(std::optional<Number> v) { setNumber(WeatherKeys::td, v); }
    void setTt(std::optional<Number> v) { setNumber(WeatherKeys::tt, v); }
    void setSymbol(std::optional<Number> v) { setNumber(WeatherKeys::symbol, v); }
    void setPpp(std::optional<Number> v) { setNumber(WeatherKeys::ppp, v); }
    void setRrr(std::optional<Number> v) { setNumber(WeatherKeys::rrr, v); }
    void setRrrh(std::optional<Number> v) { setNumber(WeatherKeys::rrrh, v); }

    // Kept display texts, in the units set when they were first read.
    const std::string& formattedTt() const;
    const std::string& formattedRrr() const;
    const std::string& formattedSimpleWindSpeed() const;
    void setFormattedTt(std::string text) { formattedTt_ = std::move(text); }
    void setFormattedRrr(std::string text) { formattedRrr_ = std::move(text); }
    void setFormattedSimpleWindSpeed(std::string text) { formattedSimpleWindSpeed_ = std::move(text); }

    bool daylightSet() const { return daylightSet_; }
    void setDaylightSet(bool set) { daylightSet_ = set; }
    bool isDaylight() const { return isDaylight_; }
    void setIsDaylight(bool daylight) { isDaylight_ = daylight; }

    void resetCache() override;

    // Numbers and instants under the weather keys (not `expires`).
    pf::Dictionary asDict() const;
    // The dictionary form with its instants as seconds since 1970, pretty-printed JSON.
    std::string toJson() const;
    // Takes over the observation `dict` (in the JSON form) when it is newer than this one.
    void setJsonDict(const pf::Dictionary& dict);

private:
    mutable std::string formattedTt_;
    mutable std::string formattedRrr_;
    mutable std::string formattedSimpleWindSpeed_;
    bool daylightSet_ = false;
    bool isDaylight_ = false;
};

}  // namespace vbase
