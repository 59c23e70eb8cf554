/*
 * Declares the read-only view of a forecast day that DayFields implements from its field list. A
 * getter added here needs a row in VBASE_DAY_FIELDS, or DayWrapper stays abstract and cannot be
 * created. The virtual base lets DayWrapper, which also names pf::Object as a virtual base,
 * contain it once.
 */
#pragma once

#include <optional>

#include "VeltranoBaseFramework/data/records/Number.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Object.h"

namespace vbase {

// A forecast day: its values under the plain keys, its night's under the "_n" keys.
class Day : public virtual pf::Object {
public:
    virtual std::optional<pf::Date> date() const = 0;
    virtual std::optional<pf::Date> insertDtg() const = 0;
    virtual std::optional<pf::Date> expires() const = 0;
    // Night partners exist for dd, ff, ffg, n, prrr, rrr, symbol and ww; sun, tn, tx, uvi, uvic
    // and uid have none.
    virtual std::optional<Number> dd() const = 0;
    virtual std::optional<Number> dd_n() const = 0;
    virtual std::optional<Number> ff() const = 0;
    virtual std::optional<Number> ff_n() const = 0;
    virtual std::optional<Number> ffg() const = 0;
    virtual std::optional<Number> ffg_n() const = 0;
    virtual std::optional<Number> n() const = 0;
    virtual std::optional<Number> n_n() const = 0;
    virtual std::optional<Number> prrr() const = 0;
    virtual std::optional<Number> prrr_n() const = 0;
    virtual std::optional<Number> rrr() const = 0;
    virtual std::optional<Number> rrr_n() const = 0;
    virtual std::optional<Number> sun() const = 0;
    virtual std::optional<Number> symbol() const = 0;
    virtual std::optional<Number> symbol_n() const = 0;
    virtual std::optional<Number> tn() const = 0;
    virtual std::optional<Number> tx() const = 0;
    virtual std::optional<Number> uvi() const = 0;
    virtual std::optional<Number> uvic() const = 0;
    virtual std::optional<Number> ww() const = 0;
    virtual std::optional<Number> ww_n() const = 0;
    virtual std::optional<Number> uid() const = 0;
};

}  // namespace vbase
