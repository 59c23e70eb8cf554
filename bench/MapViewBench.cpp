// The tiled map view's hot paths beside the bare libraries doing the same work to the same result:
// a pan at level 3 (layout with pooled weather tiles, then a snapshot over the kept background
// tiles) beside Cairo painting the same tiles; one background square drawn from the disk cache
// beside libjpeg decoding the same file and Cairo drawing it; 300 labelled cities beside Pango
// measuring the same names and the same rectangle tests; and a million projections each way
// beside the same formulas written out. Ours and bare alternate within each iteration, and each
// reports the ratio to the bare side with its goal.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "Veltrano/maps/player/Projector.h"
#include "Veltrano/maps/player/ProjectorConf.h"
#include "Veltrano/maps/tiled/CATiledLayerX.h"
#include "Veltrano/maps/tiled/MapBackgroundView.h"
#include "Veltrano/maps/tiled/MapScrollView.h"
#include "Veltrano/maps/tiled/MapTile.h"
#include "Veltrano/maps/tiled/TiledScrollViewDataSource.h"
#include "VeltranoBaseFramework/maps/pictures/OVMapCityAnnotation.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "VeltranoBaseFramework/maps/tiles/KEImageDescriptor.h"
#include "bench/BareJPEGSurface.h"
#include "bench/BenchFolder.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/graphics/text/FontSet.h"
#include "platform/ui/render/Snapshot.h"
#include "tools/feed-server/MapTileGenerator.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each goal is an upper limit on our time divided by the bare time. It is only published next to
// the measured ratio; nothing here fails when it is exceeded.
constexpr double kPanGoal = 1.5;
constexpr double kBackgroundGoal = 1.3;
constexpr double kCitiesGoal = 1.5;
constexpr double kProjectionGoal = 1.2;
// Level and zoom belong together: 2^3 = 8. A tile is 512 / 8 = 64 map units wide at this level and
// 64 * 8 = 512 pixels wide on screen. Change one without the other and the bare sides no longer
// paint the same squares.
constexpr int kLevel = 3;
constexpr double kZoom = 8;
constexpr double kWidth = 375;
constexpr double kHeight = 667;
const pf::Date kFrame(1782036900);  // 2026-06-21 10:15 UTC

// Takes times summed over all iterations, so this is a ratio of totals and slow iterations weigh
// more. The benchmark's own time column covers both sides together, which is why the ratio has to
// be reported as a counter.
void report(benchmark::State& state, Clock::duration ours, Clock::duration bare, double goal) {
    state.counters["ratio_to_raw"] = std::chrono::duration<double>(ours) / std::chrono::duration<double>(bare);
    state.counters["goal"] = goal;
}

// The same descriptor is built when the fixture saves a tile and when a benchmark looks up its
// file, so the name and the three numbers must be formed alike for both.
std::shared_ptr<vbase::KEImageDescriptor> backgroundTile(std::int64_t col, std::int64_t row) {
    auto tile = std::make_shared<vbase::KEImageDescriptor>();
    tile->setZoomLevel(kLevel);
    tile->setCol(col);
    tile->setRow(row);
    tile->setName("tile_" + std::to_string(row));
    return tile;
}

// The weather tiles: one radar picture of the fixture server for every place.
class Radar : public app::TiledScrollViewDataSource {
public:
    // The picture is generated and decoded once here, so neither step falls inside a timed loop.
    Radar() {
        const auto bytes = tools::MapTileGenerator::layerTile("rad_eu", kFrame, kLevel, 8, 2);
        picture = std::make_shared<const pf::Image>(*pf::Image::decode(*bytes));
    }
    // Ignores the place asked for and gives every tile the same picture, which lets the bare side
    // get by with a single radar surface. Taking the tile from the view's pool makes reuse part of
    // what the pan measures.
    std::shared_ptr<app::MapTile> tileForRow(app::MapScrollView& view, std::int64_t, std::int64_t, std::int64_t,
                                             bool) override {
        auto tile = view.dequeueReusableTile();
        tile->setBackgroundImage(picture);
        return tile;
    }
    void resolutionWillChangeTo(app::MapScrollView&, std::int64_t) override {}
    std::shared_ptr<const pf::Image> picture;
};

