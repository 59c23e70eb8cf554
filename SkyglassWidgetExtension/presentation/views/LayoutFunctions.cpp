/*
 * Turns packed colour numbers, temperatures and dates into the colours and short texts the views
 * draw. Colours are chosen on the Celsius value, while the printed number stays in the
 * measurement's own unit, so equal temperatures in different units share a colour but not a text.
 * The day and hour helpers build their calendar from the default time zone on each call and keep
 * nothing between calls.
 */
#include "SkyglassWidgetExtension/presentation/views/LayoutFunctions.h"

#include <cmath>

#include "SkyglassWidgetExtension/data/dates/DateHelpers.h"
#include "SkyglassWidgetExtension/presentation/resources/WidgetResources.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/TimeZone.h"

namespace widget {

namespace {

constexpr double kChannel = 255.0;

// Shifts the wanted byte to the bottom, masks it and scales it to 0 to 1. With 0xFFCB51 and a
// shift of 8 the byte is 0xCB, 203, which gives about 0.796.
double channel(std::uint32_t value, int shift) { return static_cast<double>((value >> shift) & 0xFF) / kChannel; }

struct ScaleRow {
    double below;  // upper bound, not included
    std::uint32_t rgb;
};

// Rows must stay in ascending order of their bound, because the lookup takes the first row whose
// bound lies above the temperature.
constexpr ScaleRow kScale[] = {
    {-5, 0xFFFFFF}, {0, 0xEEF6F9},  {5, 0xD0ECF4},  {10, 0xD0F0D6}, {15, 0xE2F8A9}, {20, 0xFFEC89},
    {25, 0xFFCB51}, {30, 0xFFAD42}, {35, 0xFF8845}, {40, 0xFE6539}, {45, 0xF03B43},
};
constexpr std::uint32_t kHottest = 0xB547A6;

}  // namespace

pf::Color LayoutFunctions::withHexRGB(std::uint32_t rgb) {
    return pf::Color(channel(rgb, 16), channel(rgb, 8), channel(rgb, 0), 1.0);
}

pf::Color LayoutFunctions::withHexRGBA(std::uint32_t rgba) {
    return pf::Color(channel(rgba, 24), channel(rgba, 16), channel(rgba, 8), channel(rgba, 0));
}

pf::Color LayoutFunctions::temperatureColor(const pf::Measurement<pf::UnitTemperature>& temperature) {
    // The bounds are in Celsius, so other units are converted first. 19.9 takes the row bounded by
    // 20, exactly 20 takes the one bounded by 25, and 45 or more passes every row and gets
    // kHottest.
    const double t = temperature.converted(pf::UnitTemperature::celsius()).value();
    if (std::isnan(t)) return withHexRGB(kHottest);
    for (const ScaleRow& row : kScale) {
        if (t < row.below) return withHexRGB(row.rgb);
    }
    return withHexRGB(kHottest);
}

// Each call makes a new formatter that the caller owns, so changing its settings affects no other
// text.
std::unique_ptr<pf::NumberFormatter> LayoutFunctions::temperatureFormatter() {
    // The decimal style rounds halves to the even neighbour.
    auto formatter = std::make_unique<pf::NumberFormatter>();
    formatter->setNumberStyle(pf::NumberFormatter::Style::Decimal);
    formatter->setMaximumFractionDigits(0);
    formatter->setMinimumFractionDigits(0);
    return formatter;
}

std::string LayoutFunctions::temperatureNumber(const pf::Measurement<pf::UnitTemperature>& temperature) {
    return temperatureFormatter()->stringFromNumber(temperature.value());
}

std::string LayoutFunctions::temperatureText(const pf::Measurement<pf::UnitTemperature>& temperature) {
    // The localized text serves as the format string, so each translation needs its own place for
    // the number.
    return pf::format(WidgetResources::bundle().localizedString(kDegreesKey), temperatureNumber(temperature));
}

std::string LayoutFunctions::hourLabel(pf::Date date) {
    pf::Calendar calendar(pf::TimeZone::defaultTimeZone());
    const std::optional<int> hour = calendar.components(date).hour;
    if (!hour) return "-";
    const int h = *hour;
    // Hour 0 and hour 12 both show as 12, told apart by the suffix: 0 gives 12am, 12 gives 12pm,
    // 13 gives 1pm and 23 gives 11pm.
    const int twelve = h == 0 ? 12 : (h <= 12 ? h : h - 12);
    return std::to_string(twelve) + (h < 12 ? "am" : "pm");
}

bool LayoutFunctions::isCurrentDay(pf::Date date) {
    // The calendar day itself is compared: a start of day keeps the part below the second, and
    // "now" has one.
    pf::Calendar calendar(pf::TimeZone::defaultTimeZone());
    const auto today = calendar.components(pf::Date::now());
    const auto day = calendar.components(date);
    // The era is compared too, because year numbers repeat from one era to another.
    return today.era == day.era && today.year == day.year && today.month == day.month && today.day == day.day;
}

std::string LayoutFunctions::dayLabel(pf::Date date) {
    if (isCurrentDay(date)) return "Today";
    pf::DateFormatter formatter;
    formatter.setLocalizedDateFormatFromTemplate("EEE");
    return formatter.stringFromDate(date);
}

}  // namespace widget
