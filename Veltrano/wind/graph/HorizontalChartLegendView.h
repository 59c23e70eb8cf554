#pragma once

#include <memory>

#include "platform/ui/view/View.h"

namespace app {

class HorizontalChartGraphView;

// The legend box of a chart: a dot in each series' colour beside its name, for the series the
// plot draws.
class HorizontalChartLegendView : public pf::ui::View {
public:
    explicit HorizontalChartLegendView(const pf::Rect& frame = {});

    const std::shared_ptr<HorizontalChartGraphView>& graphview() const { return graphview_; }
    void setGraphview(std::shared_ptr<HorizontalChartGraphView> view) { graphview_ = std::move(view); }

    void drawRect(const pf::Rect& rect) override;

private:
    std::shared_ptr<HorizontalChartGraphView> graphview_;
};

}  // namespace app
