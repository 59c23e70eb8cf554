/*
 * Gives a forecast day a typed face over a record that is looked up by key. The constructor fills
 * the record from a dictionary; after that a getter and its setter meet at the same WeatherKeys
 * constant, and neither holds a value of its own. Private inheritance from PlainWeatherRecord
 * hides the lookup by key from callers, who see the Day interface and the setters. The class
 * declares no field of its own, so a changed value leaves nothing here to refresh.
 */
#pragma once

#include <optional>

#include "VeltranoBaseFramework/data/Day.h"
#include "VeltranoBaseFramework/data/PlainWeatherRecord.h"
#include "VeltranoBaseFramework/data/WeatherKeys.h"

namespace vbase {

// A plain copy of a stored forecast day, readable on any thread; it keeps no texts. Made from a
// store day's dictionary form it has no `sun`, `uvi`, `uvic` or `expires`, which that form leaves out.
class DayWrapper : public virtual pf::Object, public Day, private PlainWeatherRecord {
public:
    // The members from the entries under their keys (`initWithDict:`).
    explicit DayWrapper(const pf::Dictionary& dict);

    // The three instants (date, insertDtg, expires) go through instant() and the other values
    // through number(). A getter has to use the same kind of access as its setter, since the two
    // share one entry.
    std::optional<pf::Date> date() const override { return instant(WeatherKeys::date); }
    std::optional<pf::Date> insertDtg() const override { return instant(WeatherKeys::insertDtg); }
    std::optional<pf::Date> expires() const override { return instant(WeatherKeys::expires); }
    // The result is optional so that a missing value stays distinct from a measured zero; test it
    // before use instead of falling back to 0.
    std::optional<Number> dd() const override { return number(WeatherKeys::dd); }
    // The _n values have keys of their own. Setting dd leaves dd_n as it was, so a caller that
    // changes both needs two calls.
    std::optional<Number> dd_n() const override { return number(WeatherKeys::dd_n); }
    std::optional<Number> ff() const override { return number(WeatherKeys::ff); }
    std::optional<Number> ff_n() const override { return number(WeatherKeys::ff_n); }
    std::optional<Number> ffg() const override { return number(WeatherKeys::ffg); }
    std::optional<Number> ffg_n() const override { return number(WeatherKeys::ffg_n); }
    std::optional<Number> n() const override { return number(WeatherKeys::n); }
    std::optional<Number> n_n() const override { return number(WeatherKeys::n_n); }
    std::optional<Number> prrr() const override { return number(WeatherKeys::prrr); }
    std::optional<Number> prrr_n() const override { return number(WeatherKeys::prrr_n); }
    std::optional<Number> rrr() const override { return number(WeatherKeys::rrr); }
    std::optional<Number> rrr_n() const override { return number(WeatherKeys::rrr_n); }
    std::optional<Number> sun() const override { return number(WeatherKeys::sun); }
    std::optional<Number> symbol() const override { return number(WeatherKeys::symbol); }
    std::optional<Number> symbol_n() const override { return number(WeatherKeys::symbol_n); }
    std::optional<Number> tn() const override { return number(WeatherKeys::tn); }
    std::optional<Number> tx() const override { return number(WeatherKeys::tx); }
    std::optional<Number> uvi() const override { return number(WeatherKeys::uvi); }
    std::optional<Number> uvic() const override { return number(WeatherKeys::uvic); }
    std::optional<Number> ww() const override { return number(WeatherKeys::ww); }
    std::optional<Number> ww_n() const override { return number(WeatherKeys::ww_n); }
    std::optional<Number> uid() const override { return number(WeatherKeys::uid); }

    // The setters carry no override: they belong to the wrapper, and code that fills a day needs
    // the DayWrapper type for them.
    void setDate(std::optional<pf::Date> v) { setInstant(WeatherKeys::date, v); }
    void setInsertDtg(std::optional<pf::Date> v) { setInstant(WeatherKeys::insertDtg, v); }
    void setExpires(std::optional<pf::Date> v) { setInstant(WeatherKeys::expires, v); }
    // The number setters differ just in the key they pass, so a wrong key still compiles and would
    // overwrite another value. When adding a value, give its getter and its setter the same
    // constant.
    void setDd(std::optional<Number> v) { setNumber(WeatherKeys::dd, v); }
    void setDd_n(std::optional<Number> v) { setNumber(WeatherKeys::dd_n, v); }
    void setFf(std::optional<Number> v) { setNumber(WeatherKeys::ff, v); }
    void setFf_n(std::optional<Number> v) { setNumber(WeatherKeys::ff_n, v); }
    void setFfg(std::optional<Number> v) { setNumber(WeatherKeys::ffg, v); }
    void setFfg_n(std::optional<Number> v) { setNumber(WeatherKeys::ffg_n, v); }
    void setN(std::optional<Number> v) { setNumber(WeatherKeys::n, v); }
    void setN_n(std::optional<Number> v) { setNumber(WeatherKeys::n_n, v); }
    void setPrrr(std::optional<Number> v) { setNumber(WeatherKeys::prrr, v); }
    void setPrrr_n(std::optional<Number> v) { setNumber(WeatherKeys::prrr_n, v); }
    void setRrr(std::optional<Number> v) { setNumber(WeatherKeys::rrr, v); }
    void setRrr_n(std::optional<Number> v) { setNumber(WeatherKeys::rrr_n, v); }
    void setSun(std::optional<Number> v) { setNumber(WeatherKeys::sun, v); }
    void setSymbol(std::optional<Number> v) { setNumber(WeatherKeys::symbol, v); }
    void setSymbol_n(std::optional<Number> v) { setNumber(WeatherKeys::symbol_n, v); }
    void setTn(std::optional<Number> v) { setNumber(WeatherKeys::tn, v); }
    void setTx(std::optional<Number> v) { setNumber(WeatherKeys::tx, v); }
    void setUvi(std::optional<Number> v) { setNumber(WeatherKeys::uvi, v); }
    void setUvic(std::optional<Number> v) { setNumber(WeatherKeys::uvic, v); }
    void setWw(std::optional<Number> v) { setNumber(WeatherKeys::ww, v); }
    void setWw_n(std::optional<Number> v) { setNumber(WeatherKeys::ww_n, v); }
    void setUid(std::optional<Number> v) { setNumber(WeatherKeys::uid, v); }
};

}  // namespace vbase
