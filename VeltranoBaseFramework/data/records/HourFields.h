#pragma once

#include <array>

#include "VeltranoBaseFramework/data/records/Hour.h"
#include "VeltranoBaseFramework/data/records/RecordFields.h"

// The fields of a forecast hour, in the order of its dictionary form.
#define VBASE_HOUR_FIELDS(FIELD)             \
    FIELD(Number, dd, setDd)                 \
    FIELD(Number, ff, setFf)                 \
    FIELD(Number, ffg, setFfg)               \
    FIELD(Number, n, setN)                   \
    FIELD(Number, ppp, setPpp)               \
    FIELD(Number, prrr, setPrrr)             \
    FIELD(Number, rrr, setRrr)               \
    FIELD(Number, sun, setSun)               \
    FIELD(Number, symbol, setSymbol)         \
    FIELD(Number, td, setTd)                 \
    FIELD(pf::Date, date, setDate)           \
    FIELD(Number, interval, setInterval)     \
    FIELD(Number, tt, setTt)                 \
    FIELD(Number, ww, setWw)                 \
    FIELD(Number, uid, setUid)               \
    FIELD(pf::Date, insertDtg, setInsertDtg)

namespace vbase {

// An hour's or interval's values under the weather keys, on whatever `Storage` keeps them: a
// store record (`WeatherRecord`) or a plain copy (`PlainWeatherRecord`).
template <class Storage>
class HourFields : public RecordFields<Storage>, public Hour {
public:
    // The keys of the fields, which are also those of the dictionary form.
    static constexpr std::array kKeys = {VBASE_HOUR_FIELDS(VBASE_RECORD_FIELD_KEY)};

    VBASE_HOUR_FIELDS(VBASE_RECORD_FIELD_ACCESSORS)

protected:
    using RecordFields<Storage>::RecordFields;
};

}  // namespace vbase