// The background tiles of level 3 around Berlin on disk, and a map view at level 3 over them.
struct Fixture {
    std::shared_ptr<vbase::MapService> service;
    Radar radar;
    std::shared_ptr<app::MapScrollView> map;
    // Content offset in zoomed pixels, not map units, that puts Berlin in the middle of the view.
    // Every step of the pan is counted from it.
    pf::Point start;
};

// Built on the first call and kept for the whole process. The benchmarks call it before their
// loops, so the tile files and the first drawing are not timed.
Fixture& fixture() {
    static Fixture made = [] {
        pf::RunLoop::main();
        const auto sandbox = benchfolder::of("veltrano-map-view-bench") / "sandbox";
        pf::Environment::current().setSandboxRoot(sandbox);
        pf::Environment::current().setResourceRoot(VELTRANO_RESOURCE_ROOT);
        Fixture f;
        f.service = std::make_shared<vbase::MapService>();
        // 7 columns by 6 rows, 42 files. At 64 map units a tile they cover x from 384 to 832 and y
        // from 0 to 384.
        for (std::int64_t col = 6; col <= 12; ++col) {
            for (std::int64_t row = 0; row <= 5; ++row) {
                f.service->saveImageToDisk(*tools::MapTileGenerator::backgroundTile(kLevel, col, row), *backgroundTile(col, row));
            }
        }
        f.map = std::make_shared<app::MapScrollView>(pf::Rect{0, 0, kWidth, kHeight});
        f.map->setDataSource(&f.radar);
        f.map->setMapService(f.service);
        f.map->setMaximumResolution(5);
        f.map->setZoomScale(kZoom);
        const pf::Point berlin = app::MapScrollView::calculateScaledPosition({13.405, 52.52});
        // The position is in unzoomed map units, so it is multiplied by the zoom first; then half
        // the view, 187.5 by 333.5 pixels, is taken off to centre it.
        f.start = {berlin.x * kZoom - kWidth / 2, berlin.y * kZoom - kHeight / 2};
        f.map->setContentOffset(f.start);
        f.map->layoutIfNeeded();
        // The background tiles of the whole pan drawn once and kept by the tiled layer.
        auto& layer = f.map->tileContainerView().tiledLayer();
        // The request is in map units, hence the divisions by the zoom. The pan moves at most 7 *
        // 64 = 448 pixels, so its right edge reaches 448 + 375 = 823 pixels past the start, inside
        // the 887 asked for here.
        layer.requestTiles({f.start.x / kZoom, f.start.y / kZoom, (kWidth + 8 * 64) / kZoom, kHeight / kZoom}, kZoom);
        // Tiles still pending when the pan starts would put loading into a measurement meant for
        // kept tiles, so the run loop turns until none is left or the time limit passes.
        pf::RunLoop::main().runUntil([&] { return layer.pendingTileCount() == 0; }, 60.0);
        return f;
    }();
    return made;
}

// Returns a new surface that the caller must destroy. Both formats hold premultiplied colour, so
// only the order of the channels changes and no arithmetic on the values is needed.
cairo_surface_t* surfaceOf(const pf::Image& image) {
    const pf::Image pixels = image.converted(pf::Image::PixelLayout::RGBA8Premultiplied);
    const int width = static_cast<int>(pixels.width());
    const int height = static_cast<int>(pixels.height());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // Cairo chooses the row length and may pad it, so rows are stepped by its stride and not by 4
    // * width.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = pixels.row(y);
        auto* to = reinterpret_cast<std::uint32_t*>(data + stride * y);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = from + 4 * x;
            // ARGB32 is a native-endian 32-bit word with alpha on top, so it is put together by
            // shifts and not by copying bytes. Red FF, green 80, blue 00, alpha FF gives FFFF8000.
            to[x] = std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
        }
    }
    // The pixels were written behind Cairo's back; this tells it to drop anything it holds about
    // the old contents.
    cairo_surface_mark_dirty(surface);
    return surface;
}

