#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Veltrano/wind/graph/HorizontalChartPlot.h"
#include "Veltrano/wind/graph/HorizontalGraphData.h"
#include "platform/graphics/Image.h"
#include "platform/ui/view/View.h"

namespace app {

// The plot of one chart: grid, day separators, the dashed reference line and the series of its
// chart type, drawn directly or, with background rendering on, once on a worker into a cached
// picture. Setting a field redraws nothing; the chart container sets them, then `prepareData`.
class HorizontalChartGraphView : public pf::ui::View {
public:
    explicit HorizontalChartGraphView(const pf::Rect& frame = {});
    ~HorizontalChartGraphView() override;

    long long type() const { return type_; }
    void setType(long long type) { type_ = type; }
    const std::vector<long long>& graphs() const { return graphs_; }
    void setGraphs(std::vector<long long> graphs) { graphs_ = std::move(graphs); }
    const std::shared_ptr<const HorizontalGraphData>& graphdata() const { return graphdata_; }
    void setGraphdata(std::shared_ptr<const HorizontalGraphData> data) { graphdata_ = std::move(data); }
    double offsetTop() const { return offsetTop_; }
    void setOffsetTop(double offset) { offsetTop_ = offset; }
    double offsetBottom() const { return offsetBottom_; }
    void setOffsetBottom(double offset) { offsetBottom_ = offset; }
    double dayWidth() const { return dayWidth_; }
    void setDayWidth(double width) { dayWidth_ = width; }
    double fromValue() const { return fromValue_; }
    void setFromValue(double value) { fromValue_ = value; }
    double nominatorValue() const { return nominatorValue_; }
    void setNominatorValue(double value) { nominatorValue_ = value; }
    double demonatorValue() const { return demonatorValue_; }
    void setDemonatorValue(double value) { demonatorValue_ = value; }
    bool backgroundRenderEnabled() const { return backgroundRenderEnabled_; }
    void setBackgroundRenderEnabled(bool enabled) { backgroundRenderEnabled_ = enabled; }
    bool isWindThemeEnabled() const { return windThemeEnabled_; }
    void setIsWindThemeEnabled(bool enabled) { windThemeEnabled_ = enabled; }
    const std::optional<pf::Image>& cachedImage() const { return cachedImage_; }

    // A picture rendered on a worker, shared by the plots a chart container makes one after the
    // other: a new plot that draws like the last one shows its picture (or waits for the rendering
    // under way) instead of rendering again. Main thread only.
    struct SharedPicture {
        std::optional<HorizontalChartPlot> plot;
        pf::Size size;
        double scale = 0;
        std::optional<pf::Image> image;
        // Counts renderings; only the newest one lands.
        std::uint64_t ticket = 0;
        // The plot that shows the picture once it lands.
        HorizontalChartGraphView* viewer = nullptr;
    };
    void setSharedPicture(std::shared_ptr<SharedPicture> picture) { sharedPicture_ = std::move(picture); }

    // Drops the cached picture and fits the axis to the counted series of `graphs`.
    void prepareData();
    void drawRect(const pf::Rect& rect) override;

    double calcHeightFromValue(double value, const pf::Rect& rect) const { return plot().heightOf(value, rect); }
    pf::Point calcPointFromHour(long long hour, double value, const pf::Rect& rect) const {
        return plot().pointAt(hour, value, rect);
    }
    pf::Rect calcBarFromHour(long long hour, double value, long long hours, const pf::Rect& rect) const {
        return plot().barAt(hour, value, hours, rect);
    }
    // What a drawing reads, as of now (main thread).
    HorizontalChartPlot plot() const;
    // Background renderings started so far (each drawing without a picture starts one).
    int renderingsStarted() const { return renderingsStarted_; }

    // The axis step of a data range: nominator and denominator (the span is ten steps).
    struct Step {
        double nominator;
        double denominator;
    };
    static Step stepFor(double top, double bottom);

private:
    void backgroundDrawing(const pf::Rect& rect);
    // Shows the shared picture when it draws what this plot would; false when a rendering is due.
    bool adoptSharedPicture(const HorizontalChartPlot& now, const pf::Rect& area);
    void renderShared(HorizontalChartPlot now, const pf::Rect& area);

    // What a rendering on a worker reaches the view through: alive as long as the view.
    struct Landing {
        HorizontalChartGraphView* view;
    };

    long long type_ = 0;
    std::vector<long long> graphs_;
    std::shared_ptr<const HorizontalGraphData> graphdata_;
    double offsetTop_ = 0;
    double offsetBottom_ = 0;
    double dayWidth_ = 101;
    double fromValue_ = 0;
    double nominatorValue_ = 10;
    double demonatorValue_ = 1;
    bool backgroundRenderEnabled_ = false;
    bool windThemeEnabled_ = false;
    std::optional<pf::Image> cachedImage_;
    std::shared_ptr<Landing> landing_;
    std::shared_ptr<SharedPicture> sharedPicture_;
    // Counts each `prepareData`: a rendering of an older axis never lands.
    std::uint64_t generation_ = 0;
    int renderingsStarted_ = 0;
};

}  // namespace app
