#include "Veltrano/forecast/common/HourRowTools.h"

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Label.h"

namespace app {

pf::DateFormatter& HourRowTools::shortTimeFormatter() {
    static pf::DateFormatter formatter;
    static const bool styled = (formatter.setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short), true);
    (void)styled;
    return formatter;
}

vui::OVCompoundSymbol& HourRowTools::symbols() {
    static vui::OVCompoundSymbol symbols;
    static const bool cached = (symbols.setUseCache(true), true);
    (void)cached;
    return symbols;
}

pf::TimeZone HourRowTools::zoneFor(const vbase::LocationResult& location) {
    const auto name = location.timezone();
    if (!name || name->empty()) return pf::TimeZone::defaultTimeZone();
    return pf::TimeZone::named(*name).value_or(pf::TimeZone::defaultTimeZone());
}

std::shared_ptr<pf::ui::Label> HourRowTools::label(const pf::Font& font, pf::TextAlignment alignment) {
    auto made = std::make_shared<pf::ui::Label>();
    made->setFont(font);
    made->setTextColor(pf::Color::whiteColor());
    made->setTextAlignment(alignment);
    return made;
}

}  // namespace app
