#pragma once

#include <optional>

#include "VeltranoBaseFramework/data/records/Number.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Object.h"

namespace vbase {

// What observations and forecast hours offer their readers alike, so a store record and a plain
// copy serve the screens the same way. Values are in the system's units (°C, knots, hPa, mm).
class SimpleHour : public virtual pf::Object {
public:
    virtual std::optional<pf::Date> date() const = 0;
    virtual std::optional<pf::Date> insertDtg() const = 0;
    virtual std::optional<Number> uid() const = 0;
    virtual std::optional<Number> dd() const = 0;
    virtual std::optional<Number> ff() const = 0;
    virtual std::optional<Number> ffg() const = 0;
    virtual std::optional<Number> n() const = 0;
    virtual std::optional<Number> ww() const = 0;
    virtual std::optional<Number> td() const = 0;
    virtual std::optional<Number> tt() const = 0;
    virtual std::optional<Number> symbol() const = 0;
    virtual std::optional<Number> ppp() const = 0;
    virtual std::optional<Number> rrr() const = 0;
};

}  // namespace vbase
