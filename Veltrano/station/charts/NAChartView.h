#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/shell/charts/HorizontalChartValueLabelView.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"
#include "platform/plot/GraphHostingView.h"
#include "platform/plot/PlotDataSource.h"
#include "platform/plot/XYGraph.h"
#include "platform/ui/view/View.h"

namespace app {

// One measurement of one station device over today and the 14 days before it, in the device's
// time zone: a line per module (bars for rain, wind and gusts), the value range rounded to
// readable steps, hour labels, day lines and a legend. The value-label column `leftLabels` is
// the screen's to place. Every `setMeasures` rebuilds the drawing; a group without a usable
// module leaves the chart empty and `measures` none. Main thread only.
class NAChartView : public pf::ui::View {
public:
    enum ChartType : int { kTemperature = 1, kHumidity, kPressure, kCO2, kNoise, kRain, kWind };
    static constexpr double kLabelColumnWidth = 28;
    static constexpr double kRightPadding = 29;
    static constexpr double kBottomPadding = 20;
    static constexpr double kTopPadding = 7;
    static constexpr int kDaysBack = 14;
    static constexpr const char* kWindKey = "WindStrength";
    static constexpr const char* kGustKey = "GustStrength";

    explicit NAChartView(const pf::Rect& frame = {}, int chartType = kTemperature);

    int chartType() const { return chartType_; }
    const std::string& deviceId() const { return deviceId_; }
    void setDeviceId(std::string deviceId) { deviceId_ = std::move(deviceId); }
    const std::optional<pf::Array>& measures() const { return measures_; }
    void setMeasures(const std::optional<pf::Array>& modules);
    void showLegend(bool show);

    double minX() const { return minX_; }
    double maxX() const { return maxX_; }
    double minY() const { return minY_; }
    double maxY() const { return maxY_; }
    pf::Date begin() const { return begin_; }
    pf::Date end() const { return end_; }
    int numberOfDays() const { return days_; }
    double columnWidth() const { return columnWidth_; }
    const std::shared_ptr<pf::plot::XYGraph>& graph() const { return graph_; }
    const std::shared_ptr<HorizontalChartValueLabelView>& leftLabels() const { return leftLabels_; }
    bool isLegendHidden() const { return legendHidden_.value_or(true); }

    // The measurement's field number in a module's "fields" and its value key in a row.
    static int fieldNumber(int chartType);
    static const char* valueKey(int chartType);
    // The line or bar colour when one module is drawn.
    static pf::Color singleModuleColor(int chartType);
    // A row's value under `key` in the user's unit; none when missing (absent, not a finite
    // number, or an integer part below −9998).
    std::optional<double> parseValue(const pf::Dictionary& row, const std::string& key) const;
    double convertValue(double value) const;

    std::size_t numberOfRecordsForPlot(const pf::plot::Plot& plot) const;
    std::optional<double> numberForPlot(const pf::plot::Plot& plot, pf::plot::PlotDataSource::Field field,
                                        std::size_t index) const;

private:
    struct Module {
        pf::Dictionary record;
        // Rows with a numeric timestamp, oldest first.
        std::vector<std::pair<double, pf::Dictionary>> rows;
    };
    class Source;

    bool haveValidFieldForMeasures(const pf::Dictionary& module) const;
    std::vector<std::string> rangeKeys() const;
    void adjustRange();
    void computeTimeRange();
    void reset();
    void create();
    void createAxis();
    void createLeftLabels();
    void drawVerticalLines();
    const Module* moduleForPlot(const pf::plot::Plot& plot) const;

    int chartType_;
    std::string deviceId_;
    std::optional<pf::Array> measures_;
    std::vector<Module> modules_;
    double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
    pf::Date begin_;
    pf::Date end_;
    int days_ = 0;
    double columnWidth_ = 0;
    std::shared_ptr<pf::plot::XYGraph> graph_;
    std::shared_ptr<pf::plot::GraphHostingView> hostingView_;
    std::shared_ptr<HorizontalChartValueLabelView> leftLabels_;
    std::shared_ptr<Source> source_;
    // None until a legend was drawn or asked for; then whether it is hidden, kept across rebuilds.
    // A legend asked for while the chart is still empty shows once data arrives, as on the
    // charts that already had theirs.
    std::optional<bool> legendHidden_;
};

}  // namespace app
