// Feeds arbitrary wind range, colour-bar mode, speeds, direction, unit and speed text to the wind
// look's colours, arrow and box: every colour stays within 0…1 (or is the scale's purple), and no
// shown text reads "nan".
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Veltrano/shell/interface/OVWindArrow.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/wind/common/GradientView.h"
#include "Veltrano/wind/common/WindBox.h"
#include "Veltrano/wind/common/WindThemeHelpers.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Label.h"

namespace {

// Cursor over the raw input. take() copies with memcpy because the bytes need not be aligned for
// T. When fewer than sizeof(T) bytes remain it returns a zeroed T and leaves the cursor alone, so
// short inputs still run and the leftover bytes end up in the speed text.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    template <class T>
    T take() {
        T value{};
        if (size >= sizeof(T)) {
            std::memcpy(&value, data, sizeof(T));
            data += sizeof(T);
            size -= sizeof(T);
        }
        return value;
    }
};

void checkColour(const pf::Color& colour) {
    for (const double component : {colour.red(), colour.green(), colour.blue(), colour.alpha()}) {
        // Written as a negated range test so that a NaN traps too: both comparisons are false for
        // it.
        if (!(component >= 0 && component <= 1)) __builtin_trap();
    }
}

void checkText(const std::string& text) {
    if (text.find("nan") != std::string::npos || text.find("inf") != std::string::npos) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in{data, size};
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    // Two bits choose how each setting is stored. 0x24 removes the minimum (0), stores the maximum
    // as a double (1) and the mode as an integer (2).
    const std::uint8_t kinds = in.take<std::uint8_t>();
    // The range ends and the mode stored as reals, integers or texts, or not at all.
    const auto store = [&](const char* key, int kind) {
        // The defaults outlive one input, so an absent key has to be removed explicitly. Kinds 0
        // and 3 take no bytes, which shifts where the later fields are read.
        if (kind == 0) defaults.removeObjectForKey(key);
        else if (kind == 1) defaults.setDouble(in.take<double>(), key);
        else if (kind == 2) defaults.setInteger(in.take<std::int64_t>(), key);
        else defaults.setObject(pf::Value(std::string("x")), key);
    };
    store(app::keys::kThresholdMin, kinds & 3);
    store(app::keys::kThresholdMax, (kinds >> 2) & 3);
    store(app::keys::kColorbarMode, (kinds >> 4) & 3);
    defaults.setInteger(in.take<std::int8_t>(), vbase::kKeyWind);
    const double ff = in.take<double>();
    const double ffg = in.take<double>();
    const double direction = in.take<double>();
    const std::string text(reinterpret_cast<const char*>(in.data), in.size);

    checkColour(app::WindThemeHelpers::mapWindColor(ff));
    checkColour(app::GradientView::colorForValue(ff));

    app::OVWindArrow arrow{app::OVWindArrow::NibParts{.unit = true, .sector = true}};
    // The speed texts are raw input and may spell "nan" themselves, so the check below looks at
    // the direction label instead.
    arrow.setWindSpeed(text);
    arrow.setWindSpeedMax(text);
    arrow.setNumSpeed(ff);
    arrow.setDirection(direction);
    checkText(arrow.directionlabel()->text());

    app::WindBox box{pf::Rect{0, 0, 110, 56}};
    box.setFf(ff), box.setFfg(ffg), box.setDirection(direction);
    box.setTime(pf::Date(0));
    // The labels and bars are read after this redraw, once all values are set.
    box.redraw();
    checkText(box.ffLabel().text());
    checkText(box.ffgLabel().text());
    checkText(box.windDirectionLabel().text());
    checkColour(box.colorBarFF().backgroundColor().value_or(pf::Color::clearColor()));
    checkColour(box.colorBarFFG().backgroundColor().value_or(pf::Color::clearColor()));
    return 0;
}
