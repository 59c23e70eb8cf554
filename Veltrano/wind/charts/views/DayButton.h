#pragma once

#include "platform/ui/controls/Button.h"

namespace app {

// The tappable face of a day in the chart's day header (tablets): it knows its day's index.
class DayButton : public pf::ui::Button {
public:
    using Button::Button;

    long long dayNumber() const { return dayNumber_; }
    void setDayNumber(long long number) { dayNumber_ = number; }

private:
    long long dayNumber_ = 0;
};

}  // namespace app
