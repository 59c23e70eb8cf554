/*
 * Turns weather formulas into PNG pictures: `fieldOf` picks a colour function for a layer and a
 * time in hours, and `paint` samples it pixel by pixel, row by row from the north-west. Layer
 * tiles and upper-air frames go this way, while icons and legends give `paint` a colour function
 * of their own, in pixels instead of degrees. Background tiles come from the base map painter, on
 * the same grid as the layer tiles.
 */
#include "tools/feed-server/MapTileGenerator.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "platform/geo/BaseMapPainter.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"
#include "tools/feed-server/MapMenuGenerator.h"
#include "tools/feed-server/WholeNumber.h"

namespace tools {

namespace {

using Kind = MapMenuGenerator::Kind;

struct Rgba {
    double red, green, blue, alpha;
};

// A colour at (longitude, latitude) in degrees.
using Field = std::function<Rgba(double lon, double lat)>;

std::uint8_t byte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

// `width` × `height` pixels spanning `degrees` per `width` pixels from the north-west corner.
pf::Image paint(int width, int height, double west, double north, double degreesPerPixel, const Field& field) {
    pf::Data pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        // The half moves the sample to the pixel's centre. At zoom 0 a pixel is 180 / 512 ≈ 0.352°
        // wide, so the first sample lies 0.176° inside the tile's edge.
        const double lat = north - (y + 0.5) * degreesPerPixel;
        for (int x = 0; x < width; ++x) {
            const Rgba c = field(west + (x + 0.5) * degreesPerPixel, lat);
            pixels.insert(pixels.end(), {byte(c.red), byte(c.green), byte(c.blue), byte(c.alpha)});
        }
    }
    return *pf::Image::fromPixels(width, height, pf::Image::PixelLayout::RGBA8, static_cast<std::size_t>(width) * 4,
                                  std::move(pixels));
}

// Level z holds 2^(z+1) columns and 2^z rows of tiles 180 / 2^z degrees square: 2 × 1 at zoom 0,
// 8192 × 4096 at zoom 12. The zoom is checked first because shifting by a negative count is
// undefined.
bool insidePyramid(int zoom, std::int64_t col, std::int64_t row) {
    if (zoom < 0 || zoom > MapTileGenerator::kDeepestLevel) return false;
    return col >= 0 && row >= 0 && col < (std::int64_t{2} << zoom) && row < (std::int64_t{1} << zoom);
}

double hours(pf::Date date) { return date.timeIntervalSince1970() / 3600.0; }

// Rain cells drifting east-north-east; 0 where it is dry, up to 1 in the heaviest echoes:
//   v = ½ (sin(1.8 λ − 0.35 t) + sin(2.6 φ + 0.25 t + ½ sin 0.8 λ)) + 0.3 sin(4.2 (λ + φ) − t),
// taken (v − 0.45) / 0.8 into [0, 1]. A tile asks for it pixel by pixel in rows, so the sums are
// split into what the row gives and what the column gives: each sine is then worked out once per
// row or column rather than four times per pixel (a radar tile took 20 ms of sines).
class RainField {
public:
    explicit RainField(double t) : t_(t) {}

    double operator()(double lon, double lat) {
        // The row must be looked up before the column, since a new latitude sends `next_` back to
        // the first column.
        const Row& r = rowAt(lat);
        const Column& c = columnAt(lon);
        // Both sums rest on sin(p + q) = sin p cos q + cos p sin q, with the part in λ taken from
        // the column and the part in φ and t from the row.
        const double v = 0.5 * (c.drift + r.sinA * c.cosB + r.cosA * c.sinB) + 0.3 * (c.sinC * r.cosD + c.cosC * r.sinD);
        return std::clamp((v - 0.45) / 0.8, 0.0, 1.0);
    }

private:
    struct Row {
        // NAN equals nothing, itself included, so the first lookup is sure to fill the row.
        double lat = NAN;
        double sinA = 0, cosA = 0, sinD = 0, cosD = 0;
    };
    struct Column {
        double lon = NAN;
        double drift = 0, sinB = 0, cosB = 0, sinC = 0, cosC = 0;
    };

