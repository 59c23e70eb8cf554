/*
 * Draws a radar area's two map pictures by going through the area's projector in both directions.
 * The background works backwards: shownBox finds which longitudes and latitudes the picture
 * covers, worldRaster paints that stretch as an equirectangular map, and each picture pixel is
 * taken back to its place and sampled from it. The overlay works forwards, projecting the atlas's
 * chains into the picture and stroking them. Both begin with hasSize and shownBox and give nothing
 * when either finds nothing to draw.
 */
#include "tools/radar-art/RadarArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Veltrano/maps/player/Projector.h"
#include "platform/geo/BaseMapPainter.h"
#include "platform/geo/GeoBox.h"
#include "platform/geo/WorldAtlas.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageRenderer.h"

namespace radarart {

namespace {

constexpr int kSampleStep = 16;
// The world picture sampled for the background has about this many pixels per picture pixel
// along each axis, so the resampling keeps coasts smooth.
constexpr double kOversampling = 2;
// Longest side, in pixels, that worldRaster aims for, whatever the picture's size.
constexpr int kLargestRaster = 4096;

// Zero and negative sizes are refused here, before they can reach the divisions by width and
// height in worldRaster and overlay.
bool hasSize(const app::ProjectorConf& conf) {
    return conf.documentWidth > 0 && conf.documentHeight > 0 && conf.documentWidth <= pf::Image::kMaximumDimension &&
           conf.documentHeight <= pf::Image::kMaximumDimension;
}

// The longitudes and latitudes the picture shows, from a grid of its points taken back through
// the projector; empty when no point has a place (a projection without a way back).
pf::geo::GeoBox shownBox(const app::Projector& projector, int width, int height) {
    pf::geo::GeoBox box;
    const auto take = [&](double x, double y) {
        const app::Geopoint place = projector.XYToLongLat({x, y});
        if (std::isfinite(place.lon) && std::isfinite(place.lat)) box.add(pf::geo::GeoPoint{place.lon, place.lat});
    };
    // The grid covers the inside as well as the edges, because the extreme latitude can lie
    // inside, as with a pole in the middle of the picture. Clamping puts the last point on the far
    // edge itself: a width of 40 gives columns 0, 16, 32 and 40.
    for (int row = 0;; row += kSampleStep) {
        const int y = std::min(row, height);
        for (int column = 0;; column += kSampleStep) {
            const int x = std::min(column, width);
            take(x, y);
            if (x == width) break;
        }
        if (y == height) break;
    }
    if (box.isEmpty()) return box;
    // A degree more on every side, so that the sampling at the edges finds the map.
    const double margin = 1;
    // Clamped so that the margin does not reach past the poles or the 180 degree meridian.
    box.west = std::max(-180.0, box.west - margin);
    box.east = std::min(180.0, box.east + margin);
    box.south = std::max(-90.0, box.south - margin);
    box.north = std::min(90.0, box.north + margin);
    return box;
}

// A stretch of equirectangular map, sampled with bilinear weights.
class WorldRaster {
public:
    WorldRaster(pf::Image image, const pf::geo::GeoBox& box, double degreesPerPixel)
        : image_(std::move(image)), box_(box), degreesPerPixel_(degreesPerPixel) {}

    void sample(double longitude, double latitude, std::uint8_t* rgb) const {
        // Pixel centres lie half a pixel in, hence the 0.5. With west at 10 and 0.02 degrees a
        // pixel, longitude 10.04 gives 2 - 0.5 = 1.5, half of pixel 1 and half of pixel 2. The
        // clamp gives places outside the box the colour of the edge.
        const double fx = std::clamp((longitude - box_.west) / degreesPerPixel_ - 0.5, 0.0, image_.width() - 1.0);
        const double fy = std::clamp((box_.north - latitude) / degreesPerPixel_ - 0.5, 0.0, image_.height() - 1.0);
        const int x0 = static_cast<int>(fx);
        const int y0 = static_cast<int>(fy);
        // On the last column or row the neighbour is the pixel itself, so the read stays inside
        // the image.
        const int x1 = std::min(x0 + 1, image_.width() - 1);
        const int y1 = std::min(y0 + 1, image_.height() - 1);
        const double ax = fx - x0;
        const double ay = fy - y0;
        for (int c = 0; c < 3; ++c) {
            const double top = at(x0, y0, c) * (1 - ax) + at(x1, y0, c) * ax;
            const double bottom = at(x0, y1, c) * (1 - ax) + at(x1, y1, c) * ax;
            rgb[c] = static_cast<std::uint8_t>(std::lround(top * (1 - ay) + bottom * ay));
        }
    }

private:
    // Counts on three bytes a pixel, which worldRaster ensures by converting to RGB8 first.
    double at(int x, int y, int channel) const { return image_.row(y)[x * 3 + channel]; }

