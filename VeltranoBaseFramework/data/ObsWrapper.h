#pragma once

#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/KeptTexts.h"
#include "VeltranoBaseFramework/data/Obs.h"
#include "VeltranoBaseFramework/data/PlainWeatherRecord.h"
#include "VeltranoBaseFramework/data/WeatherKeys.h"
#include "platform/foundation/Coding.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace vbase {

// A plain copy of a stored observation: the same values under the same keys, readable on any
// thread, with the display texts of the store record, its JSON form and a keyed archive of its
// 14 values (texts and flags are not archived).
class ObsWrapper : public virtual pf::Object, public Obs, public pf::Coding, private PlainWeatherRecord {
public:
    static constexpr const char* kClassName = "ObsWrapper";
    static bool supportsSecureCoding() { return true; }

    ObsWrapper();
    // The members from the entries under their keys (`initWithDict:`).
    explicit ObsWrapper(const pf::Dictionary& dict);
    // `initWithCoder:`.
    explicit ObsWrapper(pf::KeyedUnarchiver& coder);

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
    std::optional<Number> rrrh() const override { return number(WeatherKeys::rrrh); }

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
    void setRrrh(std::optional<Number> v) { setNumber(WeatherKeys::rrrh, v); }

    // Kept display texts, in the units set when they were first read.
    std::string formattedTt() const;
    std::string formattedRrr() const;
    std::string formattedSimpleWindSpeed() const;

    bool daylightSet() const { return texts_.flag(); }
    void setDaylightSet(bool set) { texts_.setFlag(set); }
    bool isDaylight() const { return isDaylight_; }
    void setIsDaylight(bool daylight) { isDaylight_ = daylight; }

    // Empties the texts and clears daylightSet.
    void resetCache() { texts_.reset(); }

    pf::Dictionary asDict() const;
    std::string toJson() const;
    // Takes over the observation `dict` (in the JSON form) when it is newer than this one.
    void setJsonDict(const pf::Dictionary& dict);

    std::string className() const override { return kClassName; }
    void encodeWithCoder(pf::KeyedArchiver& coder) const override;

private:
    KeptTexts texts_;
    bool isDaylight_ = false;
};

}  // namespace vbase
