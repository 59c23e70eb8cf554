#pragma once

#include "platform/ui/view/View.h"

namespace app {

// The hours 00, 06, 12 and 18 under every day column of a chart.
class HorizontalChartWeekdayLabelView : public pf::ui::View {
public:
    explicit HorizontalChartWeekdayLabelView(const pf::Rect& frame = {});

    long long numberDays() const { return numberDays_; }
    void setNumberDays(long long days) { numberDays_ = days; }
    double dayWidth() const { return dayWidth_; }
    void setDayWidth(double width) { dayWidth_ = width; }

    void drawRect(const pf::Rect& rect) override;

private:
    long long numberDays_ = 7;
    double dayWidth_ = 101;
};

}  // namespace app