    pf::Image image_;
    pf::geo::GeoBox box_;
    double degreesPerPixel_;
};

std::optional<WorldRaster> worldRaster(const pf::geo::GeoBox& box, int width, int height) {
    const double span = std::max((box.east - box.west) / width, (box.north - box.south) / height);
    // A box of 20 by 10 degrees on a 500 by 250 picture has a span of 0.04, so 0.02 degrees a
    // pixel and a raster of 1000 by 500. The other two terms take over when that would make a side
    // longer than kLargestRaster.
    const double degreesPerPixel =
        std::max({span / kOversampling, (box.east - box.west) / kLargestRaster, (box.north - box.south) / kLargestRaster});
    const int rasterWidth = std::max(1, static_cast<int>(std::ceil((box.east - box.west) / degreesPerPixel)));
    const int rasterHeight = std::max(1, static_cast<int>(std::ceil((box.north - box.south) / degreesPerPixel)));
    auto context = pf::BitmapContext::create(rasterWidth, rasterHeight, pf::BitmapContext::Format::OpaqueRGB);
    if (!context) return std::nullopt;
    // The painter draws with y down from the north-west corner, as for the background tiles.
    context->translate(0, rasterHeight);
    context->scale(1, -1);
    pf::geo::BaseMapPainter::draw(*context,
                                  {.west = box.west,
                                   .north = box.north,
                                   .degreesPerUnit = degreesPerPixel,
                                   .width = static_cast<double>(rasterWidth),
                                   .height = static_cast<double>(rasterHeight)},
                                  pf::geo::BaseMapStyle::Standard);
    const auto image = context->makeImage();
    if (!image) return std::nullopt;
    return WorldRaster(image->converted(pf::Image::PixelLayout::RGB8), box, degreesPerPixel);
}

// Strokes one chain of places through the projector, lifting the pen where a point has no
// picture point or the line would jump across the picture (a chain running round the back).
void strokeChain(pf::GraphicsContext& context, const app::Projector& projector, const pf::geo::GeoChain& chain,
                 double width, double height) {
    context.beginPath();
    bool open = false;
    pf::Point last;
    for (const pf::geo::GeoPoint& p : chain.points()) {
        const pf::Point at = projector.projectionTransform({p.longitude, p.latitude});
        // Points somewhat outside the picture still count, so that a line leaving it is drawn up
        // to the edge; those four picture sizes away or more are dropped.
        const bool usable = at.isFinite() && std::fabs(at.x) < 4 * width && std::fabs(at.y) < 4 * height;
        // On a picture 400 wide, a step of more than 100 lifts the pen and the point starts a new
        // stretch. `last` is read only while the pen is down, when it holds the previous point.
        if (!usable || (open && std::hypot(at.x - last.x, at.y - last.y) > width / 4)) open = false;
        if (!usable) continue;
        if (open) {
            context.addLineTo(at.x, at.y);
        } else {
            context.moveTo(at.x, at.y);
            open = true;
        }
        last = at;
    }
    context.strokePath();
}

}  // namespace

std::vector<std::string> RadarArt::radarAreas(const std::filesystem::path& folder) {
    std::vector<std::string> areas;
    std::error_code failed;
    // With the error code given, a folder that cannot be opened yields no entries instead of
    // throwing, so the result is empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
        const std::string name = entry.path().filename().string();
        constexpr std::string_view kPrefix = "projector_";
        constexpr std::string_view kSuffix = ".plist";
        if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) continue;
        // "projector_12.plist" has 18 characters; less 10 and 6, that leaves "12". Prefix and
        // suffix cannot overlap, so the length does not go below zero.
        const std::string area = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
        if (area.empty() || !std::all_of(area.begin(), area.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        areas.push_back(area);
    }
    // Directory order is unspecified; the sort is by text, so "10" comes before "9".
    std::sort(areas.begin(), areas.end());
    return areas;
}

std::optional<pf::Image> RadarArt::background(const app::ProjectorConf& conf) {
    if (!hasSize(conf)) return std::nullopt;
    const app::Projector projector(conf);
    const int width = conf.documentWidth;
    const int height = conf.documentHeight;
    const pf::geo::GeoBox box = shownBox(projector, width, height);
    if (box.isEmpty()) return std::nullopt;
    const auto world = worldRaster(box, width, height);
    if (!world) return std::nullopt;
    const std::size_t bytesPerRow = static_cast<std::size_t>(width) * 3;
    pf::Data pixels(bytesPerRow * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * bytesPerRow;
        for (int x = 0; x < width; ++x) {
            // Half a pixel is added to aim at the pixel's centre, the counterpart of the half
            // pixel that sample takes off.
            const app::Geopoint place = projector.XYToLongLat({x + 0.5, y + 0.5});
            world->sample(place.lon, place.lat, row + static_cast<std::size_t>(x) * 3);
        }
    }
    return pf::Image::fromPixels(width, height, pf::Image::PixelLayout::RGB8, bytesPerRow, std::move(pixels));
}

std::optional<pf::Image> RadarArt::overlay(const app::ProjectorConf& conf) {
    if (!hasSize(conf)) return std::nullopt;
    const app::Projector projector(conf);
    const double width = conf.documentWidth;
    const double height = conf.documentHeight;
    const pf::geo::GeoBox box = shownBox(projector, conf.documentWidth, conf.documentHeight);
    if (box.isEmpty()) return std::nullopt;
    // The scale of the background's world picture, so that both draw the same coasts.
    const double degreesPerPixel = std::max((box.east - box.west) / width, (box.north - box.south) / height);
    const auto* layer = pf::geo::WorldAtlas::shared().layer(pf::geo::WorldAtlas::detailFor(degreesPerPixel / kOversampling));
    return pf::ImageRenderer({width, height}, 1).image([&](pf::GraphicsContext& context) {
        // Without a layer nothing is stroked, and the picture is still returned.
        if (!layer) return;
        context.setLineJoin(pf::GraphicsContext::LineJoin::Round);
        context.setLineCap(pf::GraphicsContext::LineCap::Round);
        const auto strokeAll = [&](const std::vector<pf::geo::GeoChain>& chains, const pf::Color& colour, double line) {
            context.setStrokeColor(colour);
            context.setLineWidth(line);
            for (const auto& chain : chains) {
                // Chains away from the shown box are skipped before any of their points is
                // projected.
                if (chain.box().intersects(box)) strokeChain(context, projector, chain, width, height);
            }
        };
        strokeAll(layer->land, pf::Color{0.16, 0.2, 0.26, 0.85}, 1.2);
        strokeAll(layer->borders, pf::Color{0.28, 0.22, 0.22, 0.8}, 1);
    });
}

}  // namespace radarart
