#pragma once

#include <optional>

#include "VeltranoBaseFramework/data/records/SimpleHour.h"

namespace vbase {

// An observation; its `rrr` fell during the last `rrrh` hours.
class Obs : public SimpleHour {
public:
    virtual std::optional<Number> rrrh() const = 0;
};

}  // namespace vbase
