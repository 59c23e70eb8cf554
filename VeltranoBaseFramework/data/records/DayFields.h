#pragma once

#include <optional>

#include "VeltranoBaseFramework/data/records/Day.h"
#include "VeltranoBaseFramework/data/records/WeatherKeys.h"

namespace vbase {

// A forecast day's values under the weather keys, on whatever `Storage` keeps them: a store
// record (`WeatherRecord`) or a plain copy (`PlainWeatherRecord`).
template <class Storage>
class DayFields : public Storage, public Day {
public:
    std::optional<pf::Date> date() const override { return this->instant(WeatherKeys::date); }
    std::optional<pf::Date> insertDtg() const override { return this->instant(WeatherKeys::insertDtg); }
    std::optional<pf::Date> expires() const override { return this->instant(WeatherKeys::expires); }
    std::optional<Number> dd() const override { return this->number(WeatherKeys::dd); }
    std::optional<Number> dd_n() const override { return this->number(WeatherKeys::dd_n); }
    std::optional<Number> ff() const override { return this->number(WeatherKeys::ff); }
    std::optional<Number> ff_n() const override { return this->number(WeatherKeys::ff_n); }
    std::optional<Number> ffg() const override { return this->number(WeatherKeys::ffg); }
    std::optional<Number> ffg_n() const override { return this->number(WeatherKeys::ffg_n); }
    std::optional<Number> n() const override { return this->number(WeatherKeys::n); }
    std::optional<Number> n_n() const override { return this->number(WeatherKeys::n_n); }
    std::optional<Number> prrr() const override { return this->number(WeatherKeys::prrr); }
    std::optional<Number> prrr_n() const override { return this->number(WeatherKeys::prrr_n); }
    std::optional<Number> rrr() const override { return this->number(WeatherKeys::rrr); }
    std::optional<Number> rrr_n() const override { return this->number(WeatherKeys::rrr_n); }
    std::optional<Number> sun() const override { return this->number(WeatherKeys::sun); }
    std::optional<Number> symbol() const override { return this->number(WeatherKeys::symbol); }
    std::optional<Number> symbol_n() const override { return this->number(WeatherKeys::symbol_n); }
    std::optional<Number> tn() const override { return this->number(WeatherKeys::tn); }
    std::optional<Number> tx() const override { return this->number(WeatherKeys::tx); }
    std::optional<Number> uvi() const override { return this->number(WeatherKeys::uvi); }
    std::optional<Number> uvic() const override { return this->number(WeatherKeys::uvic); }
    std::optional<Number> ww() const override { return this->number(WeatherKeys::ww); }
    std::optional<Number> ww_n() const override { return this->number(WeatherKeys::ww_n); }
    std::optional<Number> uid() const override { return this->number(WeatherKeys::uid); }
    void setDate(std::optional<pf::Date> v) { this->setInstant(WeatherKeys::date, v); }
    void setInsertDtg(std::optional<pf::Date> v) { this->setInstant(WeatherKeys::insertDtg, v); }
    void setExpires(std::optional<pf::Date> v) { this->setInstant(WeatherKeys::expires, v); }
    void setDd(std::optional<Number> v) { this->setNumber(WeatherKeys::dd, v); }
    void setDd_n(std::optional<Number> v) { this->setNumber(WeatherKeys::dd_n, v); }
    void setFf(std::optional<Number> v) { this->setNumber(WeatherKeys::ff, v); }
    void setFf_n(std::optional<Number> v) { this->setNumber(WeatherKeys::ff_n, v); }
    void setFfg(std::optional<Number> v) { this->setNumber(WeatherKeys::ffg, v); }
    void setFfg_n(std::optional<Number> v) { this->setNumber(WeatherKeys::ffg_n, v); }
    void setN(std::optional<Number> v) { this->setNumber(WeatherKeys::n, v); }
    void setN_n(std::optional<Number> v) { this->setNumber(WeatherKeys::n_n, v); }
    void setPrrr(std::optional<Number> v) { this->setNumber(WeatherKeys::prrr, v); }
    void setPrrr_n(std::optional<Number> v) { this->setNumber(WeatherKeys::prrr_n, v); }
    void setRrr(std::optional<Number> v) { this->setNumber(WeatherKeys::rrr, v); }
    void setRrr_n(std::optional<Number> v) { this->setNumber(WeatherKeys::rrr_n, v); }
    void setSun(std::optional<Number> v) { this->setNumber(WeatherKeys::sun, v); }
    void setSymbol(std::optional<Number> v) { this->setNumber(WeatherKeys::symbol, v); }
    void setSymbol_n(std::optional<Number> v) { this->setNumber(WeatherKeys::symbol_n, v); }
    void setTn(std::optional<Number> v) { this->setNumber(WeatherKeys::tn, v); }
    void setTx(std::optional<Number> v) { this->setNumber(WeatherKeys::tx, v); }
    void setUvi(std::optional<Number> v) { this->setNumber(WeatherKeys::uvi, v); }
    void setUvic(std::optional<Number> v) { this->setNumber(WeatherKeys::uvic, v); }
    void setWw(std::optional<Number> v) { this->setNumber(WeatherKeys::ww, v); }
    void setWw_n(std::optional<Number> v) { this->setNumber(WeatherKeys::ww_n, v); }
    void setUid(std::optional<Number> v) { this->setNumber(WeatherKeys::uid, v); }

protected:
    using Storage::Storage;
};

}  // namespace vbase
