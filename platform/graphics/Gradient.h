#pragma once

#include <vector>

#include "platform/graphics/Color.h"

namespace pf {

// Colours at locations from 0 to 1 along a gradient; without locations the colours are spread
// evenly from 0 to 1. Locations outside 0…1 are clamped, and they are taken in the order given.
class Gradient {
public:
    struct Stop {
        double location;
        Color color;
    };

    Gradient(std::vector<Color> colors, std::vector<double> locations = {});

    const std::vector<Stop>& stops() const { return stops_; }

private:
    std::vector<Stop> stops_;
};

}  // namespace pf
