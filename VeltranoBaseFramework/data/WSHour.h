/*
 * Puts the Hour interface on a stored weather record. Values live in WeatherRecord and are reached
 * by key, while the display texts are strings in this class, which const getters can fill because
 * they are mutable. HourWrapper offers the same values and the same kept texts as a plain copy, so
 * a value added to Hour has to be added to both classes.
 */
#pragma once

#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/Hour.h"
#include "VeltranoBaseFramework/data/WeatherKeys.h"
#include "VeltranoBaseFramework/data/WeatherRecord.h"

namespace vbase {

// A stored forecast hour (one step ending at `date`); display texts kept like an observation's.
class WSHour : public WeatherRecord, public Hour {
public:
    WSHour() : WeatherRecord(true) {}

    // The getters hold no state: they look up their key in the base record when called. The two
    // instants use instant() and the others number(), as in the setters.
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

    // An optional parameter lets a caller pass a getter's result from another hour straight on, a
    // missing value included, without testing it first.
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

    // Returned by reference and not as copies, as HourWrapper does it. Take a copy of a text that
    // must outlive a reset, a new text or the hour itself.
    const std::string& formattedTt() const;
    const std::string& formattedPrrr() const;
    const std::string& formattedRrr() const;
    const std::string& formattedSun() const;
    const std::string& formattedSimpleWindSpeed() const;
    // Formatted at every read.
    std::string formattedSunAccessible() const;
    // These setters put in a ready-made text without touching the number behind it, so the caller
    // is responsible for the two agreeing. The string is taken by value and moved, which spares a
    // copy when a temporary is passed.
    void setFormattedTt(std::string text) { formattedTt_ = std::move(text); }
    void setFormattedPrrr(std::string text) { formattedPrrr_ = std::move(text); }
    void setFormattedRrr(std::string text) { formattedRrr_ = std::move(text); }
    void setFormattedSun(std::string text) { formattedSun_ = std::move(text); }
    void setFormattedSimpleWindSpeed(std::string text) { formattedSimpleWindSpeed_ = std::move(text); }

    // Virtual, so code that holds the hour by its base type drops these texts as well. A text
    // field added below has to be included in the reset, or it would outlive a change of settings.
    void resetCache() override;
    pf::Dictionary asDict() const override;

private:
    // Being mutable, these can change during a const read, so two threads must not treat reading
    // the texts of one hour as free of writes. formattedSunAccessible has no field here because it
    // is not kept.
    mutable std::string formattedTt_;
    mutable std::string formattedPrrr_;
    mutable std::string formattedRrr_;
    mutable std::string formattedSun_;
    mutable std::string formattedSimpleWindSpeed_;
};

}  // namespace vbase
