#pragma once

#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Point.h"
#include "platform/ui/layer/Layer.h"

namespace pf {
class GraphicsContext;
}

namespace pf::ui {

// A layer that fills its bounds with an axial gradient between two points given as fractions of
// the bounds (top centre to bottom centre by default), over its background and under its
// sublayers. Without locations the colours are spread evenly; with a count that differs from the
// colours' the locations are ignored.
class GradientLayer : public Layer {
public:
    const std::vector<Color>& colors() const { return colors_; }
    void setColors(std::vector<Color> colors);
    const std::vector<double>& locations() const { return locations_; }
    void setLocations(std::vector<double> locations);
    Point startPoint() const { return startPoint_; }
    void setStartPoint(const Point& point);
    Point endPoint() const { return endPoint_; }
    void setEndPoint(const Point& point);

    void drawInContext(GraphicsContext& context) override;

private:
    std::vector<Color> colors_;
    std::vector<double> locations_;
    Point startPoint_{0.5, 0};
    Point endPoint_{0.5, 1};
};

}  // namespace pf::ui
