#include "platform/geo/BaseMapPainter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <cairo.h>

#include "platform/graphics/GraphicsContext.h"

namespace pf::geo {

namespace basemap_detail {

struct LatitudeColour {
    double latitude;
    double red, green, blue;
};

// Land seen from orbit, north to south: ice caps, tundra, boreal forest, steppe, the desert belt,
// rain forest at the equator and the same again southwards.
constexpr std::array kOrbitLand{
    LatitudeColour{90, 0.93, 0.94, 0.96},  LatitudeColour{76, 0.86, 0.88, 0.9},   LatitudeColour{70, 0.44, 0.45, 0.38},
    LatitudeColour{60, 0.17, 0.26, 0.15},  LatitudeColour{46, 0.27, 0.34, 0.19},  LatitudeColour{34, 0.62, 0.54, 0.38},
    LatitudeColour{22, 0.7, 0.58, 0.4},    LatitudeColour{12, 0.3, 0.37, 0.18},   LatitudeColour{0, 0.12, 0.27, 0.1},
    LatitudeColour{-12, 0.25, 0.35, 0.16}, LatitudeColour{-25, 0.62, 0.5, 0.34},  LatitudeColour{-38, 0.32, 0.38, 0.2},
    LatitudeColour{-52, 0.38, 0.4, 0.32},  LatitudeColour{-62, 0.86, 0.88, 0.9},  LatitudeColour{-90, 0.93, 0.94, 0.96},
};

Color orbitLand(double latitude) {
    const double lat = std::clamp(latitude, -90.0, 90.0);
    for (std::size_t i = 1; i < kOrbitLand.size(); ++i) {
        const LatitudeColour& a = kOrbitLand[i - 1];
        const LatitudeColour& b = kOrbitLand[i];
        if (lat < b.latitude) continue;
        const double t = (a.latitude - lat) / (a.latitude - b.latitude);
        return {a.red + t * (b.red - a.red), a.green + t * (b.green - a.green), a.blue + t * (b.blue - a.blue)};
    }
    const LatitudeColour& last = kOrbitLand.back();
    return {last.red, last.green, last.blue};
}

void setSource(cairo_t* cairo, const Color& colour) {
    cairo_set_source_rgba(cairo, colour.red(), colour.green(), colour.blue(), colour.alpha());
}

// Maps degrees to user units through a grid of quarter device pixels counted from the map's
// north-west corner, and leaves out points that land where the one before did.
class GridPath {
public:
    GridPath(cairo_t* cairo, const GeoFrame& frame, double degreesPerPixel, double longitudeShift)
        : cairo_(cairo),
          frame_(frame),
          step_(degreesPerPixel / 4),
          shift_(longitudeShift) {}

    void moveTo(const GeoPoint& p) {
        place(p);
        cairo_move_to(cairo_, x_, y_);
    }
    void lineTo(const GeoPoint& p) {
        const double x = x_;
        const double y = y_;
        place(p);
        if (x != x_ || y != y_) cairo_line_to(cairo_, x_, y_);
    }
    void close() { cairo_close_path(cairo_); }

private:
    void place(const GeoPoint& p) {
        const double longitude = std::round((p.longitude + shift_ + 180) / step_) * step_ - 180;
        const double latitude = 90 - std::round((90 - p.latitude) / step_) * step_;
        x_ = (longitude - frame_.west) / frame_.degreesPerUnit;
        y_ = (frame_.north - latitude) / frame_.degreesPerUnit;
    }

    cairo_t* cairo_;
    GeoFrame frame_;
    double step_;
    double shift_;
    double x_ = 0;
    double y_ = 0;
};

// A ring whose box misses the area adds nothing to the fill there (it lies wholly to one side),
// and neither does a run of it: a run far off is replaced by its end points, which keeps the
// winding inside the area as it was.
void addRing(GridPath& path, const GeoChain& ring, const GeoBox& area) {
    if (!ring.box().intersects(area)) return;
    const auto& points = ring.points();
    path.moveTo(points.front());
    for (std::size_t run = 0; run < ring.runCount(); ++run) {
        const std::size_t end = ring.runEnd(run);
        if (!ring.runBox(run).intersects(area)) {
            path.lineTo(points[end]);
            continue;
        }
        for (std::size_t i = ring.runStart(run) + 1; i <= end; ++i) path.lineTo(points[i]);
    }
    path.close();
}

void addLine(GridPath& path, const GeoChain& line, const GeoBox& area) {
    if (!line.box().intersects(area)) return;
    const auto& points = line.points();
    bool drawing = false;
    for (std::size_t run = 0; run < line.runCount(); ++run) {
        if (!line.runBox(run).intersects(area)) {
            drawing = false;
            continue;
        }
        if (!drawing) path.moveTo(points[line.runStart(run)]);
        drawing = true;
        for (std::size_t i = line.runStart(run) + 1; i <= line.runEnd(run); ++i) path.lineTo(points[i]);
    }
}

// The world's copies (shifted by whole turns) that the frame shows, as longitude shifts.
std::vector<double> shiftsShowing(double west, double east) {
    std::vector<double> shifts;
    for (int turn = static_cast<int>(std::floor((west + 180) / 360)); turn * 360.0 - 180 <= east; ++turn) {
        shifts.push_back(turn * 360.0);
    }
    return shifts;
}

// Satellite land as a vertical gradient through the latitude colours the frame spans; the stops
// lie within the frame, so even the deepest tiles keep the gradient's coordinates small.
cairo_pattern_t* orbitLandPattern(double north, double south, double degreesPerUnit, double topY) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, topY, 0, topY + (north - south) / degreesPerUnit);
    const auto stop = [&](double latitude) {
        const Color c = orbitLand(latitude);
        const double offset = north > south ? (north - latitude) / (north - south) : 0;
        cairo_pattern_add_color_stop_rgb(pattern, std::clamp(offset, 0.0, 1.0), c.red(), c.green(), c.blue());
    };
    stop(north);
    for (const LatitudeColour& band : kOrbitLand) {
        if (band.latitude < north && band.latitude > south) stop(band.latitude);
    }
    stop(south);
    return pattern;
}

}  // namespace basemap_detail