    const Row& rowAt(double lat) {
        if (row_.lat == lat) return row_;
        const double a = 2.6 * lat + 0.25 * t_;
        const double d = 4.2 * lat - t_;
        row_ = {lat, std::sin(a), std::cos(a), std::sin(d), std::cos(d)};
        next_ = 0;
        return row_;
    }
    // The columns of the first row, met again in the same order on every later one.
    const Column& columnAt(double lon) {
        // Comparing doubles exactly works because `paint` derives a column's longitude by the same
        // arithmetic on each row. A mismatch costs only time: the slot is worked out anew and
        // overwritten.
        if (next_ < columns_.size() && columns_[next_].lon == lon) return columns_[next_++];
        const double b = 0.5 * std::sin(0.8 * lon);
        const double c = 4.2 * lon;
        const Column made{lon, std::sin(1.8 * lon - 0.35 * t_), std::sin(b), std::cos(b), std::sin(c), std::cos(c)};
        if (next_ < columns_.size()) {
            columns_[next_] = made;
        } else {
            columns_.push_back(made);
        }
        return columns_[next_++];
    }

    double t_;
    Row row_;
    std::vector<Column> columns_;
    std::size_t next_ = 0;
};

// A limit belongs to the band above it: 0.3 is already green and 0.8 red.
Rgba echo(double intensity) {
    if (intensity <= 0) return {0, 0, 0, 0};
    if (intensity < 0.3) return {0.4, 0.7, 1.0, 0.55};
    if (intensity < 0.55) return {0.1, 0.75, 0.25, 0.7};
    if (intensity < 0.8) return {1.0, 0.85, 0.1, 0.8};
    return {0.9, 0.1, 0.1, 0.85};
}

// On the equator at longitude 0 and t = 0 this gives 28 + 0 + 3 = 31 °C. `t` is in hours and
// shifts both waves.
double temperature(double lon, double lat, double t) {
    return 28 - 0.55 * std::abs(lat) + 6 * std::sin(lon / 25 + t / 12) + 3 * std::cos(lat / 9 - t / 24);
}

// Blue at −20 °C through green to red at 35 °C.
Rgba temperatureColour(double celsius) {
    // −20 °C gives f = 0 and pure blue, 7.5 °C gives 0.5 and (0.4, 1, 0.4), 35 °C gives 1 and pure
    // red; readings beyond either end keep the end colour.
    const double f = std::clamp((celsius + 20) / 55, 0.0, 1.0);
    return {std::clamp(2 * f - 0.6, 0.0, 1.0), 1 - std::abs(2 * f - 1), std::clamp(1.4 - 2 * f, 0.0, 1.0), 0.7};
}

// The id is read only while choosing and no lambda captures it, so the result may outlive the text
// behind `layerID`. The lambdas holding a `RainField` are mutable because its caches change as it
// is called.
Field fieldOf(std::string_view layerID, Kind kind, double t) {
    switch (kind) {
        case Kind::Radar: return [rain = RainField(t)](double lon, double lat) mutable { return echo(rain(lon, lat)); };
        case Kind::Satellite:
            return [rain = RainField(t)](double lon, double lat) mutable {
                // Scaling the coordinates stretches the rain pattern into broader cloud; the
                // factors are constant, so the row and column caches still match. The sine adds a
                // veil of up to 0.1 in dry places, and the clamp cuts off its negative half there.
                const double cloud = std::clamp(rain(lon * 0.7, lat * 0.8) * 1.4 + 0.1 * std::sin(lon + lat), 0.0, 1.0);
                return Rgba{0.95, 0.95, 0.97, 0.85 * cloud};
            };
        case Kind::Forecast:
        case Kind::Observation:
        case Kind::UpperAir:
            // Within these kinds the id decides: rain is tested first, then wind, and an id
            // matching neither is drawn as temperature.
            if (layerID.starts_with("rr")) {
                return [rain = RainField(t)](double lon, double lat) mutable { return echo(rain(lon, lat)); };
            }
            if (layerID.starts_with("ff") || layerID.ends_with("ff")) {
                return [t](double lon, double lat) {
                    const double speed = 0.5 + 0.5 * std::sin(lat / 6 + t / 10) * std::cos(lon / 8);
                    return Rgba{speed, 0.4 + 0.4 * (1 - speed), 1 - speed, 0.65};
                };
            }
            return [t](double lon, double lat) { return temperatureColour(temperature(lon, lat, t)); };
    }
    return [](double, double) { return Rgba{0, 0, 0, 0}; };
}

std::optional<pf::Date> utc(int year, int month, int day, int hour, int minute) {
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59) return std::nullopt;
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    // `timegm` reads the fields as UTC, whereas `mktime` would bring in the machine's time zone.
    return pf::Date(static_cast<double>(timegm(&parts)));
}

