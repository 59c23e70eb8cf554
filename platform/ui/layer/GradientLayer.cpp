/*
 * Draws an axial gradient from colours, locations and two end points, and then lets the base class
 * draw the delegate's content over it. Each setter stores its value and reports the change, which
 * asks for a display pass.
 */
#include "platform/ui/layer/GradientLayer.h"

#include "platform/graphics/Gradient.h"
#include "platform/graphics/GraphicsContext.h"

namespace pf::ui {

void GradientLayer::setColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    didChange("colors");
}

void GradientLayer::setLocations(std::vector<double> locations) {
    locations_ = std::move(locations);
    didChange("locations");
}

void GradientLayer::setStartPoint(const Point& point) {
    startPoint_ = point;
    didChange("startPoint");
}

void GradientLayer::setEndPoint(const Point& point) {
    endPoint_ = point;
    didChange("endPoint");
}

void GradientLayer::drawInContext(GraphicsContext& context) {
    if (!colors_.empty()) {
        const Rect b = bounds();
        const auto at = [&b](const Point& fraction) {
            // With bounds at (10, 20) sized 100 by 50, the fraction (0.5, 1) lands at (60, 70).
            return Point{b.x + fraction.x * b.width, b.y + fraction.y * b.height};
        };
        context.drawLinearGradient(Gradient(colors_, locations_), at(startPoint_), at(endPoint_),
                                   GraphicsContext::DrawsBeforeStartLocation | GraphicsContext::DrawsAfterEndLocation);
    }
    Layer::drawInContext(context);
}

}  // namespace pf::ui
