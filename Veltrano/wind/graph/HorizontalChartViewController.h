#pragma once

#include <memory>
#include <vector>

#include "Veltrano/wind/graph/HorizontalChartGraphView.h"
#include "Veltrano/wind/graph/HorizontalGraphData.h"
#include "platform/ui/controller/ViewController.h"

namespace app {

class HorizontalChartLegendView;
class HorizontalChartValueLabelView;
class HorizontalChartWeekdayLabelView;

// One chart of the chart screen: for its chart type, the plot, the hour labels under it, a legend
// and the axis values, built anew from every new series object. Size and options are set before
// the series: they act at the next build. Main thread only.
class HorizontalChartViewController : public pf::ui::ViewController {
public:
    enum ChartType : long long { kTemperature = 0, kPrecipitation = 1, kPressure = 2, kSunshine = 3, kHumidity = 4, kWind = 5 };
    static constexpr double kLabelColumn = 26;
    static constexpr double kOffsetTop = 8;
    static constexpr double kOffsetBottom = 14;

    explicit HorizontalChartViewController(long long graphViewType = 0);
    ~HorizontalChartViewController() override;

    // The series a chart type draws, in drawing order; none for an unknown type.
    static std::vector<long long> seriesOf(long long graphViewType);

    long long graphViewType() const { return graphViewType_; }
    const std::shared_ptr<const HorizontalGraphData>& graphdata() const { return graphdata_; }
    // A different object rebuilds the chart; the same one again does nothing.
    void setGraphdata(std::shared_ptr<const HorizontalGraphData> data);
    double graphHeight() const { return graphHeight_; }
    void setGraphHeight(double height) { graphHeight_ = height; }
    double columnSize() const { return columnSize_; }
    void setColumnSize(double size) { columnSize_ = size; }
    bool backgroundRenderEnabled() const { return backgroundRenderEnabled_; }
    void setBackgroundRenderEnabled(bool enabled) { backgroundRenderEnabled_ = enabled; }
    bool isWindThemeEnabled() const { return windThemeEnabled_; }
    void setIsWindThemeEnabled(bool enabled) { windThemeEnabled_ = enabled; }

    // The axis values of the current chart; none before the first build and after a clear.
    const std::shared_ptr<HorizontalChartValueLabelView>& leftLabels() const { return leftLabels_; }
    const std::shared_ptr<HorizontalChartGraphView>& graphView() const { return graphView_; }
    const std::shared_ptr<HorizontalChartLegendView>& legendView() const { return legendView_; }
    // How often a chart was built (a test's window on the identity rule).
    int builds() const { return builds_; }

    void prepareView();
    void clearGraphContainer();
    void toggleLegend();

    void awakeFromNib() override;

protected:
    void viewDidLoad() override;

private:
    void doInit();

    long long graphViewType_;
    std::shared_ptr<const HorizontalGraphData> graphdata_;
    double graphHeight_ = 128;
    double columnSize_ = 101;
    bool backgroundRenderEnabled_ = false;
    bool windThemeEnabled_ = false;
    std::shared_ptr<HorizontalChartValueLabelView> leftLabels_;
    std::shared_ptr<HorizontalChartGraphView> graphView_;
    // The worker's last picture, handed from each plot to the next, so a rebuild with the same
    // series renders nothing again.
    std::shared_ptr<HorizontalChartGraphView::SharedPicture> picture_ = std::make_shared<HorizontalChartGraphView::SharedPicture>();
    std::shared_ptr<HorizontalChartLegendView> legendView_;
    int builds_ = 0;
};

}  // namespace app
