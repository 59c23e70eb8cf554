/*
 * Pairs each colour with a location once, in the constructor; a location list of another length
 * than the colours is ignored in favour of even spacing.
 */
#include "platform/graphics/Gradient.h"

#include <algorithm>

namespace pf {

Gradient::Gradient(std::vector<Color> colors, std::vector<double> locations) {
    const bool evenly = locations.size() != colors.size();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        double location = 0;
        if (!evenly) {
            location = std::clamp(locations[i], 0.0, 1.0);
        } else if (colors.size() > 1) {
            // Three colours land at 0, 0.5 and 1; a single one stays at 0.
            location = static_cast<double>(i) / static_cast<double>(colors.size() - 1);
        }
        stops_.push_back({location, colors[i]});
    }
}

}  // namespace pf
