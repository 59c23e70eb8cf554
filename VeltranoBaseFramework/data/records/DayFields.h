#pragma once

#include <array>

#include "VeltranoBaseFramework/data/records/Day.h"
#include "VeltranoBaseFramework/data/records/RecordFields.h"

// The fields of a forecast day, its night's under the "_n" keys.
#define VBASE_DAY_FIELDS(FIELD)              \
    FIELD(pf::Date, date, setDate)           \
    FIELD(pf::Date, insertDtg, setInsertDtg) \
    FIELD(pf::Date, expires, setExpires)     \
    FIELD(Number, dd, setDd)                 \
    FIELD(Number, dd_n, setDd_n)             \
    FIELD(Number, ff, setFf)                 \
    FIELD(Number, ff_n, setFf_n)             \
    FIELD(Number, ffg, setFfg)               \
    FIELD(Number, ffg_n, setFfg_n)           \
    FIELD(Number, n, setN)                   \
    FIELD(Number, n_n, setN_n)               \
    FIELD(Number, prrr, setPrrr)             \
    FIELD(Number, prrr_n, setPrrr_n)         \
    FIELD(Number, rrr, setRrr)               \
    FIELD(Number, rrr_n, setRrr_n)           \
    FIELD(Number, sun, setSun)               \
    FIELD(Number, symbol, setSymbol)         \
    FIELD(Number, symbol_n, setSymbol_n)     \
    FIELD(Number, tn, setTn)                 \
    FIELD(Number, tx, setTx)                 \
    FIELD(Number, uvi, setUvi)               \
    FIELD(Number, uvic, setUvic)             \
    FIELD(Number, ww, setWw)                 \
    FIELD(Number, ww_n, setWw_n)             \
    FIELD(Number, uid, setUid)

namespace vbase {

// A forecast day's values under the weather keys, on whatever `Storage` keeps them: a store
// record (`WeatherRecord`) or a plain copy (`PlainWeatherRecord`).
template <class Storage>
class DayFields : public RecordFields<Storage>, public Day {
public:
    // The keys of the fields, which a plain copy takes from a dictionary.
    static constexpr std::array kKeys = {VBASE_DAY_FIELDS(VBASE_RECORD_FIELD_KEY)};

    VBASE_DAY_FIELDS(VBASE_RECORD_FIELD_ACCESSORS)

protected:
    using RecordFields<Storage>::RecordFields;
};

}  // namespace vbase
