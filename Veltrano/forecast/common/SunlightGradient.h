#pragma once

#include <optional>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/graphics/Color.h"

namespace vbase {
class LocationResult;
}
namespace pf::ui {
class GradientLayer;
}

namespace app {

// The day/night band behind an outlook strip: night colour while the sun is down, day colour
// while it is up, blending over `margin` seconds before sunrise and after sunset. It remembers the
// location and span it last drew, so filling the same strip again builds nothing.
class SunlightGradient {
public:
    // The outlook row blends over an hour, the observation screen over an hour and a half.
    static constexpr double kOutlookMargin = 3600;
    static constexpr double kObservationMargin = 5400;

    struct Stops {
        std::vector<pf::Color> colors;
        std::vector<double> locations;
        bool operator==(const Stops&) const = default;
    };

    explicit SunlightGradient(double margin) : margin_(margin) {}

    // The stops as fractions of the span from `start` to `end`; each is computed as it comes and
    // may lie outside 0 to 1. A polar day or night gives one colour at 0 and 1; sun times that
    // cannot be had give the locations 0 and 1 without colours; a sunrise equal to the sunset
    // gives nothing.
    static Stops stopsFor(pf::Date start, pf::Date end, const vbase::LocationResult& location, double margin);
    // The same stops as a gradient draws them: the colours at 0 and 1 interpolated along the
    // stops, the stops between them kept, a stop that goes back left out.
    static Stops forDrawing(const Stops& stops);

    // Builds the gradient of `layer` for the span, or clears it (and the remembered key) without
    // a start or an end, or for a span without length. Answers whether it changed the layer.
    bool apply(std::optional<pf::Date> start, std::optional<pf::Date> end, const vbase::LocationResult& location,
               pf::ui::GradientLayer& layer);

    // What the last build computed (before drawing's clamp).
    const Stops& lastStops() const { return last_; }
    int builds() const { return builds_; }

private:
    void clear(pf::ui::GradientLayer& layer);

    double margin_;
    std::optional<long long> uid_;
    std::optional<pf::Date> startDtg_;
    std::optional<pf::Date> endDtg_;
    Stops last_;
    int builds_ = 0;
};

}  // namespace app
