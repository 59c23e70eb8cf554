/*
 * Turns an observation and its place into what a row shows, and works out the row's geometry and
 * common look. The time formatter and the sun calculator come in through the Clock that the caller
 * passes. The zone from zoneOf is meant for both timeText and isDaylight, so that the printed time
 * and the day or night choice agree. Absent values end in a fallback such as "-", an empty text,
 * day or no picture.
 */
#include "Veltrano/favourites/cells/FavoriteRowTools.h"

#include <algorithm>

#include "Veltrano/forecast/common/StepRules.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastImages.h"
#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/view/Screen.h"

namespace app {

FavoriteRowTools::Clock::Clock()
    : formatter(std::make_unique<pf::DateFormatter>()), sun(std::make_unique<vbase::SunCalculations>()) {
    formatter->setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short);
}

// Defined here because the header only forward-declares the formatter and the calculator, and
// unique_ptr needs the complete types to delete them.
FavoriteRowTools::Clock::~Clock() = default;

// Works from right to left. For content of 320 by 64 with 40 trailing and 84 for the temperature,
// the temperature starts at 196, the symbol (44 square) at 152 and the badge at 140.
FavoriteRowTools::Frames FavoriteRowTools::frames(const pf::Rect& content, double trailing, double temperatureWidth) {
    const double w = content.width;
    const double h = content.height;
    const double symbol = std::min(44.0, h - 12);
    const double right = w - trailing;
    Frames f;
    f.temperature = {right - temperatureWidth, (h - 32) / 2, temperatureWidth, 32};
    f.symbol = {f.temperature.x - symbol, (h - symbol) / 2, symbol, symbol};
    f.badge = {f.symbol.x - 12, f.symbol.y - 2, 22, 20};
    // The texts start at 14 and end 4 before the badge, hence 18: with the badge at 140 they are
    // 122 wide. Narrow content gives 0 instead of a negative width.
    const double text = std::max(0.0, f.badge.x - 18);
    f.line1 = {14, 6, text, 22};
    f.line2 = {14, 28, text, 16};
    f.line3 = {14, 44, text, 15};
    return f;
}

std::string FavoriteRowTools::temperatureText(const vbase::WSObs& obs) {
    const auto tt = obs.tt();
    // -9999 gives "-", while -9998 itself is still formatted.
    if (!tt || tt->integerValue() < kLowestTemperature) return "-";
    return obs.formattedTt();
}

pf::TimeZone FavoriteRowTools::zoneOf(const vbase::LocationResult* location) {
    if (location) {
        if (const auto name = location->timezone(); name && !name->empty()) {
            // A name the platform does not know falls through to the default zone, like an absent
            // or empty one.
            if (auto zone = pf::TimeZone::named(*name)) return *zone;
        }
    }
    return pf::TimeZone::defaultTimeZone();
}

std::string FavoriteRowTools::timeText(const Clock& clock, const vbase::WSObs& obs, const pf::TimeZone& zone) {
    const auto date = obs.date();
    if (!date) return "";
    // The formatter is shared by the rows of a class, so the zone must be set before each use;
    // otherwise the previous row's zone would still apply.
    clock.formatter->setTimeZone(zone);
    return clock.formatter->stringFromDate(*date);
}

bool FavoriteRowTools::isDaylight(Clock& clock, const vbase::WSObs& obs, const vbase::LocationResult* location,
                                  const pf::TimeZone& zone) {
    const auto date = obs.date();
    if (!date || !location || !location->longitude() || !location->latitude()) return true;
    return clock.sun->isDayLightAtDate(*date, location->longitude()->doubleValue(), location->latitude()->doubleValue(),
                                       zone);
}

std::int64_t FavoriteRowTools::highestSeverity(const pf::Array& alerts) { return StepRules::highestSeverity(alerts); }

std::shared_ptr<const pf::Image> FavoriteRowTools::badgeImage(std::int64_t level) {
    // Level 3 asks for "ic_warn-lev3".
    return ForecastImages::named(pf::format("%@%@", pf::Value(kBadgeImagePrefix), pf::Value(level)));
}

std::shared_ptr<const pf::Image> FavoriteRowTools::symbol(const vbase::WSObs& obs, double width, double height) {
    const auto code = obs.symbol();
    if (!code || code->integerValue() < 1) return nullptr;
    vui::OVCompoundSymbol symbols;
    symbols.setUseCache(true);
    auto image = symbols.symbolForCode(code->integerValue(), pf::Size{width, height}, obs.date());
    return image ? std::make_shared<const pf::Image>(std::move(*image)) : nullptr;
}

void FavoriteRowTools::setUpRow(pf::ui::TableViewCell& cell, bool rasterize) {
    cell.setBackgroundColor(Colors::background());
    auto selected = std::make_shared<pf::ui::View>();
    selected->setBackgroundColor(Colors::select());
    cell.setSelectedBackgroundView(std::move(selected));
    if (rasterize) {
        cell.layer().setShouldRasterize(true);
        // A rasterised layer is drawn from a bitmap; without the screen's scale it would look
        // blurred on dense displays.
        cell.layer().setRasterizationScale(pf::ui::Screen::mainScreen().scale());
    }
    cell.setSeparatorInset({});
}

std::shared_ptr<pf::ui::Label> FavoriteRowTools::label(double size, bool bold) {
    auto label = std::make_shared<pf::ui::Label>();
    label->setFont(bold ? pf::Font::boldSystemFontOfSize(size) : pf::Font::systemFontOfSize(size));
    label->setTextColor(pf::Color::whiteColor());
    return label;
}

}  // namespace app