void paint(cairo_t* cr, cairo_surface_t* picture, const pf::Rect& rect) {
    cairo_save(cr);
    // The clip is set before the transform changes, so it is in the caller's coordinates. The save
    // and restore around it keep clip and scale from leaking into the next tile.
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(cr);
    // Moving before scaling puts the picture's corner exactly on the rectangle's. The other way
    // round, the offset would be scaled too. A 256-pixel picture in a 512 rectangle is drawn at
    // scale 2.
    cairo_translate(cr, rect.x, rect.y);
    cairo_scale(cr, rect.width / cairo_image_surface_get_width(picture), rect.height / cairo_image_surface_get_height(picture));
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void BM_MapPanLevel3(benchmark::State& state) {
    Fixture& f = fixture();
    auto& layer = f.map->tileContainerView().tiledLayer();
    // The bare side paints the same pictures, turned into Cairo surfaces once.
    cairo_surface_t* radar = surfaceOf(*f.radar.picture);
    std::vector<std::pair<pf::Rect, cairo_surface_t*>> backgrounds;
    // The area is far wider than the view so that the tiles for every step of the pan are
    // collected at once. Tiles without a picture are left out.
    for (const auto& tile : layer.tilesFor({0, 0, 1024, 512}, kZoom)) {
        if (tile.image) backgrounds.emplace_back(tile.rect, surfaceOf(*tile.image));
    }
    Clock::duration ours{}, bare{};
    int step = 0;
    for (auto _ : state) {
        // Steps through 0, 64 and so on to 448 pixels, then starts again at 0, so the pan stays
        // within the tiles drawn beforehand however many iterations run.
        const pf::Point offset{f.start.x + 64 * (step++ % 8), f.start.y};
        const auto start = Clock::now();
        // The new offset only takes effect in the layout, where weather tiles are placed, so the
        // layout must come before the snapshot. Scale 1 gives 375 by 667 pixels, the size of the
        // bare target.
        f.map->setContentOffset(offset);
        f.map->layoutIfNeeded();
        benchmark::DoNotOptimize(pf::ui::snapshot(*f.map, 1));
        const auto middle = Clock::now();
        cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth), static_cast<int>(kHeight));
        cairo_t* cr = cairo_create(target);
        cairo_translate(cr, -offset.x, -offset.y);
        const pf::Rect view{offset.x, offset.y, kWidth, kHeight};
        for (const auto& [rect, picture] : backgrounds) {
            // Kept tiles carry rectangles in map units. For example {512, 128, 64, 64} becomes
            // {4096, 1024, 512, 512} in the zoomed coordinates that the translated context
            // expects.
            const pf::Rect onScreen{rect.x * kZoom, rect.y * kZoom, rect.width * kZoom, rect.height * kZoom};
            if (onScreen.intersects(view)) paint(cr, picture, onScreen);
        }
        const double side = 512.0 / std::exp2(kLevel) * kZoom;
        // Starts at the tile edge at or before the view. With x offset 4500 and side 512,
        // floor(8.79) * 512 = 4096, and the next column at 4608 is still left of 4875, so two
        // columns are painted. Radar goes over the backgrounds, so this loop must come second.
        for (double y = std::floor(offset.y / side) * side; y < offset.y + kHeight; y += side) {
            for (double x = std::floor(offset.x / side) * side; x < offset.x + kWidth; x += side) paint(cr, radar, {x, y, side, side});
        }
        cairo_destroy(cr);
        // Completes any drawing still pending before the pixels are read directly.
        cairo_surface_flush(target);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
        cairo_surface_destroy(target);
        const auto end = Clock::now();
        ours += middle - start;
        bare += end - middle;
    }
    for (const auto& entry : backgrounds) cairo_surface_destroy(entry.second);
    cairo_surface_destroy(radar);
    report(state, ours, bare, kPanGoal);
}

void BM_BackgroundSquareFromDisk(benchmark::State& state) {
    Fixture& f = fixture();
    app::MapBackgroundView& view = f.map->tileContainerView();
    const fs::path file = *f.service->tileCache().tileFile(*backgroundTile(8, 2));
    const double side = 512 / kZoom;
    // The place of tile 8, 2 in map units: {512, 128, 64, 64}. Rendered at scale 8 it fills 512 by
    // 512 pixels, as the bare target does.
    const pf::Rect square{8 * side, 2 * side, side, side};
    Clock::duration ours{}, bare{};
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(pf::ImageRenderer(square.size(), kZoom).image([&](pf::GraphicsContext& context) {
            // Brings the square's corner to the bitmap's origin. The clip follows in the same map
            // units, so it covers the whole bitmap.
            context.translate(-square.x, -square.y);
            context.clipToRect(square);
            // drawRect receives only a rectangle, so the context is made current for it. The scope
            // has to be a named object: a temporary would end before the drawing.
            const pf::GraphicsContext::CurrentScope current(context);
            view.drawRect(square);
        }));
        const auto middle = Clock::now();
        cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 512, 512);
        cairo_t* cr = cairo_create(target);
        cairo_surface_t* tile = benchsupport::bareTileSurface(file);
        cairo_set_source_surface(cr, tile, 0, 0);
        cairo_paint(cr);
        // Only gives up our reference. The context still holds the surface as its source, so the
        // memory goes with cairo_destroy on the next line.
        cairo_surface_destroy(tile);
        cairo_destroy(cr);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
        cairo_surface_destroy(target);
        const auto end = Clock::now();
        ours += middle - start;
        bare += end - middle;
    }
    report(state, ours, bare, kBackgroundGoal);
}

