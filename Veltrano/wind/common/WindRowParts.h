#pragma once

#include <memory>
#include <string>

#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Label.h"

namespace vui {
class OVCompoundSymbol;
}

namespace app {

// What the wind rows share: their labels and symbol maker, and their spoken texts.
class WindRowParts {
public:
    WindRowParts() = delete;

    static std::shared_ptr<pf::ui::Label> label(const pf::Font& font, pf::TextAlignment alignment = pf::TextAlignment::Left);
    // The rows' symbol maker, cache on. Main thread only.
    static vui::OVCompoundSymbol& symbols();
    // The screen reader's text of a missing number.
    static std::string spoken(double value, const std::string& text);
    // The screen reader's text of a whole number: what a 32-bit integer holds of it, a dash for a
    // missing value and for what no such integer holds (no undefined cast of NaN or infinity).
    static std::string spokenWhole(double value);
};

}  // namespace app
