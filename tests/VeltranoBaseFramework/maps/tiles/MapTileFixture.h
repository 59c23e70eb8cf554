#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "VeltranoBaseFramework/maps/tiles/KEImageDescriptor.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "tests/VeltranoBaseFramework/maps/service/MapServiceFixture.h"
#include "tests/support/Gate.h"

namespace testsupport {

// A pixel of a picture, premultiplied.
struct Pixel {
    int red, green, blue, alpha;
};
// Row 0 is the picture's top edge.
Pixel pixelAt(const pf::Image& picture, int x, int y);
// Whether `pixel` shows `colour` (straight alpha) within `tolerance` per component.
bool near(const Pixel& pixel, const pf::Color& colour, int tolerance = 4);
std::string describe(const Pixel& pixel);

// A layer of no menu whose map area ends at `maxZoom` (and starts at `minZoom`, where given).
std::shared_ptr<vbase::MapParameterDescriptor> layerWithArea(std::int64_t maxZoom,
                                                             std::optional<std::int64_t> minZoom = std::nullopt);

// A map service whose menu leads back to the fixture server: the background map below "/bg"
// (JPEG, no "ext"), the layers "rad_t" (radar, deepest level 5), "tempprog" (a forecast) and
// "radar" below "/tiles/<id>/" with the pattern "$dtg/$lvl/$col/$row.png". Tiles are answered
// only where a test serves them.
class MapTileFixture : public MapServiceFixture {
protected:
    // 2026-01-01 10:00 UTC, the clock's start.
    static constexpr double kStart = 1767261600;

    MapTileFixture();
    ~MapTileFixture() override;

    // Loads the menu, so tile addresses can be built.
    void loadMenu();
    std::shared_ptr<vbase::MapParameterDescriptor> layer(const std::string& id);

    static std::shared_ptr<vbase::KEImageDescriptor> backgroundTile(std::int64_t zoom, std::int64_t col,
                                                                    std::int64_t row);
    static std::shared_ptr<vbase::KEImageDescriptor> layerTile(const std::string& layer, pf::Date dtg,
                                                               std::int64_t zoom, std::int64_t col, std::int64_t row);
    // The server path of a tile, as the menu's patterns build it.
    static std::string backgroundPath(std::int64_t zoom, std::int64_t col, std::int64_t row);
    static std::string layerPath(const std::string& layer, pf::Date dtg, std::int64_t zoom, std::int64_t col,
                                 std::int64_t row);

    // A 512-pixel tile of one colour.
    static pf::Data png(const pf::Color& colour);
    static pf::Data jpeg(const pf::Color& colour);
    static pf::Image solid(const pf::Color& colour, int side = 512);
    void serve(const std::string& path, const pf::Data& body);
    // The same, answered only once `gate` opens: the download is still running while the test looks.
    void serve(const std::string& path, const pf::Data& body, const Gate& gate);
    std::size_t requestsTo(const std::string& path) const;

    // Counts a block's answers and keeps the last picture and error.
    struct Answers {
        std::mutex mutex;
        int calls = 0;
        std::shared_ptr<pf::Image> picture;
        pf::Error error;
        std::thread::id thread;

        auto imageBlock() {
            return [this](std::shared_ptr<pf::Image> image, pf::Error e) {
                std::lock_guard lock(mutex);
                ++calls;
                picture = std::move(image);
                error = std::move(e);
                thread = std::this_thread::get_id();
            };
        }
        int count() {
            std::lock_guard lock(mutex);
            return calls;
        }
    };
    // Turns the main loop until `answers` has `count` calls, then until idle.
    bool waitFor(Answers& answers, int count = 1);
    using MapServiceFixture::waitFor;
};

}  // namespace testsupport
