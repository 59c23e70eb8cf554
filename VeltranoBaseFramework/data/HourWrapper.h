/*
 * Gives a forecast hour typed access to a keyed record and adds display texts to it. The
 * dictionary passed to the constructor supplies the values, getters and setters reach them through
 * shared WeatherKeys constants, and texts_ keeps the formatted strings apart from them. Values and
 * texts are thus two separate states: a setter changes the first, resetCache the second.
 */
#pragma once

#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/Hour.h"
#include "VeltranoBaseFramework/data/KeptTexts.h"
#include "VeltranoBaseFramework/data/PlainWeatherRecord.h"
#include "VeltranoBaseFramework/data/WeatherKeys.h"

namespace vbase {

// A plain copy of a stored forecast hour, readable on any thread, with the store record's
// display texts (kept until the settings change).
class HourWrapper : public virtual pf::Object, public Hour, private PlainWeatherRecord {
public:
    // The members from the entries under their keys (`initWithDict:`).
    explicit HourWrapper(const pf::Dictionary& dict);

    // The two instants are read with instant(), the remaining values with number(); the setters
    // below mirror this choice key by key.
    std::optional<pf::Date> date() const override { return instant(WeatherKeys::date); }
    std::optional<pf::Date> insertDtg() const override { return instant(WeatherKeys::insertDtg); }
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
    std::optional<Number> prrr() const override { return number(WeatherKeys::prrr); }
    std::optional<Number> sun() const override { return number(WeatherKeys::sun); }
    std::optional<Number> interval() const override { return number(WeatherKeys::interval); }

    // The setters write to the record and leave texts_ alone. If a text may already have been
    // read, call resetCache() after changing the value it shows, for example after setTt() for
    // formattedTt().
    void setDate(std::optional<pf::Date> v) { setInstant(WeatherKeys::date, v); }
    void setInsertDtg(std::optional<pf::Date> v) { setInstant(WeatherKeys::insertDtg, v); }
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
    void setPrrr(std::optional<Number> v) { setNumber(WeatherKeys::prrr, v); }
    void setSun(std::optional<Number> v) { setNumber(WeatherKeys::sun, v); }
    void setInterval(std::optional<Number> v) { setNumber(WeatherKeys::interval, v); }

    // The texts come back by value, so a caller's string stays valid after resetCache(). WSHour
    // returns references for the same texts.
    std::string formattedTt() const;
    std::string formattedPrrr() const;
    std::string formattedRrr() const;
    std::string formattedSun() const;
    std::string formattedSimpleWindSpeed() const;

    // Touches the texts and not the record, so the hour keeps its values.
    void resetCache() { texts_.reset(); }
    pf::Dictionary asDict() const override;

private:
    // Not declared mutable although the formatted getters are const, so whatever they keep has to
    // go in through const members of KeptTexts.
    KeptTexts texts_;
};

}  // namespace vbase
