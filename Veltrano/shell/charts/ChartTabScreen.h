#pragma once

#include "Veltrano/shell/charts/OVChart.h"
#include "platform/foundation/Value.h"

namespace app {

// The graphs tab's chart as the weather pages hand over to it: besides the location, the
// place's warnings and whether the wind look is on.
class ChartTabScreen : public OVChart {
public:
    virtual void setAlerts(pf::Array alerts) = 0;
    virtual void setIsWindThemeMode(bool windTheme) = 0;
};

}  // namespace app
