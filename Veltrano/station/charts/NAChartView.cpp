/*
 * Turns the station's module records into a graph of daily columns. setMeasures filters the
 * modules, finds the value range, widens it to a tidy axis, works out the time range and then lets
 * create build the graph, axes, labels and day lines. The plots fetch their points later through
 * Source, which asks the chart; a plot's identifier leads back to its module or, for wind, to the
 * row key. modules_ and the ranges are shared by all these steps, so they must be complete before
 * create runs.
 */
#include "Veltrano/station/charts/NAChartView.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/station/history/HistoryMeasures.h"
#include "Veltrano/station/records/NADeviceList.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/view/Screen.h"

namespace app {

using pf::plot::PlotDataSource;

namespace {

constexpr double kDay = 86400;
constexpr double kKmhWindUnit = 2;
constexpr int kKnots = 1;
constexpr int kInHg = 1;
constexpr int kInches = 1;

// The clamp keeps a stored 64-bit number within int before the cast.
int setting(const char* key) {
    return static_cast<int>(std::clamp<std::int64_t>(pf::UserDefaults::standardUserDefaults().integerForKey(key), -1000, 1000));
}

std::string localized(const std::string& key) { return pf::Bundle::forDeliverable("Veltrano").localizedString(key); }

// The first step at or above the largest rain or wind value.
double stepAbove(double largest, bool inches) {
    // Small amounts in inches get a power of two above the largest value. For 0.3 the step halves
    // from 0.5 to 0.25 and 0.5 is returned; exactly 0.25 also gives 0.5. The 1e-9 bound ends the
    // halving for tiny values.
    if (inches && largest <= 1) {
        if (largest == 1) return 2;
        if (!(largest > 0)) return 1;
        double step = 0.5;
        while (step > largest && step > 1e-9) step /= 2;
        return 2 * step;
    }
    // Above 20 the top is the next multiple of ten, at least 30: 21 gives 30 and 34 gives 40. A
    // value equal to a step keeps it, so 20 stays 20.
    if (largest > 20) return std::max(30.0, std::ceil(largest / 10) * 10);
    if (largest > 10) return 20;
    if (largest > 5) return 10;
    if (largest > 2) return 5;
    if (largest > 1) return 2;
    return 1;
}

}  // namespace

// Hands the plots' questions to the chart, which outlives its graph.
class NAChartView::Source : public PlotDataSource {
public:
    explicit Source(const NAChartView& chart) : chart_(chart) {}
    std::size_t numberOfRecordsForPlot(const pf::plot::Plot& plot) override { return chart_.numberOfRecordsForPlot(plot); }
    std::optional<double> numberForPlot(const pf::plot::Plot& plot, Field field, std::size_t index) override {
        return chart_.numberForPlot(plot, field, index);
    }

private:
    // A plain reference, since the chart holds this source in source_ and an owning pointer back
    // would keep both alive.
    const NAChartView& chart_;
};

NAChartView::NAChartView(const pf::Rect& frame, int chartType)
    : View(frame),
      chartType_(chartType),
      leftLabels_(std::make_shared<HorizontalChartValueLabelView>(pf::Rect{0, 0, kLabelColumnWidth, frame.height})),
      source_(std::make_shared<Source>(*this)) {
    leftLabels_->setEdge(0);
    setBackgroundColor(pf::Color::clearColor());
}

// The number a module must list under "fields" to be drawn in a chart of this type.
int NAChartView::fieldNumber(int chartType) {
    switch (chartType) {
    case kTemperature: return 0;
    case kHumidity: return 1;
    case kPressure: return 2;
    case kCO2: return 3;
    case kNoise: return 6;
    case kRain: return 8;
    case kWind: return 9;
    default: return -1;
    }
}

// The key of the type's value in a measure row. For wind it names the wind alone; rangeKeys and
// the plot identifiers bring in the gusts.
const char* NAChartView::valueKey(int chartType) {
    switch (chartType) {
    case kTemperature: return "a";
    case kHumidity: return "b";
    case kPressure: return "e";
    case kCO2: return "h";
    case kNoise: return "S";
    case kRain: return "sum_rain_1";
    case kWind: return kWindKey;
    default: return "";
    }
}

pf::Color NAChartView::singleModuleColor(int chartType) {
    switch (chartType) {
    case kTemperature: return {1.0, 0.86667, 0.0, 1};
    case kHumidity:
    case kRain: return {5 / 255.0, 237 / 255.0, 242 / 255.0, 1};
    default: return pf::Color::whiteColor();
    }
}

// The unit setting is read at each call, also when a plot fetches a point, while the axis range is
// fixed in setMeasures. After a unit change setMeasures must run again, or points and axis use
// different units.
double NAChartView::convertValue(double value) const {
    switch (chartType_) {
    case kTemperature: return vbase::MeteoMapping::mapTemperature(value, 0, setting(vbase::kKeyTemperature));
    case kPressure: return vbase::MeteoMapping::mapHpaToUnit(setting(vbase::kKeyPressure), value);
    case kRain: return vbase::MeteoMapping::mapMMToUnit(setting(vbase::kKeyPrecipiration), value);
    case kWind: {
        // The station reports km/h.
        const int unit = setting(vbase::kKeyWind);
        if (unit == kKmhWindUnit) return value;
        // The conversion to any other unit goes through knots, so knots themselves need only the
        // first half.
        const double knots = vbase::MeteoMapping::mapUnitToKnots(static_cast<int>(kKmhWindUnit), value);
        return unit == kKnots ? knots : vbase::MeteoMapping::mapKnotsToUnit(unit, knots);
    }
    default: return value;
    }
}

std::optional<double> NAChartView::parseValue(const pf::Dictionary& row, const std::string& key) const {
    const auto found = row.find(key);
    if (found == row.end()) return std::nullopt;
    const std::optional<double> number = found->second.numberValue();
    // Truncation sets the exact bound: -9998.5 becomes -9998 and is kept, -9999 is dropped. The
    // test is on the raw number, before any unit conversion could move it.
    if (!number || !std::isfinite(*number) || std::trunc(*number) < -9998) return std::nullopt;
    const double converted = convertValue(*number);
    return std::isfinite(converted) ? std::optional<double>(converted) : std::nullopt;
}

bool NAChartView::haveValidFieldForMeasures(const pf::Dictionary& module) const {
    const auto fields = module.find("fields");
    if (fields == module.end() || !fields->second.array()) return false;
    for (const pf::Value& field : *fields->second.array()) {
        const std::optional<double> number = field.numberValue();
        if (number && *number == fieldNumber(chartType_)) return true;
    }
    return false;
}

// The gusts count towards the wind range too, so the axis also covers their bars.
std::vector<std::string> NAChartView::rangeKeys() const {
    if (chartType_ == kWind) return {kWindKey, kGustKey};
    return {valueKey(chartType_)};
}

// Replaces everything drawn. measures_ ends up holding just the records in use, or nothing when no
// module qualifies. The device must be set beforehand, as computeTimeRange reads its time zone.
void NAChartView::setMeasures(const std::optional<pf::Array>& modules) {
    measures_.reset();
    modules_.clear();
    // Starting the wrong way round lets the first value replace both ends; a minimum still above
    // the maximum later means that no value was found.
    minX_ = minY_ = FLT_MAX;
    maxX_ = maxY_ = -FLT_MAX;
    days_ = 0;
    for (const pf::Value& value : modules.value_or(pf::Array{})) {
        const pf::Dictionary* record = value.dictionary() ? &*value.dictionary() : nullptr;
        if (!record || !haveValidFieldForMeasures(*record)) continue;
        const auto rows = record->find("measures");
        if (rows == record->end() || !rows->second.array()) continue;
        Module module{*record, {}};
        for (const pf::Value& row : *rows->second.array()) {
            if (!row.dictionary()) continue;
            const auto stamp = row.dictionary()->find(HistoryMeasures::kTimestampKey);
            if (stamp == row.dictionary()->end()) continue;
            const std::optional<double> seconds = stamp->second.numberValue();
            if (!seconds || !std::isfinite(*seconds)) continue;
            // A row is kept for its time stamp alone. If its value is missing, the plot still
            // counts the row and gets no number for it.
            module.rows.emplace_back(*seconds, *row.dictionary());
        }
        // Counted in rows with a time stamp, not in rows with a value.
        if (module.rows.size() < 2) continue;
        modules_.push_back(std::move(module));
    }
    // Several wind gauges: the first one's wind and gusts alone, as only they are drawn.
    if (chartType_ == kWind && modules_.size() > 1) modules_.resize(1);
    for (const Module& module : modules_) {
        for (const auto& [seconds, row] : module.rows) {
            for (const std::string& key : rangeKeys()) {
                if (const std::optional<double> v = parseValue(row, key)) {
                    minY_ = std::min(minY_, *v);
                    maxY_ = std::max(maxY_, *v);
                }
            }
        }
    }
    // Modules with no value at all leave nothing to scale or draw.
    if (modules_.empty() || minY_ > maxY_) {
        modules_.clear();
        reset();
        return;
    }
    pf::Array used;
    for (const Module& module : modules_) used.emplace_back(module.record);
    measures_ = std::move(used);
    // The order matters: create takes its ranges from minY_, maxY_, minX_ and maxX_, and its
    // column width from days_.
    adjustRange();
    computeTimeRange();
    create();
}

void NAChartView::adjustRange() {
    // Inches of mercury vary by fractions, and the general rule below makes an axis at least 10
    // high, which would flatten the curve. Here 29.9 to 30.1 becomes about 29.6 to 30.4.
    if (chartType_ == kPressure && setting(vbase::kKeyPressure) == kInHg) {
        minY_ *= 0.99;
        maxY_ *= 1.01;
    } else if (chartType_ == kRain || chartType_ == kWind) {
        minY_ = 0;
        maxY_ = stepAbove(maxY_, chartType_ == kRain && setting(vbase::kKeyPrecipiration) == kInches);
    } else {
        if (chartType_ == kCO2) {
            minY_ *= 0.9;
            maxY_ *= 1.1;
        }
        // The ends are rounded outwards to even numbers and the axis is made of ten steps of t
        // around their centre. For 3.2 to 17.5 that is 2 to 18, centre 10 and t 2, so 0 to 20. A t
        // above 2 is rounded up to an even number, 3 becoming 4.
        const double hi = 2 * std::ceil(maxY_ / 2);
        const double lo = 2 * std::floor(minY_ / 2);
        const double centre = lo + (hi - lo) / 2;
        double t = std::ceil((hi - lo) / 10);
        if (t > 2) t = 2 * std::ceil(t / 2);
        // A constant value still gets an axis of some height.
        t = std::max(t, 1.0);
        minY_ = centre - 5 * t;
        maxY_ = centre + 5 * t;
    }
    // Still possible for pressure in inches of mercury when the values are all 0. The graph's
    // range and the label steps need a height above zero.
    if (!(maxY_ > minY_)) {
        minY_ -= 1;
        maxY_ += 1;
    }
}

// Spans whole days in the device's time zone, from midnight kDaysBack days ago to one second
// before tomorrow's midnight. Calendar arithmetic keeps both ends on midnights across clock
// changes; the 86400-second day is only the fallback when it yields no date.
void NAChartView::computeTimeRange() {
    pf::Calendar calendar(NADeviceList::gDeviceList().timeZoneOfDevice(deviceId_));
    const pf::Date today = calendar.startOfDay(pf::Date::now());
    pf::Calendar::Components back;
    back.day = -kDaysBack;
    begin_ = calendar.startOfDay(calendar.dateByAdding(back, today).value_or(pf::Date(today.timeIntervalSince1970() - kDaysBack * kDay)));
    pf::Calendar::Components next;
    next.day = 1;
    const pf::Date tomorrow = calendar.dateByAdding(next, today).value_or(pf::Date(today.timeIntervalSince1970() + kDay));
    end_ = pf::Date(tomorrow.timeIntervalSince1970() - 1);
    minX_ = begin_.timeIntervalSince1970();
    maxX_ = end_.timeIntervalSince1970();
    days_ = calendar.daysBetween(begin_, end_) + 1;
}

// Removes every subview, whoever added it. legendHidden_ is left alone, so the choice made in
// showLegend outlives a rebuild.
void NAChartView::reset() {
    while (!subviews().empty()) subviews().back()->removeFromSuperview();
    // The hosting view was given the graph too, so the plots are taken out before this pointer is
    // dropped.
    if (graph_) graph_->removeAllPlots();
    graph_.reset();
    hostingView_.reset();
}

void NAChartView::create() {
    reset();
    const pf::Rect area = bounds();
    graph_ = std::make_shared<pf::plot::XYGraph>(area);
    graph_->setXRange({minX_, maxX_ - minX_});
    graph_->setYRange({minY_, maxY_ - minY_});
    hostingView_ = std::make_shared<pf::plot::GraphHostingView>(area);
    hostingView_->setHostedGraph(graph_);
    graph_->setPaddings({0, 0, 0, 0});
    graph_->setPlotAreaPaddings({kTopPadding, 0, kBottomPadding, kRightPadding});
    createAxis();
    createLeftLabels();

    pf::plot::LineStyle line{2, modules_.size() >= 2 ? pf::Color::whiteColor() : singleModuleColor(chartType_)};
    // An eighth of a day's column. The left padding is read back from the graph, so the paddings
    // must be set before this line.
    const double barWidth = (area.width - graph_->plotAreaPaddings().left - kRightPadding) / (kDaysBack + 1) * 0.125;
    // Captures line by reference: each plot takes the colour line has at the time of the call, so
    // the colour must be set before add.
    auto add = [&](pf::Value identifier, std::string title) {
        std::shared_ptr<pf::plot::Plot> plot;
        if (chartType_ == kRain || chartType_ == kWind) {
            auto bars = std::make_shared<pf::plot::BarPlot>();
            bars->setBarWidth(barWidth);
            bars->setLineStyle({0.5, Colors::background()});
            bars->setFill(line.color);
            plot = bars;
        } else {
            auto scatter = std::make_shared<pf::plot::ScatterPlot>();
            scatter->setDataLineStyle(line);
            plot = scatter;
        }
        plot->setIdentifier(std::move(identifier));
        plot->setTitle(std::move(title));
        plot->setDataSource(source_);
        graph_->addPlot(plot);
    };
    if (chartType_ == kWind) {
        // The identifiers of the wind plots are row keys, which numberForPlot reads back to tell
        // gusts from wind.
        line.color = pf::Color(149 / 255.0, 189 / 255.0, 220 / 255.0, 1);
        add(pf::Value(kGustKey), localized("Gusts"));
        line.color = pf::Color(103 / 255.0, 160 / 255.0, 206 / 255.0, 1);
        add(pf::Value(kWindKey), localized("Wind"));
    } else {
        const std::size_t count = modules_.size();
        for (std::size_t i = 0; i < count; ++i) {
            const auto name = modules_[i].record.find("name");
            // The identifier is the index into modules_, from which moduleForPlot finds the module
            // again.
            add(pf::Value(static_cast<std::int64_t>(i)),
                name != modules_[i].record.end() && name->second.string() ? *name->second.string() : "");
            // Several modules fade from white to black: with three the greys are 1, 0.5 and 0. The
            // condition also keeps count - 1 from being zero here.
            if (i + 1 < count) line.color = pf::Color::colorWithWhite(1 - static_cast<double>(i + 1) / static_cast<double>(count - 1));
        }
    }

    pf::plot::Legend legend;
    legend.textStyle = {"Helvetica", 13, pf::Color::whiteColor()};
    legend.fill = pf::Color(0, 0, 0, 0.3);
    legend.swatchSize = {15, 15};
    legend.cornerRadius = 5;
    // Hidden until showLegend has asked for it.
    legend.hidden = legendHidden_.value_or(true);
    legendHidden_ = legend.hidden;
    legend.anchor = pf::plot::Legend::Anchor::TopRight;
    legend.displacement = {-25, -5};
    graph_->setLegend(legend);

    columnWidth_ = (area.width - kRightPadding) / days_;
    addSubview(hostingView_);
    // Needs columnWidth_, and comes after the hosting view is added so that the lines lie over the
    // graph.
    drawVerticalLines();
    setNeedsDisplay();
}

void NAChartView::createAxis() {
    const pf::plot::TextStyle labels{"Helvetica-Bold", 9, pf::Color::whiteColor()};
    pf::plot::XYAxis& x = graph_->xAxis();
    x.labelingPolicy = pf::plot::XYAxis::LabelingPolicy::None;
    x.orthogonalPosition = minY_;
    x.labelTextStyle = labels;
    // The loop runs up to days_ itself, so the midnight that closes the last column gets a label
    // too.
    for (int d = 0; d <= days_; ++d) {
        for (int hour : {0, 6, 12, 18}) {
            // Fixed 24-hour steps from the first midnight, across clock changes too.
            pf::plot::XYAxis::Label label{pf::format("     %02d", hour), minX_ + d * kDay + hour * 3600.0, 0};
            (hour == 0 ? x.axisLabels : x.minorTickAxisLabels).push_back(std::move(label));
        }
    }
    pf::plot::XYAxis& y = graph_->yAxis();
    y.orthogonalPosition = minX_;
    y.labelingPolicy = pf::plot::XYAxis::LabelingPolicy::FixedInterval;
    // Ten intervals from the bottom, the same tenth that createLeftLabels takes as its step.
    y.majorIntervalLength = (maxY_ - minY_) / 10;
    y.labelingOrigin = minY_;
    y.majorGridLineStyle = pf::plot::LineStyle{1, pf::Color(1, 1, 1, 0.3)};
}

void NAChartView::createLeftLabels() {
    HorizontalChartValueLabelView& labels = *leftLabels_;
    labels.setFrom(maxY_);
    labels.setOffsetTop(kTopPadding);
    labels.setOffsetBottom(kBottomPadding);
    labels.setBackgroundColor(Colors::background().colorWithAlphaComponent(0.75));
    labels.setEdge(1);
    const double step = (maxY_ - minY_) / 10;
    const double half = maxY_ == 5 ? 1 : maxY_ / 2;
    const double every = maxY_ == 5 ? 2 : 5;
    // A top of 0.5 truncates to 0 and so passes as a multiple of ten, which is why rain is also
    // tested for being below 10. Wind tops are at least 1 and do not need that.
    const bool tens = std::fmod(std::trunc(maxY_), 10) == 0;
    bool sparse = false;
    if (chartType_ == kWind) sparse = !tens;
    if (chartType_ == kRain) sparse = maxY_ < 10 || !tens;
    // With a top of 20 the pair is 2 and 1; with 5 it is 1 and 2; with 2 it is 1 and 5.
    labels.setNominator(sparse ? half : step);
    labels.setDemonator(sparse ? every : 1);
    labels.setNeedsDisplay();
}

void NAChartView::drawVerticalLines() {
    const double scale = pf::ui::Screen::mainScreen().scale();
    const double height = bounds().height;
    for (int i = 1; i <= days_; ++i) {
        // One device pixel wide, 0.5 points at scale 2, and starting on a whole point. The last
        // line falls at the right edge of the columns.
        auto line = std::make_shared<pf::ui::View>(
            pf::Rect{std::floor(columnWidth_ * i + graph_->plotAreaPaddings().left), 0, 1 / (scale > 0 ? scale : 1), height});
        line->setBackgroundColor(pf::Color(1, 1, 1, 0.5));
        addSubview(line);
    }
}

void NAChartView::showLegend(bool show) {
    // Kept even when there is no graph yet, so that the next create applies it.
    legendHidden_ = !show;
    if (!graph_ || !graph_->legend()) return;
    graph_->legend()->hidden = !show;
    if (hostingView_) hostingView_->setNeedsDisplay();
}

// The pointer leads into modules_ and holds only until the next setMeasures. Wind plots share the
// single module left there; for the others an identifier that is no valid index gives null, and
// the plot then has no records.
const NAChartView::Module* NAChartView::moduleForPlot(const pf::plot::Plot& plot) const {
    if (modules_.empty()) return nullptr;
    if (chartType_ == kWind) return &modules_.front();
    const std::optional<std::int64_t> index = plot.identifier().integerValue();
    if (!index || *index < 0 || static_cast<std::size_t>(*index) >= modules_.size()) return nullptr;
    return &modules_[static_cast<std::size_t>(*index)];
}

std::size_t NAChartView::numberOfRecordsForPlot(const pf::plot::Plot& plot) const {
    const Module* module = moduleForPlot(plot);
    return module ? module->rows.size() : 0;
}

std::optional<double> NAChartView::numberForPlot(const pf::plot::Plot& plot, PlotDataSource::Field field,
                                                 std::size_t index) const {
    const Module* module = moduleForPlot(plot);
    if (!module || index >= module->rows.size()) return std::nullopt;
    const auto& [seconds, row] = module->rows[index];
    // The time is answered before the value is looked at, so a row without a usable value still
    // has its place on the x axis.
    if (field == PlotDataSource::X) return seconds;
    const std::string* named = plot.identifier().string();
    const std::string key = chartType_ == kWind ? (named ? *named : kWindKey) : valueKey(chartType_);
    return parseValue(row, key);
}

}  // namespace app
