#pragma once

#include <optional>

#include "VeltranoBaseFramework/data/records/SimpleHour.h"
#include "platform/foundation/Value.h"

namespace vbase {

// A forecast hour: one step of `interval` seconds that ends at `date`.
class Hour : public SimpleHour {
public:
    virtual std::optional<Number> prrr() const = 0;
    virtual std::optional<Number> sun() const = 0;
    virtual std::optional<Number> interval() const = 0;
    // The dictionary form, under the weather keys.
    virtual pf::Dictionary asDict() const = 0;
};

}  // namespace vbase
