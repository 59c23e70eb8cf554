#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/TimeZone.h"
#include "platform/graphics/text/ParagraphStyle.h"

namespace pf {
class DateFormatter;
class Font;
}
namespace pf::ui {
class ImageView;
class Label;
class TableViewCell;
class View;
}
namespace vbase {
class Location;
class LocationResult;
class Number;
class WSHour;
}
namespace vui {
class OVCompoundSymbol;
}

namespace app {

class OVWindArrow;

// What every hour row of the forecast and wind lists shares. The short-time formatter and the
// symbol maker here are the forecast rows' (made on first use, main thread only); a wind row
// hands its own to the fills below.
class HourRowTools {
public:
    HourRowTools() = delete;

    // What a step without a date leaves in the span labels: the previous texts, or none.
    enum class Undated { Keep, Clear };
    // How a row reads a value to tell it from the −9999 of a missing one: as the double the
    // record holds, or in the single precision the feed stores.
    enum class Reading { Double, Single };

    static pf::DateFormatter& shortTimeFormatter();
    static vui::OVCompoundSymbol& symbols();
    // The zone the location names, else the device's.
    static pf::TimeZone zoneFor(const vbase::Location& location);
    // A white label of the rows.
    static std::shared_ptr<pf::ui::Label> label(const pf::Font& font, pf::TextAlignment alignment = pf::TextAlignment::Left);

    // "%@ - " with the step's start, and its end (the step's date), in the formatter's zone.
    static void showSpan(pf::ui::Label& start, pf::ui::Label& end, const vbase::WSHour& step,
                         const pf::DateFormatter& formatter, Undated undated);
    // The maker's symbol of the step at the view's size, for the step's date (the moon at night).
    static void showSymbol(pf::ui::ImageView& view, const vbase::WSHour& step, vui::OVCompoundSymbol& maker);
    static bool isPresent(const std::optional<vbase::Number>& value, Reading reading);
    // Probability, amount and (where the row has the label) sunshine, or "-" for a missing value.
    static void showAmounts(pf::ui::Label& prrr, pf::ui::Label& rrr, pf::ui::Label* sun, const vbase::WSHour& step,
                            Reading reading);
    // The speed and direction; a missing speed shows "-" and leaves the arrow where it was.
    static void showWind(OVWindArrow& arrow, const vbase::WSHour& step);
    // The day look's colour or the night look's, on the row's background view if it has one.
    static void paintDaylight(pf::ui::TableViewCell& row, bool daylight);

    // What the screen reader says of a step, in the order of the rows' one format.
    struct Spoken {
        std::string end;
        std::string weather;
        std::string temperature;
        std::string direction;
        std::string wind;
        std::string sunshine;
        std::string probability;
        std::string amount;
    };
    // The weather words of the step at the place, day or night from the sun there; empty
    // without them or without a place.
    static std::string spokenWeather(const vbase::WSHour& step, const vbase::LocationResult* place);
    // The row's label "Hour Overview" and its value.
    static void speak(pf::ui::View& row, const Spoken& spoken);
    static std::string spokenValue(const Spoken& spoken);
};

}  // namespace app
