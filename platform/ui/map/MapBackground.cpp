#include "platform/ui/map/MapBackground.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsContext.h"

namespace pf::ui {
namespace {

struct Look {
    Color fill;
    Color line;
    Color axis;
};

Look lookFor(MapType type) {
    switch (type) {
        case MapType::Standard: return {{0.67, 0.82, 0.93}, {1, 1, 1, 0.55}, {1, 1, 1, 0.9}};
        case MapType::Satellite: return {{0.06, 0.15, 0.24}, {1, 1, 1, 0.12}, {1, 1, 1, 0.25}};
        case MapType::Hybrid: return {{0.06, 0.15, 0.24}, {1, 0.92, 0.55, 0.35}, {1, 0.92, 0.55, 0.7}};
    }
    return lookFor(MapType::Standard);
}

const Color kBeyondThePoles = Color::colorWithWhite(0.88);

bool isMultipleOf(double value, double step) {
    const double ratio = value / step;
    return std::fabs(ratio - std::round(ratio)) < 1e-9;
}

}  // namespace

double MapBackground::graticuleSpacing(double degreesPerPoint) {
    static constexpr std::array kSteps = {0.0001, 0.0002, 0.0005, 0.001, 0.002, 0.005, 0.01, 0.02, 0.05,
                                          0.1,    0.2,    0.5,    1.0,   2.0,   5.0,   10.0, 15.0, 30.0};
    const double wanted = degreesPerPoint * kMinimumLineGap;
    for (double step : kSteps) {
        if (step >= wanted) return step;
    }
    return kSteps.back();
}

void MapBackground::draw(GraphicsContext& context, const MapViewport& viewport, MapType type) {
    if (!viewport.hasSize()) return;
    const Size size = viewport.size();
    const Look look = lookFor(type);
    const double top = std::max(0.0, viewport.yForLatitude(90));
    const double bottom = std::min(size.height, viewport.yForLatitude(-90));

    context.saveGState();
    context.setFillColor(kBeyondThePoles);
    context.fillRect({0, 0, size.width, size.height});
    context.setFillColor(look.fill);
    context.fillRect({0, top, size.width, bottom - top});

    const double step = graticuleSpacing(viewport.degreesPerPoint());
    const CoordinateRegion& shown = viewport.region();
    context.setLineWidth(1);
    const double half = size.height / 2 * viewport.degreesPerPoint();
    const double south = std::max(-90.0, shown.center.latitude - half);
    const double north = std::min(90.0, shown.center.latitude + half);
    for (long k = std::lround(std::ceil(south / step)); k * step <= north; ++k) {
        const double y = std::round(viewport.yForLatitude(k * step)) + 0.5;
        context.setStrokeColor(k == 0 ? look.axis : look.line);
        context.strokeLineSegments({{0, y}, {size.width, y}});
    }
    const double west = shown.center.longitude - size.width / 2 * viewport.degreesPerPoint();
    const double east = shown.center.longitude + size.width / 2 * viewport.degreesPerPoint();
    for (long k = std::lround(std::ceil(west / step)); k * step <= east; ++k) {
        const double lon = k * step;
        const double x = std::round(viewport.xForLongitudeOffset(lon - shown.center.longitude)) + 0.5;
        context.setStrokeColor(isMultipleOf(lon, 360) ? look.axis : look.line);
        context.strokeLineSegments({{x, top}, {x, bottom}});
    }
    context.restoreGState();
}

}  // namespace pf::ui
