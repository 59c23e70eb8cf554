/*
 * Draws the warnings of one type as coloured bars on a timeline of days, over a background that
 * shades from night to day and back. setData stores the warnings sorted by level and prepares the
 * gradient columns; layoutSubviews then places columns and labels and builds the bars anew from
 * the stored warnings. The gradient works with real instants, while the bars are placed in local
 * clock time, which is why there are two functions for the start of the day. Gradient stops are
 * recomputed only when the place or the day changes.
 */
#include "Veltrano/forecast/warnings/AlertOverviewCellView.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "Veltrano/forecast/warnings/AlertLevels.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "VeltranoBaseFramework/data/astro/NullPhenomenon.h"
#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/GradientLayer.h"

namespace app {
namespace {

// The timeline and the gradient day are placed with offset 0 where the zone name names no zone.
pf::TimeZone zoneOf(const vbase::LocationResult& location) {
    return ForecastTexts::zoneOf(location).value_or(pf::TimeZone::utc());
}

// Seconds to add to UTC at that instant; the result can differ between two instants when the
// clocks change in between.
double offsetAt(const pf::TimeZone& zone, double at) { return zone.secondsFromGMT(pf::Date(at)); }

std::shared_ptr<pf::ui::Label> cellLabel(double size, bool bold, pf::TextAlignment alignment) {
    auto label = std::make_shared<pf::ui::Label>();
    label->setFont(bold ? pf::Font::boldSystemFontOfSize(size) : pf::Font::systemFontOfSize(size));
    label->setTextColor(pf::Color::whiteColor());
    label->setTextAlignment(alignment);
    label->setShadowColor(pf::Color::colorWithWhite(0, 0.5));
    label->setShadowOffset({0, 1});
    return label;
}

// A day has at most eight stops; room for them is made once.
constexpr std::size_t kMostStops = 8;

// Colours and positions are parallel lists, and add() keeps them equally long. The longest case
// has three stops up to sunrise, two at sunset and three around the next sunrise.
struct StopList {
    StopList() {
        stops.colors.reserve(kMostStops);
        stops.locations.reserve(kMostStops);
    }
    SunlightGradient::Stops stops;
    void add(const pf::Color& colour, double location) {
        stops.colors.push_back(colour);
        stops.locations.push_back(location);
    }
};

}  // namespace

AlertOverviewCellView::AlertOverviewCellView(const std::string& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      background_(std::make_shared<pf::ui::View>()),
      type_(cellLabel(16, true, pf::TextAlignment::Left)) {
    background_->setBackgroundColor(Colors::background());
    // Bars of warnings that began before today or end after the third day stay inside the timeline.
    background_->setClipsToBounds(true);
    // The background is added first, so the title and time labels lie above the bars, which are
    // its subviews.
    contentView().addSubview(background_);
    contentView().addSubview(type_);
    for (auto& label : timeLabels_) {
        label = cellLabel(11, false, pf::TextAlignment::Center);
        contentView().addSubview(label);
    }
    setBackgroundColor(Colors::background());
    setUp();
}

AlertOverviewCellView::~AlertOverviewCellView() = default;

void AlertOverviewCellView::setUp() {
    hourFormatter_ = std::make_unique<pf::DateFormatter>();
    hourFormatter_->setTimeZone(pf::TimeZone::utc());
    hourFormatter_->setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short);
    sunlightGradientArray_.reserve(kColumns);
    setSeparatorInset({});
    setLayoutMargins({});
    setPreservesSuperviewLayoutMargins(false);
}

void AlertOverviewCellView::setData(const std::vector<std::shared_ptr<vbase::OVAlertDescriptor>>& alerts,
                                    const std::shared_ptr<vbase::LocationResult>& location) {
    location_ = location;
    if (alerts.empty()) return;
    const auto& first = alerts.front();
    if (auto proxy = vbase::OVAlertService::sharedManager().infoProxy()) first->setDelegate(std::shared_ptr<pf::Object>(proxy));
    type_->setText(first->title().value_or(""));
    data_ = alerts;
    // Higher levels come later and are drawn on top.
    std::stable_sort(data_.begin(), data_.end(), [](const auto& a, const auto& b) {
        // A warning without a level counts as 0 here and so lies beneath level 1. Equal levels
        // keep the order they were given in.
        return AlertLevels::levelOf(*a).value_or(0) < AlertLevels::levelOf(*b).value_or(0);
    });
    showTimeLabels();
    if (!location_) return;
    const pf::Date start = gradientDayStart(pf::Environment::current().clock().now(), *location_);
    setGradientBackgroundForStartDtg(start, start.dateByAddingTimeInterval(kDay), *location_, kColumns);
    setNeedsLayout();
}

void AlertOverviewCellView::showTimeLabels() {
    try {
        // The labels mark noon and midnight by turns on the formatter's clock, UTC: the first two
        // texts serve all five.
        const std::array<std::string, 2> texts = {hourFormatter_->stringFromDate(pf::Date(43200.0)),
                                                  hourFormatter_->stringFromDate(pf::Date(86400.0))};
        // Labels 0, 2 and 4 show noon, 1 and 3 midnight. This matches layoutSubviews, which
        // centres them at sixths of the width: a sixth of three days is half a day.
        for (std::size_t i = 0; i < timeLabels_.size(); ++i) timeLabels_[i]->setText(texts[i % 2]);
    } catch (const std::exception& failure) {
        pf::Log::write(std::string("AlertOverviewCellView: time labels: ") + failure.what());
    }
}

// Takes midnight of the current UTC date and moves it to the instant at which that date begins on
// the place's clock. For t = 900000 and an offset of 7200, the UTC midnight is 864000 and the
// result 856800.
pf::Date AlertOverviewCellView::gradientDayStart(pf::Date now, const vbase::LocationResult& location) {
    const double t = now.timeIntervalSince1970();
    const double utcMidnight = std::floor(t / kDay) * kDay;
    return pf::Date(utcMidnight - offsetAt(zoneOf(location), t));
}

// Gives midnight of the place's own date as local clock seconds, not as a real instant: the offset
// is added before rounding down and not taken off again. For t = 900000 and an offset of 7200,
// 907200 rounds down to 864000. barFrame relies on this and adds the offset to the warning's
// times.
pf::Date AlertOverviewCellView::timelineStart(pf::Date now, const vbase::LocationResult& location) {
    const double t = now.timeIntervalSince1970();
    return pf::Date(std::floor((t + offsetAt(zoneOf(location), t)) / kDay) * kDay);
}

SunlightGradient::Stops AlertOverviewCellView::gradientStops(pf::Date start, pf::Date end, const vbase::LocationResult& location) {
    vbase::SunCalculations sun;
    return gradientStops(start, end, location, sun);
}

// Positions are fractions of the span from start to end. Example with S = 0, E = 86400, sunrise at
// 21600 and sunset at 64800: night at 0 and at (21600 - kRamp) / 86400, day at 0.25 and 0.75,
// night at (64800 + kRamp) / 86400 and at 1. Positions can fall outside 0 to 1; the caller passes
// them through SunlightGradient::forDrawing before use.
SunlightGradient::Stops AlertOverviewCellView::gradientStops(pf::Date start, pf::Date end, const vbase::LocationResult& location,
                                                             vbase::SunCalculations& sun) {
    const pf::Color& day = Colors::daytime();
    const pf::Color& night = Colors::nighttime();
    const double S = start.timeIntervalSince1970();
    const double E = end.timeIntervalSince1970();
    const double D = E - S;
    StopList out;
    std::optional<pf::Date> rise;
    std::optional<pf::Date> set;
    try {
        const double longitude = ForecastTexts::value(location.longitude());
        const double latitude = ForecastTexts::value(location.latitude());
        const pf::TimeZone zone = zoneOf(location);
        rise = sun.sunTimesforDate(start, longitude, latitude, vbase::SunCalculations::kSunrise, zone);
        set = sun.sunTimesforDate(start, longitude, latitude, vbase::SunCalculations::kSunset, zone);
    } catch (const vbase::NullPhenomenon& polar) {
        // With no sunrise or sunset to place, the whole day gets a single colour.
        const pf::Color& colour = polar.isPolarDay() ? day : night;
        out.add(colour, 0), out.add(colour, 1);
        return std::move(out.stops);
    } catch (const std::exception& failure) {
        pf::Log::write(std::string("AlertOverviewCellView: no sun times: ") + failure.what());
        return {};
    }
    // An empty result means no gradient can be given; the check on D also keeps the divisions
    // below from dividing by zero.
    if (!rise || !set || D <= 0) return {};
    const double R = rise->timeIntervalSince1970();
    double T = set->timeIntervalSince1970();
    // A sunset earlier than the sunrise is moved to the following day, so that daylight runs from
    // R to T: R = 72000 and T = 3600 give T = 90000.
    if (T < R) T += kDay;
    if (R == T) return {};
    if (S < R) {
        // The extra night stop at 0 is needed only when the ramp begins after the start; otherwise
        // the next stop already lies at or before it.
        if ((R - S - kRamp) / D > 0) out.add(night, 0);
        out.add(night, (R - S - kRamp) / D);
        out.add(day, (R - S) / D);
    } else {
        out.add(day, 0);
    }
    if (E > T) {
        out.add(day, (T - S) / D);
        out.add(night, (T - S + kRamp) / D);
        // The next sunrise is taken as exactly a day after this one. It matters when the sun rose
        // before the start: with S = 0, E = 86400 and R = -3600, R2 is 82800, and the day colour
        // returns at about 0.96.
        const double R2 = R + kDay;
        if (E > R2) {
            out.add(night, (R2 - S - kRamp) / D);
            out.add(day, (R2 - S) / D);
            out.add(day, 1);
        } else {
            out.add(night, 1);
        }
    } else {
        out.add(day, 1);
    }
    // A member of a local object is not moved implicitly on return, so the move is spelled out to
    // spare copying both lists.
    return std::move(out.stops);
}

void AlertOverviewCellView::setGradientBackgroundForStartDtg(std::optional<pf::Date> start, std::optional<pf::Date> end,
                                                             const vbase::LocationResult& location, int days) {
    if (!start || !end) {
        // Forgetting the remembered key makes the next complete call compute the gradient again;
        // existing layers stay as they are.
        uid_.reset(), startDtg_.reset(), endDtg_.reset();
        return;
    }
    const auto uid = location.uid() ? std::optional<long long>(location.uid()->integerValue()) : std::nullopt;
    // setData may run often for the same place and day, and this return then spares the sun
    // calculation.
    if (uid == uid_ && start == startDtg_ && end == endDtg_) return;
    uid_ = uid, startDtg_ = start, endDtg_ = end;
    // The stops as a gradient draws them: clamped to the day, in order.
    const SunlightGradient::Stops drawn = SunlightGradient::forDrawing(gradientStops(*start, *end, location, sun_));
    const pf::Rect bounds = background_->bounds();
    const double width = bounds.width / days;
    // All columns get the same stops, so the one computed day is repeated across the timeline.
    for (int i = 0; i < days; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (index >= sunlightGradientArray_.size()) {
            auto layer = std::make_shared<pf::ui::GradientLayer>();
            // This frame is only a first one: the background may not have its size yet, and
            // layoutSubviews sets the frames again.
            layer->setFrame({width * i, 0, width, bounds.height});
            layer->setStartPoint({0, 0});
            layer->setEndPoint({1, 0});
            background_->layer().addSublayer(layer);
            sunlightGradientArray_.push_back(layer);
        }
        sunlightGradientArray_[index]->setColors(drawn.colors);
        sunlightGradientArray_[index]->setLocations(drawn.locations);
    }
}

void AlertOverviewCellView::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const pf::Rect content = contentView().bounds();
    // Comes before the bars are built, because they take their size from the background's bounds.
    background_->setFrame(content);
    const double w = content.width;
    const double h = content.height;
    const double n = static_cast<double>(sunlightGradientArray_.size());
    for (std::size_t i = 0; i < sunlightGradientArray_.size(); ++i) {
        sunlightGradientArray_[i]->setFrame({w / n * static_cast<double>(i), 0, w / n, h});
    }
    type_->setFrame({12, 8, w - 24, 22});
    for (std::size_t i = 0; i < timeLabels_.size(); ++i) {
        // Centres a label 60 wide on its sixth: for w = 300, label 0 has its centre at 50 and
        // starts at 20.
        timeLabels_[i]->setFrame({w * static_cast<double>(i + 1) / 6 - 30, h - 22, 60, 16});
    }
    // Removing a bar changes the list of subviews, so the loop runs over a copy. The gradient
    // columns are plain layers, not views, and stay in place.
    for (const auto& bar : std::vector<std::shared_ptr<pf::ui::View>>(background_->subviews())) bar->removeFromSuperview();
    if (!location_) return;
    const pf::Date origin = timelineStart(pf::Environment::current().clock().now(), *location_);
    for (const auto& alert : data_) addViewForDescriptor(*alert, origin);
}

