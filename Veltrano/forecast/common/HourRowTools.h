#pragma once

#include <memory>

#include "platform/foundation/TimeZone.h"
#include "platform/graphics/text/ParagraphStyle.h"

namespace pf {
class DateFormatter;
class Font;
}
namespace pf::ui {
class Label;
}
namespace vbase {
class LocationResult;
}
namespace vui {
class OVCompoundSymbol;
}

namespace app {

// What every hour row of the forecast lists shares: one short-time formatter and one symbol maker
// with its image cache on, made on first use and used from the main thread only. A row turns the
// formatter to its location's zone before each fill.
class HourRowTools {
public:
    HourRowTools() = delete;

    static pf::DateFormatter& shortTimeFormatter();
    static vui::OVCompoundSymbol& symbols();
    // The zone the location names, else the device's.
    static pf::TimeZone zoneFor(const vbase::LocationResult& location);
    // A white label of the rows.
    static std::shared_ptr<pf::ui::Label> label(const pf::Font& font, pf::TextAlignment alignment);
};

}  // namespace app