std::optional<pf::Date> compactTime(std::string_view digits, bool withMinutes) {
    const std::size_t length = withMinutes ? 12 : 10;
    // Length and digits are checked up front because `part` cuts at fixed places and dereferences
    // each parsed number without a test. Without minutes, 2016030113 reads as 13:00 on 1 March
    // 2016.
    if (digits.size() != length || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const auto part = [&](std::size_t at, std::size_t count) { return *WholeNumber::of<int>(digits.substr(at, count)); };
    return utc(part(0, 4), part(4, 2), part(6, 2), part(8, 2), withMinutes ? part(10, 2) : 0);
}

}  // namespace

std::optional<pf::Date> MapTileGenerator::frameTime(std::string_view text) {
    // The length test guards the read of `text[8]`. Without its underscore 20160301_1300 becomes
    // the twelve digits 201603011300.
    if (text.size() != 13 || text[8] != '_') return std::nullopt;
    return compactTime(std::string(text.substr(0, 8)) + std::string(text.substr(9)), true);
}

std::optional<pf::Data> MapTileGenerator::backgroundTile(int zoom, std::int64_t col, std::int64_t row,
                                                         pf::geo::BaseMapStyle style) {
    if (!insidePyramid(zoom, col, row)) return std::nullopt;
    auto context = pf::BitmapContext::create(kTileSize, kTileSize, pf::BitmapContext::Format::OpaqueRGB);
    if (!context) return std::nullopt;
    // The painter draws with y down from the tile's north-west corner.
    context->translate(0, kTileSize);
    context->scale(1, -1);
    // At zoom 3 a tile spans 22.5°, so column 9, row 2 has its north-west corner at 9 × 22.5 − 180
    // = 22.5° east and 90 − 45 = 45° north.
    const double degrees = 180.0 / std::exp2(zoom);
    pf::geo::BaseMapPainter::draw(*context,
                                  {.west = static_cast<double>(col) * degrees - 180,
                                   .north = 90 - static_cast<double>(row) * degrees,
                                   .degreesPerUnit = degrees / kTileSize,
                                   .width = kTileSize,
                                   .height = kTileSize},
                                  style);
    const auto tile = context->makeImage();
    if (!tile) return std::nullopt;
    return tile->jpegData(85);
}

std::optional<pf::Data> MapTileGenerator::layerTile(std::string_view layerID, pf::Date frame, int zoom,
                                                    std::int64_t col, std::int64_t row) {
    const auto kind = MapMenuGenerator::kindOf(layerID);
    // Upper-air layers have a kind too, but `upperAirFrame` draws them as one world picture, so
    // they get no tiles.
    if (!kind || *kind == Kind::UpperAir || !insidePyramid(zoom, col, row)) return std::nullopt;
    const double degrees = 180.0 / std::exp2(zoom);
    const pf::Image tile = paint(kTileSize, kTileSize, static_cast<double>(col) * degrees - 180,
                                 90 - static_cast<double>(row) * degrees, degrees / kTileSize,
                                 fieldOf(layerID, *kind, hours(frame)));
    return tile.pngData();
}

