/*
 * Works out and draws what accompanies the slider's track: a time or date label at every k-th
 * picture, ticks, and weekday names with lines at midnight. The setters discard the cached result
 * and ask for a redraw; drawRect gets it from drawnForSize, which computes positions through
 * marksForSize and lays out the texts only when the cache is empty or the size differs. With two
 * or more dates the first tick belongs at offset_ and the last at the width less offset_.
 */
#include "Veltrano/maps/player/OVSliderAnnotations.h"

#include <algorithm>
#include <cmath>

#include "Veltrano/maps/tiled/SinglePrecision.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/text/AttributedString.h"
#include "platform/graphics/text/TextLayout.h"
#include "platform/ui/view/Device.h"

namespace app {
namespace {

constexpr double kSecondsPerDay = 86400;
constexpr double kMinutesPerDay = 1440;
constexpr int kMostTicksPerLabel = 300;
// Ticks closer than this are left out, all but the labelled ones.
constexpr float kNarrowestTickStep = 5;
// The slider places this view 10 points past its own left end, so 10 here is the slider's edge.
constexpr double kLeftmostDayLabel = 10;
// The two moments whose labels are the widest a time or date label gets.
constexpr pf::Date kFirstSample = pf::Date::fromTimeIntervalSinceReferenceDate(0);
constexpr pf::Date kSecondSample = pf::Date::fromTimeIntervalSinceReferenceDate(-3600);

pf::Size measure(const std::string& text, const pf::Font& font) {
    pf::TextAttributes attributes;
    attributes.font = font;
    return pf::TextLayout::boundingRect(pf::AttributedString(text, attributes), {}).size();
}

// A date no formatter can write (a store's broken time) gets no text instead.
std::string textFor(const pf::DateFormatter& formatter, pf::Date date) {
    if (!std::isfinite(date.timeIntervalSince1970())) return {};
    return formatter.stringFromDate(date);
}

}  // namespace

OVSliderAnnotations::OVSliderAnnotations(const pf::Rect& frame)
    : View(frame), zone_(pf::TimeZone::defaultTimeZone()) {
    // Touches must pass through to the slider beneath, which turns them into an index.
    setUserInteractionEnabled(false);
    setBackgroundColor(std::nullopt);
    setOpaque(false);
    setContentMode(ContentMode::Redraw);
    df_.setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short);
    df_.setTimeZone(zone_);
    dfDay_.setTimeZone(zone_);
    const bool tablet = pf::ui::Device::currentDevice().userInterfaceIdiom() == pf::ui::Device::UserInterfaceIdiom::Pad;
    dfDay_.setDateFormat(tablet ? "EEEE" : "EE");
    gregorian_.setTimeZone(zone_);
}

void OVSliderAnnotations::setDtgs(std::vector<pf::Date> dtgs) {
    dtgs_ = std::move(dtgs);
    drawn_.reset();
    setNeedsDisplay();
}

void OVSliderAnnotations::setOffset(double offset) {
    // The slider sets the offset at every layout; without this check each one would throw the
    // cache away.
    if (offset == offset_) return;
    offset_ = offset;
    drawn_.reset();
    setNeedsDisplay();
}

void OVSliderAnnotations::setXstartForecast(double xstart) {
    if (xstart == xstartForecast_) return;
    xstartForecast_ = xstart;
    drawn_.reset();
    setNeedsDisplay();
}

OVSliderAnnotations::LabelBox OVSliderAnnotations::sampleLabelBox() {
    // Written in UTC, the samples do not vary with the device's time zone; zone_ must come back
    // afterwards, as addTicks writes the real times with this formatter.
    df_.setTimeZone(pf::TimeZone::utc());
    const pf::Size first = measure(df_.stringFromDate(kFirstSample), font_);
    const pf::Size second = measure(df_.stringFromDate(kSecondSample), font_);
    df_.setTimeZone(zone_);
    const pf::Size& wider = second.width > first.width ? second : first;
    return {wider.width + measure(" ", font_).width, wider.height};
}

