#pragma once

#include <array>

#include "VeltranoBaseFramework/data/records/Obs.h"
#include "VeltranoBaseFramework/data/records/RecordFields.h"

// The fields of an observation, in the order of its dictionary form and of its archive.
#define VBASE_OBS_FIELDS(FIELD)              \
    FIELD(pf::Date, date, setDate)           \
    FIELD(pf::Date, insertDtg, setInsertDtg) \
    FIELD(Number, dd, setDd)                 \
    FIELD(Number, ff, setFf)                 \
    FIELD(Number, ffg, setFfg)               \
    FIELD(Number, n, setN)                   \
    FIELD(Number, ww, setWw)                 \
    FIELD(Number, rrr, setRrr)               \
    FIELD(Number, symbol, setSymbol)         \
    FIELD(Number, tt, setTt)                 \
    FIELD(Number, td, setTd)                 \
    FIELD(Number, ppp, setPpp)               \
    FIELD(Number, rrrh, setRrrh)             \
    FIELD(Number, uid, setUid)

namespace vbase {

// An observation's values under the weather keys, on whatever `Storage` keeps them: a store
// record (`WeatherRecord`) or a plain copy (`PlainWeatherRecord`).
template <class Storage>
class ObsFields : public RecordFields<Storage>, public Obs {
public:
    // The keys of the fields, which are also those of the dictionary form and of the archive.
    static constexpr std::array kKeys = {VBASE_OBS_FIELDS(VBASE_RECORD_FIELD_KEY)};

    VBASE_OBS_FIELDS(VBASE_RECORD_FIELD_ACCESSORS)

protected:
    using RecordFields<Storage>::RecordFields;
};

}  // namespace vbase
