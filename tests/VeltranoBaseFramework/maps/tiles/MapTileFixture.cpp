/*
 * Builds the surroundings of the tile tests: a menu whose addresses lead to the fixture server,
 * descriptors for background and layer tiles, one-colour pictures to serve, and the server paths
 * where the service will ask for them. A test normally loads the menu, serves a body under a path
 * built here, starts a load and waits for its answers. Waiting turns the main run loop, because
 * results reach the test through it. The free functions read and compare single pixels.
 */
#include "tests/VeltranoBaseFramework/maps/tiles/MapTileFixture.h"

#include <cmath>
#include <cstdlib>

#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLSession.h"
#include "tests/support/MapServiceIdle.h"

namespace testsupport {

namespace {

std::string menuFor(const std::string& base) {
    // The base address becomes part of the format string, so it must hold no percent sign. The
    // four placeholders take the layer's id, its name, its folder on the server and the forecast
    // flag, in that order.
    const std::string layer = R"(<MapParameterDescriptor id="%@" name="%@" transparent="1" baseURL=")" + base +
                              R"(/tiles/%@/" pattern="$dtg/$lvl/$col/$row.png" opacity="0.8" forecast="%@">)"
                              R"(<MapArea name="Europe" minZoom="2" maxZoom="5"/></MapParameterDescriptor>)";
    return "<MapService><Config version=\"3\" backgroundBaseURL=\"" + base + "/bg\"/>" +
           "<MapGroup id=\"radar\" name=\"Radar\" groupType=\"1\">" + pf::format(layer, "rad_t", "Test", "rad_t", "false") +
           pf::format(layer, "radar", "Radar", "radar", "false") +
           pf::format(layer, "tempprog", "Forecast", "tempprog", "true") + "</MapGroup></MapService>";
}

// "yyyyMMdd_HHmm" in UTC, the layers' default date format.
std::string patternTime(pf::Date date) {
    const std::time_t seconds = static_cast<std::time_t>(date.timeIntervalSince1970());
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    // The text takes 13 characters and a terminator for a four-digit year, as in 20260101_1000.
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d_%H%M", &parts);
    return text;
}

}  // namespace

std::shared_ptr<vbase::MapParameterDescriptor> layerWithArea(std::int64_t maxZoom, std::optional<std::int64_t> minZoom) {
    auto layer = std::make_shared<vbase::MapParameterDescriptor>();
    auto area = std::make_shared<vbase::MapArea>();
    // Without a value the area's lower limit stays unset, which differs from a limit of 0.
    if (minZoom) area->setMinZoom(vbase::MenuNumber::fromValue(pf::Value(*minZoom)));
    area->setMaxZoom(vbase::MenuNumber::fromValue(pf::Value(maxZoom)));
    layer->setMapArea(area);
    return layer;
}