OVSliderAnnotations::Marks OVSliderAnnotations::marksForSize(const pf::Size& size) {
    Marks marks;
    if (dtgs_.empty()) return marks;
    const double w = size.width;
    const double h = size.height;
    double interval = 0;
    if (dtgs_.size() >= 2) {
        interval = dtgs_[1].timeIntervalSinceDate(dtgs_[0]);
        using Style = pf::DateFormatter::Style;
        if (interval >= kSecondsPerDay) {
            df_.setStyles(Style::Short, Style::None);
        } else {
            df_.setStyles(Style::None, Style::Short);
        }
    }
    // Comes after the choice of style, since the samples are measured in that style.
    const LabelBox label = sampleLabelBox();
    // A single date divides by zero: if the width exceeds twice the offset, the step is infinite,
    // k becomes 1 and the one label stands at the offset.
    const float step = singlePrecision((w - 2 * offset_) / static_cast<double>(dtgs_.size() - 1));
    int k = kMostTicksPerLabel;
    // Finds the smallest k for which k steps are wider than a label. At width 320, offset 25 and
    // 41 dates the step is 6.75; a label 40 wide gets k = 6, as 40 / 5 = 8 is too much and 40 / 6
    // ≈ 6.67 fits.
    for (int candidate = 1; candidate <= kMostTicksPerLabel; ++candidate) {
        if (label.width / candidate < step) {
            k = candidate;
            break;
        }
    }
    addTicks(marks, w, h, step, label.height, k);
    if (dtgs_.size() >= 2) addDays(marks, w, h, interval, label.height);
    return marks;
}

void OVSliderAnnotations::addTicks(Marks& marks, double w, double h, float step, double labelH, int k) {
    const pf::Color& yellow = Colors::ovYellow();
    const double forecastX = w * xstartForecast_;
    float x = singlePrecision(offset_);
    for (std::size_t i = 0; i < dtgs_.size(); ++i, x += step) {
        // Strictly greater, so a tick exactly at the forecast start is already yellow.
        const pf::Color colour = forecastX > x ? pf::Color::whiteColor() : yellow;
        if (i % static_cast<std::size_t>(k) == 0) {
            std::string text = textFor(df_, dtgs_[i]);
            const pf::Size textSize = measure(text, font_);
            // Centred on its tick but kept inside the view: x = 25 and a width of 60 give -5,
            // which becomes 0.
            const double left = std::max(nearestWholeInSinglePrecision(x - textSize.width / 2), 0.0);
            marks.timeLabels.push_back({std::move(text), {left, 0}, textSize, colour});
            marks.ticks.push_back({{x, labelH - 1}, {x, h / 2}, colour});
        } else if (step >= kNarrowestTickStep) {
            marks.ticks.push_back({{x, labelH + 1}, {x, h / 2}, colour});
        }
    }
}

