/*
 * Gives typed access to the stored values of one forecast interval. Each getter and setter pair
 * goes through the base class's number or instant conversion under one weather key, so the object
 * holds no copy of a value and a read sees what was last stored. The accessors are written out
 * here rather than expanded from a field list, so a new field needs both a getter and a setter
 * using the same key.
 */
#pragma once

#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/records/WeatherKeys.h"
#include "VeltranoBaseFramework/data/records/WeatherRecord.h"

namespace vbase {

// A stored forecast interval (an outlook step of `interval` seconds ending at `date`). It keeps
// no texts, so it does not follow the settings.
class WSRange : public WeatherRecord {
public:
    // False makes followSettings return at once, so no interval ever subscribes; a text cache
    // added here would need true and a resetCache of its own.
    WSRange() : WeatherRecord(false) {}

    // The end of the interval, not its start: 12:00 with an `interval` of 21600 covers 06:00 to
    // 12:00.
    std::optional<pf::Date> date() const { return instant(WeatherKeys::date); }
    std::optional<pf::Date> insertDtg() const { return instant(WeatherKeys::insertDtg); }
    std::optional<Number> dd() const { return number(WeatherKeys::dd); }
    std::optional<Number> ff() const { return number(WeatherKeys::ff); }
    std::optional<Number> interval() const { return number(WeatherKeys::interval); }
    std::optional<Number> n() const { return number(WeatherKeys::n); }
    std::optional<Number> prrr() const { return number(WeatherKeys::prrr); }
    std::optional<Number> rrr() const { return number(WeatherKeys::rrr); }
    // Sunshine within this step in minutes, whereas a forecast day holds hours under the same key.
    std::optional<Number> sun() const { return number(WeatherKeys::sun); }
    std::optional<Number> symbol() const { return number(WeatherKeys::symbol); }
    std::optional<Number> tt() const { return number(WeatherKeys::tt); }
    std::optional<Number> ww() const { return number(WeatherKeys::ww); }
    std::optional<Number> uid() const { return number(WeatherKeys::uid); }

    // For all the setters, none stores a null value under the key.
    void setDate(std::optional<pf::Date> v) { setInstant(WeatherKeys::date, v); }
    void setInsertDtg(std::optional<pf::Date> v) { setInstant(WeatherKeys::insertDtg, v); }
    void setDd(std::optional<Number> v) { setNumber(WeatherKeys::dd, v); }
    void setFf(std::optional<Number> v) { setNumber(WeatherKeys::ff, v); }
    void setInterval(std::optional<Number> v) { setNumber(WeatherKeys::interval, v); }
    void setN(std::optional<Number> v) { setNumber(WeatherKeys::n, v); }
    void setPrrr(std::optional<Number> v) { setNumber(WeatherKeys::prrr, v); }
    void setRrr(std::optional<Number> v) { setNumber(WeatherKeys::rrr, v); }
    void setSun(std::optional<Number> v) { setNumber(WeatherKeys::sun, v); }
    void setSymbol(std::optional<Number> v) { setNumber(WeatherKeys::symbol, v); }
    void setTt(std::optional<Number> v) { setNumber(WeatherKeys::tt, v); }
    void setWw(std::optional<Number> v) { setNumber(WeatherKeys::ww, v); }
    void setUid(std::optional<Number> v) { setNumber(WeatherKeys::uid, v); }

    // `date` and `insertDtg` in the default text form of an instant, joined by one blank.
    std::string description() const override;
};

}  // namespace vbase
