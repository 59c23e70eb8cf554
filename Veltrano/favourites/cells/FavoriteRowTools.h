#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/TimeZone.h"
#include "platform/graphics/Rect.h"
#include "platform/foundation/Value.h"

namespace pf {
class DateFormatter;
class Image;
}  // namespace pf
namespace pf::ui {
class Label;
class TableViewCell;
}  // namespace pf::ui
namespace vbase {
class LocationResult;
class SunCalculations;
class WSObs;
}  // namespace vbase

namespace app {

// What the favourites list's rows share: the time formatter and sun calculator a row class
// keeps for all its rows, the temperature text, the zone of the time and the badge picture.
class FavoriteRowTools {
public:
    static constexpr const char* kBadgeImagePrefix = "ic_warn-lev";
    // Temperatures below this are the feed's "missing".
    static constexpr std::int64_t kLowestTemperature = -9998;

    // One per row class, made by its first row: a time formatter without a date part in the
    // short time style, and a sun calculator.
    struct Clock {
        Clock();
        ~Clock();
        std::unique_ptr<pf::DateFormatter> formatter;
        std::unique_ptr<vbase::SunCalculations> sun;
    };

    // Where a row's views go inside its content: the texts' three lines on the left, then the
    // badge on the symbol's upper left corner, the symbol and the temperature, `trailing` points
    // kept free at the right (for an information button).
    struct Frames {
        pf::Rect line1, line2, line3, badge, symbol, temperature;
    };

    FavoriteRowTools() = delete;

    // The clock of the row class `Row`, made by its first row.
    template <class Row>
    static Clock& clockOf() {
        static Clock shared;
        return shared;
    }
    static Frames frames(const pf::Rect& content, double trailing, double temperatureWidth);

    // The observation's formatted temperature, or "-" when it has none or a missing one.
    static std::string temperatureText(const vbase::WSObs& obs);
    // The zone the location's "timezone" names, else the current zone.
    static pf::TimeZone zoneOf(const vbase::LocationResult* location);
    // The observation's time in `zone`, or empty when it has no date.
    static std::string timeText(const Clock& clock, const vbase::WSObs& obs, const pf::TimeZone& zone);
    // Day or night at the observation's place and time; day without a date or a place with coordinates.
    static bool isDaylight(Clock& clock, const vbase::WSObs& obs, const vbase::LocationResult* location,
                           const pf::TimeZone& zone);
    // The highest severity of the warnings, from 0; warnings without one are skipped.
    static std::int64_t highestSeverity(const pf::Array& alerts);
    static std::shared_ptr<const pf::Image> badgeImage(std::int64_t level);
    // The symbol for the observation's code at `size`, or none.
    static std::shared_ptr<const pf::Image> symbol(const vbase::WSObs& obs, double width, double height);
    // The look every row of the family starts with: palette background, a selection view.
    static void setUpRow(pf::ui::TableViewCell& cell, bool rasterize);
    static std::shared_ptr<pf::ui::Label> label(double size, bool bold = false);
};

}  // namespace app
