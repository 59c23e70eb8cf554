#pragma once

#include <memory>
#include <string>

#include "platform/foundation/TimeZone.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Label.h"

namespace vbase {
class Location;
}
namespace vui {
class OVCompoundSymbol;
}

namespace app {

// What the wind rows share: their labels, symbol maker and the zone a location names.
class WindRowParts {
public:
    WindRowParts() = delete;

    static std::shared_ptr<pf::ui::Label> label(const pf::Font& font, pf::TextAlignment alignment = pf::TextAlignment::Left);
    // The location's zone; the device's for an empty or unknown name.
    static pf::TimeZone zoneOf(const vbase::Location& location);
    // The rows' symbol maker, cache on. Main thread only.
    static vui::OVCompoundSymbol& symbols();
    // The screen reader's text of a missing number.
    static std::string spoken(double value, const std::string& text);
    // The screen reader's text of a whole number: what a 32-bit integer holds of it, a dash for a
    // missing value and for what no such integer holds (no undefined cast of NaN or infinity).
    static std::string spokenWhole(double value);
};

}  // namespace app