Pixel pixelAt(const pf::Image& picture, int x, int y) {
    // Converting first makes the offset four bytes per pixel whatever layout the picture had. The
    // converted copy must stay alive while its bytes are read, and x and y must lie inside the
    // picture, as they are not checked here.
    const pf::Image rgba = picture.converted(pf::Image::PixelLayout::RGBA8Premultiplied);
    const std::uint8_t* p = rgba.row(y) + static_cast<std::size_t>(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool near(const Pixel& pixel, const pf::Color& colour, int tolerance) {
    // Scales a straight component by the alpha to match the premultiplied pixel: red at alpha 0.5
    // is expected as 128,0,0,128.
    const auto byte = [](double v, double a) { return static_cast<int>(std::lround(v * a * 255)); };
    const double a = colour.alpha();
    return std::abs(pixel.red - byte(colour.red(), a)) <= tolerance &&
           std::abs(pixel.green - byte(colour.green(), a)) <= tolerance &&
           std::abs(pixel.blue - byte(colour.blue(), a)) <= tolerance &&
           std::abs(pixel.alpha - byte(1, a)) <= tolerance;
}

std::string describe(const Pixel& p) {
    return std::to_string(p.red) + "," + std::to_string(p.green) + "," + std::to_string(p.blue) + "," +
           std::to_string(p.alpha);
}

MapTileFixture::MapTileFixture() {
    // The start time is set before a test can store anything, so the times of files and folders
    // count from it.
    env.clock().set(pf::Date(kStart));
    setMenuBody(menuFor(server.baseURL()));
}

// Cancels what is queued, waits up to 15 seconds for running work, then drains the main loop. The
// order matters: callbacks still on their way need the service and the delegate, which are members
// of the base class and go after this body.
MapTileFixture::~MapTileFixture() {
    service->imageQueueMap().cancelAllOperations();
    service->imageQueueOverlay().cancelAllOperations();
    pf::RunLoop::main().runUntil([&] { return testsupport::mapServiceIdle(*service); }, 15.0);
    pf::RunLoop::main().runUntilIdle();
}

void MapTileFixture::loadMenu() {
    service->startMapParameterMenuDownload();
    ASSERT_TRUE(MapServiceFixture::waitFor("service:didFinishDownloadWithResult:"));
    // Drops the messages of the menu download, so a test counts just its own.
    delegate->clear();
}

std::shared_ptr<vbase::MapParameterDescriptor> MapTileFixture::layer(const std::string& id) {
    return service->parameterDescriptorForParameterID(id);
}

std::shared_ptr<vbase::KEImageDescriptor> MapTileFixture::backgroundTile(std::int64_t zoom, std::int64_t col,
                                                                         std::int64_t row) {
    auto tile = std::make_shared<vbase::KEImageDescriptor>();
    tile->setZoomLevel(zoom);
    tile->setCol(col);
    tile->setRow(row);
    // The name carries the row without padding, tile_6, while the server path pads it to
    // tile_0006.
    tile->setName("tile_" + std::to_string(row));
    return tile;
}

std::shared_ptr<vbase::KEImageDescriptor> MapTileFixture::layerTile(const std::string& layer, pf::Date dtg,
                                                                    std::int64_t zoom, std::int64_t col,
                                                                    std::int64_t row) {
    // A layer tile is a background tile with a layer and a frame time added.
    auto tile = backgroundTile(zoom, col, row);
    tile->setParameter(layer);
    tile->setDtg(dtg);
    return tile;
}

std::string MapTileFixture::backgroundPath(std::int64_t zoom, std::int64_t col, std::int64_t row) {
    // Level 3, column 7, row 1 gives /bg/level3/0007/tile_0001.jpg.
    return pf::format("/bg/level%ld/%04ld/tile_%04ld.jpg", zoom, col, row);
}

std::string MapTileFixture::layerPath(const std::string& layer, pf::Date dtg, std::int64_t zoom, std::int64_t col,
                                      std::int64_t row) {
    // Layer rad_t at the start time, level 5, column 34, row 6 gives
    // /tiles/rad_t/20260101_1000/5/0034/0006.png.
    return pf::format("/tiles/%@/%@/%ld/%04ld/%04ld.png", layer, patternTime(dtg), zoom, col, row);
}

pf::Image MapTileFixture::solid(const pf::Color& colour, int side) {
    pf::Data pixels;
    pixels.reserve(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4);
    // Components must lie between 0 and 1, since the cast to a byte does not clamp.
    const auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
    for (int i = 0; i < side * side; ++i) {
        pixels.insert(pixels.end(), {byte(colour.red()), byte(colour.green()), byte(colour.blue()), byte(colour.alpha())});
    }
    return *pf::Image::fromPixels(side, side, pf::Image::PixelLayout::RGBA8, static_cast<std::size_t>(side) * 4,
                                  std::move(pixels));
}

pf::Data MapTileFixture::png(const pf::Color& colour) { return *solid(colour).pngData(); }

pf::Data MapTileFixture::jpeg(const pf::Color& colour) {
    // JPEG has no alpha channel, so the picture is reduced to RGB before encoding.
    return *solid(colour).converted(pf::Image::PixelLayout::RGB8).jpegData(95);
}

namespace {

FixtureServer::Answer tileAnswer(const pf::Data& body) {
    // The same content type goes out with JPEG bodies and with bytes that are no picture.
    return FixtureServer::Answer{.body = std::string(body.begin(), body.end()), .contentType = "image/png"};
}

}  // namespace

void MapTileFixture::serve(const std::string& path, const pf::Data& body) { server.answer(path, tileAnswer(body)); }

void MapTileFixture::serve(const std::string& path, const pf::Data& body, const Gate& gate) {
    server.answerOnceOpen(path, tileAnswer(body), gate);
}

std::size_t MapTileFixture::requestsTo(const std::string& path) const {
    std::size_t count = 0;
    for (const auto& request : server.requests()) count += request.path == path ? 1 : 0;
    return count;
}

// Waits for idle even after enough answers have come, so that a surplus answer is counted too and
// the caller can read the fields without the lock. The result tells just whether the answers
// arrived within 15 seconds.
bool MapTileFixture::waitFor(Answers& answers, int count) {
    const bool arrived = pf::RunLoop::main().runUntil([&] { return answers.count() >= count; }, 15.0);
    pf::RunLoop::main().runUntil([&] { return testsupport::mapServiceIdle(*service); }, 15.0);
    pf::RunLoop::main().runUntilIdle();
    return arrived;
}

}  // namespace testsupport