// Example with origin 864000 and an offset of 7200: a warning starting at 878400 gives a = 14400 +
// 7200 = 21600, six hours into the timeline, and k turns the seconds into points. A warning
// without a start or an end has no bar.
std::optional<pf::Rect> AlertOverviewCellView::barFrame(const vbase::OVAlertDescriptor& alert, pf::Date origin,
                                                        const vbase::LocationResult& location, double width, double height) {
    if (!alert.startDTG() || !alert.endDTG()) return std::nullopt;
    const pf::TimeZone zone = zoneOf(location);
    const double o = origin.timeIntervalSince1970();
    const double k = width / kTimelineSpan;
    // The warning's instants on the timeline in local clock time: the start by the offset at the
    // timeline's start, the end by the one at its end.
    const double a = alert.startDTG()->timeIntervalSince1970() - o + offsetAt(zone, o);
    const double b = alert.endDTG()->timeIntervalSince1970() - o + offsetAt(zone, o + kTimelineSpan);
    const pf::Rect frame{k * a, 0, k * (b - a), height};
    // An infinite or undefined date, or a width that is not finite, must not reach a view's frame.
    if (!std::isfinite(frame.x) || !std::isfinite(frame.width)) return std::nullopt;
    return frame;
}

// Dereferences location_, so it may be called only when a location is set; layoutSubviews checks
// this first.
void AlertOverviewCellView::addViewForDescriptor(const vbase::OVAlertDescriptor& alert, pf::Date start) {
    const pf::Rect bounds = background_->bounds();
    const auto frame = barFrame(alert, start, *location_, bounds.width, bounds.height);
    if (!frame) return;
    auto bar = std::make_shared<pf::ui::View>(*frame);
    bar->setBackgroundColor(AlertLevels::colourFor(AlertLevels::levelOf(alert)));
    background_->addSubview(bar);
}

}  // namespace app