// 300 cities of rank 3 on a grid at level 5, far enough apart for every marker and label.
app::MapScrollView::Cities gridCities() {
    app::MapScrollView::Cities cities;
    // 15 rows of 20: longitudes from -20 to 37 in steps of 3, latitudes from 70 down to 42 in
    // steps of 2. City 45 is at column 5, row 2, so at longitude -5 and latitude 66.
    for (int i = 0; i < 300; ++i) {
        auto city = std::make_shared<vbase::OVMapCityAnnotation>();
        city->setUid(vbase::Number(1000 + i));
        city->setName("City " + std::to_string(i));
        city->setLongitude(vbase::Number(-20.0 + (i % 20) * 3.0));
        city->setLatitude(vbase::Number(70.0 - (i / 20) * 2.0));
        city->setLevel(3);
        cities.push_back(city);
    }
    return cities;
}

// The rectangles' intersection test written out on their edges (every size here is positive).
bool meet(const pf::Rect& a, const pf::Rect& b) {
    // The comparisons are strict, so rectangles that only share an edge do not meet: one ending at
    // x = 6 and one starting there give 6 < 6, which is false.
    return std::max(a.x, b.x) < std::min(a.x + a.width, b.x + b.width) &&
           std::max(a.y, b.y) < std::min(a.y + a.height, b.y + b.height);
}

void BM_LabelledCities(benchmark::State& state) {
    auto map = std::make_shared<app::MapScrollView>(pf::Rect{0, 0, kWidth, kHeight});
    map->setMaximumResolution(5);
    map->setZoomScale(32);
    const auto cities = gridCities();
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 12px");
    pango_font_description_set_weight(font, PANGO_WEIGHT_HEAVY);
    Clock::duration ours{}, bare{};
    std::size_t shown = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        map->addLocations(cities, std::nullopt);
        // The count has to be read before the empty list goes in. Handing over that empty list is
        // timed as part of our side.
        shown = map->locations().size();
        map->addLocations(app::MapScrollView::Cities{}, std::nullopt);
        const auto middle = Clock::now();
        // The same placing: markers that meet no earlier one, then labels beside them that meet no
        // other marker or label.
        std::vector<pf::Rect> markers;
        std::vector<pf::Rect> labels;
        for (const auto& city : cities) {
            // The bare side asks the map for each point too, so the cost of projecting is in both
            // times and cancels out of the comparison of placing and measuring.
            const pf::Point at = map->pointForCoordinate({city->longitude()->doubleValue(), city->latitude()->doubleValue()});
            const pf::Rect frame{std::round(at.x - 3), std::round(at.y - 3), 6, 6};
            bool free = true;
            // The scan ends at the first hit. When all 300 markers are free it runs in full, 300 *
            // 299 / 2 = 44850 tests.
            for (std::size_t i = 0; i < markers.size() && free; ++i) free = !meet(frame, markers[i]);
            if (free) markers.push_back(frame);
        }
        PangoLayout* layout = pango_layout_new(pf::FontSet::shared().contextForThisThread());
        pango_layout_set_font_description(layout, font);
        for (std::size_t i = 0; i < markers.size(); ++i) {
            // Index i is used for both lists, which is right only while every city keeps its
            // marker. A grid dense enough to drop one would pair later markers with the wrong
            // names.
            const std::string name = cities[i]->name().value_or("");
            pango_layout_set_text(layout, name.c_str(), static_cast<int>(name.size()));
            PangoRectangle logical;
            pango_layout_get_extents(layout, nullptr, &logical);
            // Pango measures in units of 1/1024 pixel, so a logical width of 30720 is 30 pixels.
            // The label starts 7 pixels from the marker's left edge, one past its 6-pixel width.
            const pf::Rect label{markers[i].x + 7, markers[i].y, logical.width / double(PANGO_SCALE), logical.height / double(PANGO_SCALE)};
            bool free = true;
            // Its own marker is skipped, and a label that meets anything is dropped while its
            // marker stays.
            for (std::size_t j = 0; j < markers.size() && free; ++j) free = j == i || !meet(label, markers[j]);
            for (std::size_t j = 0; j < labels.size() && free; ++j) free = !meet(label, labels[j]);
            if (free) labels.push_back(label);
        }
        g_object_unref(layout);
        benchmark::DoNotOptimize(labels.data());
        const auto end = Clock::now();
        ours += middle - start;
        bare += end - middle;
    }
    pango_font_description_free(font);
    state.counters["cities_shown"] = static_cast<double>(shown);
    report(state, ours, bare, kCitiesGoal);
}

