#pragma once

#include "platform/ui/appearance/AppearanceValues.h"

namespace pf::ui {

// A view that takes appearance values beyond the tint when it enters a window: bars, text
// fields, tables. Values it was given directly win over those.
class AppearanceTarget {
public:
    virtual ~AppearanceTarget() = default;
    virtual void applyAppearance(const AppearanceValues& values) = 0;
};

}  // namespace pf::ui