// A weekday name under every midnight inside the span, the first day's under the view's left end
// unless it would reach the second day's; day lines only where the dates are evenly spaced, since
// only there the ticks stand at their times.
void OVSliderAnnotations::addDays(Marks& marks, double w, double h, double interval, double labelH) {
    const pf::Date first = dtgs_.front();
    const double span = dtgs_.back().timeIntervalSinceDate(first);
    const float days = singlePrecision(span / kSecondsPerDay);
    if (!(days > 0)) return;
    const auto parts = gregorian_.components(first);
    const double m = parts.hour.value_or(0) * 60 + parts.minute.value_or(0);
    const float total = days + singlePrecision(m / kMinutesPerDay);
    const double ppm = (w - 2 * offset_) / (span / 60);
    if (!(ppm > 0) || !std::isfinite(ppm)) return;
    const double dayW = ppm * kMinutesPerDay;
    const double left = nearestWholeInSinglePrecision(offset_);
    // True when the first gap, repeated, fills the whole span: 900 s between 3 dates matches a
    // span of 1800 s.
    const bool evenlySpaced = interval * static_cast<double>(dtgs_.size() - 1) == span;
    // The midnight before the first date, usually left of the first tick. With 0.1 points a
    // minute, left = 25 and a first date at 18:00 (m = 1080) it lies at 25 - 108 = -83, and the
    // next one, dayW = 144 further, at 61.
    double xm = left - ppm * m;
    // More midnights than points could not be told apart; a span of centuries stops there.
    const double mostDays = std::max(w, 0.0) + 2;
    // Every midnight inside the span, the last one too.
    int j = 1;
    // Midnight j lies j - 1 days after the first, so the condition admits those before the last
    // date: from 18:00 over 2 days total is 2.75 and j runs to 3.
    do {
        std::string text = textFor(dfDay_, first.dateByAddingTimeInterval((j - 1) * kSecondsPerDay));
        const pf::Size size = measure(text, font_);
        const double shifted = nearestWholeInSinglePrecision(xm - 0.1 * size.width);
        // This and further midnights lie right of the view: nothing of them would show.
        if (shifted >= w) break;
        if (xm >= left && evenlySpaced) {
            marks.dayLines.push_back({{xm, h - labelH + 1}, {xm, h / 2}, pf::Color::whiteColor()});
        }
        const double lx = std::max(shifted, kLeftmostDayLabel);
        // For the first day, shifted = -100 and dayW = 135 put the next label near 35; a label 30
        // wide at 10 would reach 40 and is dropped.
        if (j != 1 || lx + size.width < shifted + dayW) {
            marks.dayLabels.push_back({std::move(text), {lx, h - size.height}, size, pf::Color::whiteColor()});
        }
        xm += dayW;
        ++j;
    } while (j < total + 1 && j <= mostDays);
}

const OVSliderAnnotations::Drawn& OVSliderAnnotations::drawnForSize(const pf::Size& size) {
    if (drawn_ && drawn_->size == size) return *drawn_;
    Drawn drawn{size, marksForSize(size), {}, {}};
    // Laid out as a text drawn at a point is.
    const auto layOut = [this](const Text& text) {
        pf::TextAttributes attributes;
        attributes.font = font_;
        attributes.foregroundColor = text.colour;
        const pf::AttributedString string(text.text, attributes);
        return pf::TextLayout(string, {}, pf::TextLayout::optionsFor(string));
    };
    // Kept in the order of the labels, because drawRect pairs layouts and origins by index.
    for (const Text& text : drawn.marks.timeLabels) drawn.timeLayouts.push_back(layOut(text));
    for (const Text& text : drawn.marks.dayLabels) drawn.dayLayouts.push_back(layOut(text));
    // Stored before returning, so the reference stays good until a setter or another size replaces
    // the cache.
    drawn_ = std::move(drawn);
    return *drawn_;
}

void OVSliderAnnotations::drawRect(const pf::Rect& rect) {
    View::drawRect(rect);
    pf::GraphicsContext* context = pf::GraphicsContext::current();
    if (!context) return;
    const Drawn& drawn = drawnForSize(bounds().size());
    const Marks& marks = drawn.marks;
    context->saveGState();
    context->setTextDrawingMode(pf::GraphicsContext::TextDrawingMode::Fill);
    context->setShouldAntialias(true);
    const auto drawLine = [&](const Line& line) {
        context->setStrokeColor(line.colour);
        context->strokeLineSegments({line.from, line.to});
    };
    for (std::size_t i = 0; i < marks.timeLabels.size(); ++i)
        context->drawTextLayout(drawn.timeLayouts[i], marks.timeLabels[i].origin);
    std::ranges::for_each(marks.ticks, drawLine);
    std::ranges::for_each(marks.dayLines, drawLine);
    for (std::size_t i = 0; i < marks.dayLabels.size(); ++i)
        context->drawTextLayout(drawn.dayLayouts[i], marks.dayLabels[i].origin);
    context->restoreGState();
}

}  // namespace app