// The same steps as the projector, written out for the stereographic type with its constants
// worked out once.
struct BareStereographic {
    // In the initialisers c is the parameter, which hides the member of the same name. The
    // configuration is copied, so the caller's need not outlive this object.
    explicit BareStereographic(const app::ProjectorConf& c)
        : c(c),
          cos0(std::cos(c.latitudeAngle * app::Projector::kDegreesToRadians)),
          sin0(std::sin(c.latitudeAngle * app::Projector::kDegreesToRadians)),
          cosR(std::cos(c.rotationAngle * app::Projector::kDegreesToRadians)),
          sinR(std::sin(c.rotationAngle * app::Projector::kDegreesToRadians)) {}

    // Turns the sphere so that the configured centre lies at 0, 0, projects onto the plane, then
    // scales, rotates and shifts into document coordinates. The centre itself gives X = 1, Y = 0
    // and so x = y = 0.
    pf::Point forward(double lon, double lat) const {
        constexpr double rad = app::Projector::kDegreesToRadians, deg = app::Projector::kRadiansToDegrees, e = 0.001;
        const double shifted = lon - c.longitudeAngle;
        const double l = shifted * rad, p = lat * rad;
        const double cp = std::cos(p), sp = std::sin(p), cl = std::cos(l);
        const double X = cos0 * cp * cl + sin0 * sp, Y = cp * std::sin(l);
        const double newLat = std::asin(cos0 * sp - sin0 * cp * cl) * deg;
        double newLon = shifted;
        // atan only covers -90 to 90 degrees, so the cases restore the half it loses and avoid
        // dividing by an X within 0.001 of zero. X = -0.5, Y = 0.5 with a positive shift gives -45
        // + 180 = 135.
        if (-e < X && X < e && -e < Y && Y < e) newLon = shifted > 90 ? 180 : shifted < -90 ? -180 : 0;
        else if (-e < X && X < e) newLon = Y > 0.00001 ? 90 : -90;
        else if (X > e) newLon = std::atan(Y / X) * deg;
        else if (X < -e && -e < Y && Y < e) newLon = shifted > 0 ? 180 : -180;
        else if (X < -e) newLon = std::atan(Y / X) * deg + (shifted > 0 ? 180 : -180);
        const double lr = newLon * rad, pr = newLat * rad;
        const double d = 1 + std::cos(pr) * std::cos(lr);
        // d falls to zero at the point opposite the centre; the cap keeps the division finite
        // there.
        const double k = d < 0.00000001 ? 100000000 : 1 / d;
        const double x = k * std::cos(pr) * std::sin(lr) * c.xscale * 0.5, y = k * std::sin(pr) * c.yscale * 0.5;
        // Adding 0.5 puts the centre in the middle of the document, and the 1 - flips y because
        // document y grows downwards. With no translation the centre lands at half the width and
        // half the height.
        return {(x * cosR + y * sinR + c.xTranslation + 0.5) * c.documentWidth,
                (1 - (y * cosR - x * sinR + c.yTranslation + 0.5)) * c.documentHeight};
    }

