#pragma once

#include <optional>

#include "VeltranoBaseFramework/data/records/Hour.h"
#include "VeltranoBaseFramework/data/records/WeatherKeys.h"

namespace vbase {

// An hour's or interval's values under the weather keys, on whatever `Storage` keeps them: a
// store record (`WeatherRecord`) or a plain copy (`PlainWeatherRecord`).
template <class Storage>
class HourFields : public Storage, public Hour {
public:
    std::optional<pf::Date> date() const override { return this->instant(WeatherKeys::date); }
    std::optional<pf::Date> insertDtg() const override { return this->instant(WeatherKeys::insertDtg); }
    std::optional<Number> uid() const override { return this->number(WeatherKeys::uid); }
    std::optional<Number> dd() const override { return this->number(WeatherKeys::dd); }
    std::optional<Number> ff() const override { return this->number(WeatherKeys::ff); }
    std::optional<Number> ffg() const override { return this->number(WeatherKeys::ffg); }
    std::optional<Number> n() const override { return this->number(WeatherKeys::n); }
    std::optional<Number> ww() const override { return this->number(WeatherKeys::ww); }
    std::optional<Number> td() const override { return this->number(WeatherKeys::td); }
    std::optional<Number> tt() const override { return this->number(WeatherKeys::tt); }
    std::optional<Number> symbol() const override { return this->number(WeatherKeys::symbol); }
    std::optional<Number> ppp() const override { return this->number(WeatherKeys::ppp); }
    std::optional<Number> rrr() const override { return this->number(WeatherKeys::rrr); }
    std::optional<Number> prrr() const override { return this->number(WeatherKeys::prrr); }
    std::optional<Number> sun() const override { return this->number(WeatherKeys::sun); }
    std::optional<Number> interval() const override { return this->number(WeatherKeys::interval); }
    void setDate(std::optional<pf::Date> v) { this->setInstant(WeatherKeys::date, v); }
    void setInsertDtg(std::optional<pf::Date> v) { this->setInstant(WeatherKeys::insertDtg, v); }
    void setUid(std::optional<Number> v) { this->setNumber(WeatherKeys::uid, v); }
    void setDd(std::optional<Number> v) { this->setNumber(WeatherKeys::dd, v); }
    void setFf(std::optional<Number> v) { this->setNumber(WeatherKeys::ff, v); }
    void setFfg(std::optional<Number> v) { this->setNumber(WeatherKeys::ffg, v); }
    void setN(std::optional<Number> v) { this->setNumber(WeatherKeys::n, v); }
    void setWw(std::optional<Number> v) { this->setNumber(WeatherKeys::ww, v); }
    void setTd(std::optional<Number> v) { this->setNumber(WeatherKeys::td, v); }
    void setTt(std::optional<Number> v) { this->setNumber(WeatherKeys::tt, v); }
    void setSymbol(std::optional<Number> v) { this->setNumber(WeatherKeys::symbol, v); }
    void setPpp(std::optional<Number> v) { this->setNumber(WeatherKeys::ppp, v); }
    void setRrr(std::optional<Number> v) { this->setNumber(WeatherKeys::rrr, v); }
    void setPrrr(std::optional<Number> v) { this->setNumber(WeatherKeys::prrr, v); }
    void setSun(std::optional<Number> v) { this->setNumber(WeatherKeys::sun, v); }
    void setInterval(std::optional<Number> v) { this->setNumber(WeatherKeys::interval, v); }

protected:
    using Storage::Storage;
};

}  // namespace vbase