std::optional<pf::Data> MapTileGenerator::upperAirFrame(std::string_view filename) {
    // <layer id><level>_<yyyyMMddHH>.png, as the pressure-level frame lists name them.
    if (!filename.ends_with(".png")) return std::nullopt;
    const std::string_view stem = filename.substr(0, filename.size() - 4);
    const std::size_t underscore = stem.rfind('_');
    if (underscore == std::string_view::npos) return std::nullopt;
    const auto time = compactTime(stem.substr(underscore + 1), false);
    const std::string_view layerAndLevel = stem.substr(0, underscore);
    // When nothing but digits is left, `find_last_not_of` returns npos and adding 1 wraps to 0, so
    // the id is empty and the cut stays in range.
    const std::size_t digits = layerAndLevel.find_last_not_of("0123456789") + 1;
    const std::string_view layerID = layerAndLevel.substr(0, digits);
    const auto level = WholeNumber::of<std::int32_t>(layerAndLevel.substr(digits));
    if (!time || !level || !MapMenuGenerator::isPressureLevel(*level)) return std::nullopt;
    // An empty optional differs from `UpperAir`, so this one test also refuses ids that neither
    // menu lists.
    if (MapMenuGenerator::kindOf(layerID) != Kind::UpperAir) return std::nullopt;
    // Higher up it is colder.
    const double lapse = (1000 - *level) * 0.07;
    const Field field = fieldOf(layerID, Kind::UpperAir, hours(*time));
    // 512 × 256 pixels at 360 / 512 ≈ 0.703° cover the whole world. Temperature bypasses `field`
    // because the lapse has to come off before colouring: 10.5 degrees at level 850, 35 at 500, 49
    // at 300.
    const pf::Image world = paint(kTileSize, kTileSize / 2, -180, 90, 360.0 / kTileSize, [&](double lon, double lat) {
        if (layerID.ends_with("tt")) return temperatureColour(temperature(lon, lat, hours(*time)) - lapse);
        return field(lon, lat);
    });
    return world.pngData();
}

pf::Data MapTileGenerator::icon(std::string_view name, int scale) {
    // Unsigned arithmetic wraps on overflow, so a long name still has a defined hash. Its
    // remainders by 7, 5 and 3 set red, green and blue.
    const unsigned hue = std::accumulate(name.begin(), name.end(), 0u,
                                         [](unsigned sum, char c) { return sum * 31 + static_cast<unsigned char>(c); });
    const Rgba colour{0.2 + 0.6 * ((hue % 7) / 6.0), 0.3 + 0.5 * ((hue % 5) / 4.0), 0.8 - 0.5 * ((hue % 3) / 2.0), 1};
    const int side = kIconSize * std::clamp(scale, 1, 2);
    const double half = side / 2.0;
    // Painted in pixel units: "longitude" 0 to the icon's side, "latitude" 0 down to minus the side.
    const pf::Image picture = paint(side, side, 0, 0, 1, [&](double x, double y) {
        // y is negative here, hence the plus. The radius leaves a clear margin of two pixels: 30
        // for a side of 64, 62 for 128.
        return std::hypot(x - half, y + half) < half - 2 ? colour : Rgba{0, 0, 0, 0};
    });
    return *picture.pngData();
}

pf::Data MapTileGenerator::legend(std::string_view name, int scale) {
    const int factor = std::clamp(scale, 1, 2);
    const int width = kLegendWidth * factor;
    const int height = kLegendHeight * factor;
    // A bar of the layer's colours from low to high, on a dark frame.
    const pf::Image picture = paint(width, height, 0, 0, 1, [&](double x, double y) {
        // Samples sit at half pixels, so the border is one pixel wide at scale 1 and two at scale
        // 2; −y turns the downward latitude back into a row position.
        const bool frame = x < factor || x >= width - factor || -y < factor || -y >= height - factor;
        if (frame) return Rgba{0.1, 0.1, 0.1, 0.9};
        const double f = x / width;
        // Spreads the bar over the −20 to 35 °C that `temperatureColour` tells apart.
        if (name == "temperature") return temperatureColour(-20 + 55 * f);
        if (name == "clouds") return Rgba{0.95, 0.95, 0.97, 0.2 + 0.8 * f};
        return echo(f);
    });
    return *picture.pngData();
}

}  // namespace tools