Color BaseMapPainter::seaColor(BaseMapStyle style) {
    if (style == BaseMapStyle::Standard) return {0.67, 0.82, 0.93};
    return {0.04, 0.12, 0.22};
}

Color BaseMapPainter::landColor(BaseMapStyle style, double latitude) {
    if (style == BaseMapStyle::Standard) return {0.95, 0.94, 0.88};
    return basemap_detail::orbitLand(latitude);
}

std::optional<Color> BaseMapPainter::borderColor(BaseMapStyle style) {
    switch (style) {
        case BaseMapStyle::Standard: return Color{0.5, 0.37, 0.56};
        case BaseMapStyle::Satellite: return std::nullopt;
        case BaseMapStyle::Hybrid: return Color{1, 0.85, 0.4};
    }
    return std::nullopt;
}

double BaseMapPainter::borderWidth(double degreesPerUnit) {
    // One unit down to a hundredth of a degree per unit, half a unit more each time that halves.
    return std::clamp(1 + 0.5 * std::log2(0.01 / degreesPerUnit), 1.0, 2.5);
}

void BaseMapPainter::draw(GraphicsContext& context, const GeoFrame& frame, BaseMapStyle style, const WorldAtlas& atlas) {
    using namespace basemap_detail;
    if (!(frame.degreesPerUnit > 0) || !(frame.width > 0) || !(frame.height > 0)) return;
    cairo_t* cairo = context.cairo();
    double dx = 1;
    double dy = 0;
    cairo_user_to_device_distance(cairo, &dx, &dy);
    const double pixelsPerUnit = std::hypot(dx, dy);
    if (!(pixelsPerUnit > 0)) return;
    const double degreesPerPixel = frame.degreesPerUnit / pixelsPerUnit;

    const double north = std::min(frame.north, 90.0);
    const double south = std::max(frame.north - frame.height * frame.degreesPerUnit, -90.0);
    if (!(north > south)) return;
    const double top = (frame.north - north) / frame.degreesPerUnit;
    const double bottom = (frame.north - south) / frame.degreesPerUnit;
    const double west = frame.west;
    const double east = frame.west + frame.width * frame.degreesPerUnit;

    cairo_save(cairo);
    cairo_rectangle(cairo, 0, top, frame.width, bottom - top);
    cairo_clip(cairo);
    setSource(cairo, seaColor(style));
    cairo_paint(cairo);

    const WorldAtlas::Layer* layer = atlas.layer(WorldAtlas::detailFor(degreesPerPixel));
    if (!layer) {
        cairo_restore(cairo);
        return;
    }
    // What lies within two pixels and a border's width of the frame can touch its pixels.
    const double lineWidth = borderWidth(frame.degreesPerUnit);
    const double margin = 2 * degreesPerPixel + lineWidth * frame.degreesPerUnit;
    const std::vector<double> shifts = shiftsShowing(west - margin, east + margin);
    const auto areaFor = [&](double shift) {
        return GeoBox{west - margin - shift, south - margin, east + margin - shift, north + margin};
    };

    cairo_new_path(cairo);
    for (const double shift : shifts) {
        GridPath path(cairo, frame, degreesPerPixel, shift);
        const GeoBox area = areaFor(shift);
        for (const GeoChain& ring : layer->land) addRing(path, ring, area);
    }
    cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
    if (style == BaseMapStyle::Standard) {
        setSource(cairo, landColor(style, 0));
        cairo_fill(cairo);
    } else {
        cairo_pattern_t* land = orbitLandPattern(north, south, frame.degreesPerUnit, top);
        cairo_set_source(cairo, land);
        cairo_fill(cairo);
        cairo_pattern_destroy(land);
    }

    if (const auto border = borderColor(style)) {
        cairo_new_path(cairo);
        for (const double shift : shifts) {
            GridPath path(cairo, frame, degreesPerPixel, shift);
            const GeoBox area = areaFor(shift);
            for (const GeoChain& line : layer->borders) addLine(path, line, area);
        }
        setSource(cairo, *border);
        cairo_set_line_width(cairo, lineWidth);
        cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cairo);
    }
    cairo_restore(cairo);
}

}  // namespace pf::geo
