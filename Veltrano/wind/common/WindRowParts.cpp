/*
 * Makes labels and one shared symbol maker for rows of wind values, and turns numbers into spoken
 * text with a common text for missing ones.
 */
#include "Veltrano/wind/common/WindRowParts.h"

#include <cmath>

#include "Veltrano/shell/interface/ForecastTexts.h"
#include "VeltranoBaseFramework/data/location/Location.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/Format.h"

namespace app {

std::shared_ptr<pf::ui::Label> WindRowParts::label(const pf::Font& font, pf::TextAlignment alignment) {
    auto made = std::make_shared<pf::ui::Label>();
    made->setFont(font);
    made->setTextColor(pf::Color::whiteColor());
    made->setTextAlignment(alignment);
    made->setAdjustsFontSizeToFitWidth(true);
    made->setMinimumScaleFactor(0.6);
    return made;
}

vui::OVCompoundSymbol& WindRowParts::symbols() {
    static vui::OVCompoundSymbol made;
    // A static's initialiser runs once, so the comma expression turns the cache on at the first
    // call alone.
    static const bool cached = (made.setUseCache(true), true);
    (void)cached;
    return made;
}

std::string WindRowParts::spoken(double value, const std::string& text) {
    return !std::isfinite(value) || value <= -9999 ? std::string(ForecastTexts::kMissing) : text;
}

std::string WindRowParts::spokenWhole(double value) {
    // The upper bound is one past the largest int, so 2147483647.5 still passes and truncates into
    // range.
    if (!std::isfinite(value) || value <= -9999 || value >= 2147483648.0) return std::string(ForecastTexts::kMissing);
    return pf::format("%d", static_cast<int>(value));
}

}  // namespace app
