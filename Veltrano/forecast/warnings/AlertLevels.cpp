/*
 * Reads a warning's severity as its level and maps levels to colours. A missing severity stays
 * empty instead of becoming 0, so each caller decides where such warnings rank.
 */
#include "Veltrano/forecast/warnings/AlertLevels.h"

#include "Veltrano/shell/appearance/Colors.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "platform/graphics/Color.h"

namespace app {

std::optional<std::int64_t> AlertLevels::levelOf(const vbase::OVAlertDescriptor& alert) {
    if (!alert.severity()) return std::nullopt;
    return alert.severity()->integerValue();
}

const pf::Color& AlertLevels::colourFor(std::optional<std::int64_t> level) {
    // Static because the function returns a reference, which must stay valid after the call.
    static const pf::Color clear = pf::Color::clearColor();
    if (level == 1) return Colors::alertLevel1();
    if (level == 2) return Colors::alertLevel2();
    if (level == 3) return Colors::alertLevel3();
    return clear;
}

}  // namespace app