    // Undoes forward in reverse order: document size, translation, rotation and scale first, then
    // the projection, then the turn of the sphere. A change to either method needs its counterpart
    // in the other.
    pf::Point inverse(const pf::Point& at) const {
        constexpr double rad = app::Projector::kDegreesToRadians, deg = app::Projector::kRadiansToDegrees, e = 0.001;
        const double u = at.x / c.documentWidth - (c.xTranslation + 0.5);
        const double v = (1 - at.y / c.documentHeight) - (c.yTranslation + 0.5);
        const double x = (u * cosR - v * sinR) * 2 / c.xscale, y = (v * cosR + u * sinR) * 2 / c.yscale;
        const double s = x * x + y * y;
        double lon = 0, lat = 0;
        // s is 1 at 90 degrees from the centre and 0 at the centre, where both angles stay 0.
        // Elsewhere, x = 0.5, y = 0 gives s = 0.25 and a longitude of atan2(1, 0.75), about 53.13
        // degrees.
        if (s == 1) {
            lon = x == 0 ? 0 : x > 0 ? 90 : -90, lat = std::asin(y) * deg;
        } else if (s != 0) {
            lon = std::atan2(2 * x, 1 - s) * deg, lat = std::asin(2 * y / (1 + s)) * deg;
        }
        const double l = lon * rad, p = lat * rad;
        const double cp = std::cos(p), sp = std::sin(p), cl = std::cos(l);
        // The signs of the sin0 terms are opposite to those in forward, which turns the sphere
        // back.
        const double X = cos0 * cp * cl - sin0 * sp, Y = cp * std::sin(l);
        const double outLat = std::asin(cos0 * sp + sin0 * cp * cl) * deg;
        double outLon = lon;
        // The half is chosen by the sign of Y here, not by a shifted longitude: X = Y = -0.5 gives
        // 45 - 180 = -135.
        if (-e < X && X < e && -e < Y && Y < e) outLon = 0;
        else if (-e < X && X < e) outLon = Y > 0.00001 ? 90 : -90;
        else if (X > e) outLon = std::atan(Y / X) * deg;
        else if (X < -e && -e < Y && Y < e) outLon = -180;
        else if (X < -e) outLon = std::atan(Y / X) * deg + (Y > e ? 180 : -180);
        // Longitude is returned in x and latitude in y. The sum is not wrapped, so a centre of 10
        // and an angle of 175 give 185.
        return {c.longitudeAngle + outLon, outLat};
    }

    app::ProjectorConf c;
    double cos0, sin0, cosR, sinR;
};

void BM_MillionProjectionsEachWay(benchmark::State& state) {
    pf::RunLoop::main();
    // This benchmark does not call fixture(), so it sets the resource root itself before the
    // configuration is loaded.
    pf::Environment::current().setResourceRoot(VELTRANO_RESOURCE_ROOT);
    const auto conf = app::ProjectorConf::initWithRegion("49");
    if (!conf) return state.SkipWithError("no projector_49.plist");
    const app::Projector projector(*conf);
    const BareStereographic bare(*conf);
    constexpr int kCount = 1000000;
    Clock::duration oursTime{}, bareTime{};
    for (auto _ : state) {
        double sum = 0;
        const auto start = Clock::now();
        for (int i = 0; i < kCount; ++i) {
            // A grid of 1000 by 1000 points, longitudes 5 to 14.99 and latitudes 47 to 54.992.
            // Point 123456 is at 9.56, 47.984. The bare loop must use the same formula to project
            // the same points.
            const double lon = 5 + (i % 1000) * 0.01, lat = 47 + (i / 1000) * 0.008;
            const pf::Point at = projector.projectionTransform({lon, lat});
            const app::Geopoint back = projector.XYToLongLat(at);
            sum += back.lon + back.lat;
        }
        const auto middle = Clock::now();
        for (int i = 0; i < kCount; ++i) {
            const double lon = 5 + (i % 1000) * 0.01, lat = 47 + (i / 1000) * 0.008;
            const pf::Point back = bare.inverse(bare.forward(lon, lat));
            // Our loop adds its results and this one subtracts them, so both are used and neither
            // can be optimised away.
            sum -= back.x + back.y;
        }
        const auto end = Clock::now();
        benchmark::DoNotOptimize(sum);
        oursTime += middle - start;
        bareTime += end - middle;
    }
    report(state, oursTime, bareTime, kProjectionGoal);
}

}  // namespace

// Whichever of the first two benchmarks runs first builds the shared fixture, before its own timed
// loop.
BENCHMARK(BM_MapPanLevel3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackgroundSquareFromDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelledCities)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MillionProjectionsEachWay)->Unit(benchmark::kMillisecond);
