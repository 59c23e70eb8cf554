#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Measurement.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/foundation/UnitTemperature.h"
#include "platform/graphics/Color.h"

namespace widget {

// The functions both medium layouts share: colours, temperature texts and day and hour labels.
class LayoutFunctions {
public:
    // The key of a column temperature; untranslated, the number and the degree sign.
    static constexpr const char* kDegreesKey = "%@°";

    LayoutFunctions() = delete;

    // 0xRRGGBB; the top byte is ignored; alpha 1.
    static pf::Color withHexRGB(std::uint32_t rgb);
    // 0xRRGGBBAA.
    static pf::Color withHexRGBA(std::uint32_t rgba);
    // The temperature colour scale; a bound belongs to the row that starts with it, NaN to the last.
    static pf::Color temperatureColor(const pf::Measurement<pf::UnitTemperature>& temperature);
    // Whole numbers, halves to the even neighbour.
    static std::unique_ptr<pf::NumberFormatter> temperatureFormatter();
    // The bare value in its own unit, formatted as above.
    static std::string temperatureNumber(const pf::Measurement<pf::UnitTemperature>& temperature);
    // The extension's text for "%@°" with the number.
    static std::string temperatureText(const pf::Measurement<pf::UnitTemperature>& temperature);
    // "12am" … "11pm" in the device's zone; "-" where the calendar gives no hour.
    static std::string hourLabel(pf::Date date);
    // Whether `date` lies on today, in the device's calendar and zone.
    static bool isCurrentDay(pf::Date date);
    // "Today", else the abbreviated weekday in the device's language.
    static std::string dayLabel(pf::Date date);
};

}  // namespace widget
