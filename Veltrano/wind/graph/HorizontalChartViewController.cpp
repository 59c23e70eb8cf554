/*
 * Builds one chart from a series object: plot, hour labels, hidden legend and axis values become
 * subviews, placed right of or in a label column of fixed width. setGraphdata leads to
 * prepareView, which clears the old views, configures a new plot, lets it prepare its data and
 * then reads the axis back from it for the value labels. The plot is therefore finished before the
 * labels are filled. Height, column width and the other options are plain fields that take effect
 * at the next prepareView.
 */
#include "Veltrano/wind/graph/HorizontalChartViewController.h"

#include <cmath>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/charts/HorizontalChartValueLabelView.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/wind/graph/HorizontalChartGraphView.h"
#include "Veltrano/wind/graph/HorizontalChartLegendView.h"
#include "Veltrano/wind/graph/HorizontalChartWeekdayLabelView.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"

namespace app {

HorizontalChartViewController::HorizontalChartViewController(long long graphViewType) : graphViewType_(graphViewType) {
    doInit();
}

// clearGraphContainer works through view(), so it runs here only when a view was loaded.
HorizontalChartViewController::~HorizontalChartViewController() {
    if (isViewLoaded()) clearGraphContainer();
}

void HorizontalChartViewController::awakeFromNib() {
    ViewController::awakeFromNib();
    doInit();
}

// Runs from the constructor and again from awakeFromNib, so a height or column size set before
// awakeFromNib falls back to 128 and 101.
void HorizontalChartViewController::doInit() {
    graphHeight_ = 128;
    columnSize_ = 101;
}

void HorizontalChartViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view().setBackgroundColor(Colors::background());
    view().setOpaque(true);
}

std::vector<long long> HorizontalChartViewController::seriesOf(long long graphViewType) {
    using D = HorizontalGraphData;
    // The order matters where series overlap: gusts come before wind, so the wind bars are painted
    // after the gust bars and stay visible.
    switch (graphViewType) {
    case kTemperature:
        return {D::kMaxTemperature, D::kMinTemperature, D::kFeltTemperature, D::kHourlyTemperature};
    case kPrecipitation:
        return {D::kPrecipitation, D::kPrecipitationProbability};
    case kPressure:
        return {D::kPressure};
    case kSunshine:
        return {D::kSunshine};
    case kHumidity:
        return {D::kHumidity};
    case kWind:
        return {D::kGusts, D::kWind};
    default:
        return {};
    }
}

void HorizontalChartViewController::setGraphdata(std::shared_ptr<const HorizontalGraphData> data) {
    // Compares the pointers, not the content: an equal but separate object still rebuilds. Passing
    // null after a real series empties the chart, because prepareView clears before it checks.
    if (data == graphdata_) return;
    graphdata_ = std::move(data);
    prepareView();
}

void HorizontalChartViewController::clearGraphContainer() {
    if (leftLabels_) leftLabels_->removeFromSuperview();
    leftLabels_.reset();
    if (legendView_) legendView_->removeFromSuperview();
    legendView_.reset();
    graphView_.reset();
    // The hour labels have no field of their own and are found here. The list is copied first,
    // since removing a subview changes the view's own list.
    const auto remaining = view().subviews();
    for (const auto& subview : remaining) subview->removeFromSuperview();
}

void HorizontalChartViewController::prepareView() {
    clearGraphContainer();
    if (!graphdata_ || !graphdata_->mindate() || !graphdata_->maxdate()) return;
    // A chart of no height has no plot area: its hour and axis labels would stand outside it.
    if (!(graphHeight_ > 0) || !std::isfinite(graphHeight_)) return;
    // Counted after the checks above, so a call that merely clears the chart does not raise the
    // number.
    ++builds_;
    const double days = static_cast<double>(graphdata_->dayCount());
    // Each day takes its column plus one point of gap, with no gap after the last: 7 days of 101
    // give 7 * 102 - 1 = 713.
    const double width = days * (columnSize_ + 1) - 1;

    graphView_ = std::make_shared<HorizontalChartGraphView>(pf::Rect{kLabelColumn, 0, width, graphHeight_});
    graphView_->setDayWidth(columnSize_);
    graphView_->setBackgroundRenderEnabled(backgroundRenderEnabled_);
    graphView_->setSharedPicture(picture_);
    graphView_->setGraphdata(graphdata_);
    graphView_->setType(graphViewType_);
    graphView_->setIsWindThemeEnabled(windThemeEnabled_);
    graphView_->setOffsetTop(kOffsetTop);
    graphView_->setOffsetBottom(kOffsetBottom);
    graphView_->setGraphs(seriesOf(graphViewType_));
    graphView_->prepareData();
    view().addSubview(graphView_);

    // The strip covers the lowest 14 points, the same height the plot keeps free through
    // kOffsetBottom; a chart 128 high has it at 114.
    auto hours = std::make_shared<HorizontalChartWeekdayLabelView>(pf::Rect{kLabelColumn, graphHeight_ - 14, width, 14});
    hours->setDayWidth(columnSize_);
    hours->setNumberDays(graphdata_->dayCount());
    view().addSubview(hours);

    legendView_ = std::make_shared<HorizontalChartLegendView>(pf::Rect{kLabelColumn, 0, 640, graphHeight_});
    legendView_->setGraphview(graphView_);
    legendView_->setHidden(true);
    view().addSubview(legendView_);

    leftLabels_ = std::make_shared<HorizontalChartValueLabelView>(pf::Rect{0, 0, kLabelColumn, graphHeight_});
    double from = graphView_->fromValue();
    double nominator = graphView_->nominatorValue();
    if (graphViewType_ == kPrecipitation) {
        // The plot stays in millimetres; only the written values follow the user's unit.
        const int unit = ForecastTexts::unit(vbase::kKeyPrecipiration);
        from = vbase::MeteoMapping::mapMMToUnit(unit, from);
        nominator = vbase::MeteoMapping::mapMMToUnit(unit, nominator);
    }
    leftLabels_->setFrom(from);
    leftLabels_->setNominator(nominator);
    leftLabels_->setDemonator(graphView_->demonatorValue());
    leftLabels_->setOffsetTop(kOffsetTop);
    leftLabels_->setOffsetBottom(kOffsetBottom);
    leftLabels_->setEdge(1);
    view().addSubview(leftLabels_);
    view().setNeedsDisplay();
}

// Does nothing while no chart is built. Each rebuild makes a new hidden legend, so an opened one
// closes when new series arrive.
void HorizontalChartViewController::toggleLegend() {
    if (legendView_) legendView_->setHidden(!legendView_->isHidden());
}

}  // namespace app
