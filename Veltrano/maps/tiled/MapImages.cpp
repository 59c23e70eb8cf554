#include "Veltrano/maps/tiled/MapImages.h"

#include <map>
#include <mutex>
#include <optional>

#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageRenderer.h"

namespace app {
namespace {

constexpr double kCheckerSquare = 8;
constexpr double kTileSide = 256;

// Two shades of grey in squares, repeated behind a map that does not fill the view.
pf::Image checker() {
    return *pf::ImageRenderer({2 * kCheckerSquare, 2 * kCheckerSquare}, 2).image([](pf::GraphicsContext& context) {
        context.setFillColor(pf::Color::colorWithWhite(0.82));
        context.fillRect({0, 0, 2 * kCheckerSquare, 2 * kCheckerSquare});
        context.setFillColor(pf::Color::colorWithWhite(0.7));
        context.fillRect({0, 0, kCheckerSquare, kCheckerSquare});
        context.fillRect({kCheckerSquare, kCheckerSquare, kCheckerSquare, kCheckerSquare});
    });
}

// A grey veil with diagonal hatching: the layer shows nothing here. The map stays visible
// through it, so that a region smaller than the view still shows where it lies.
pf::Image invalidTile() {
    return *pf::ImageRenderer({kTileSide, kTileSide}, 1).image([](pf::GraphicsContext& context) {
        context.setFillColor(pf::Color::colorWithWhite(0.45, 0.45));
        context.fillRect({0, 0, kTileSide, kTileSide});
        context.setStrokeColor(pf::Color::colorWithWhite(0.3, 0.3));
        context.setLineWidth(6);
        context.beginPath();
        for (double at = -kTileSide; at < kTileSide; at += 32) {
            context.moveTo(at, kTileSide);
            context.addLineTo(at + kTileSide, 0);
        }
        context.strokePath();
    });
}

// A pale sea-coloured square crossed out: the map there could not be read.
pf::Image invalidBackground() {
    return *pf::ImageRenderer({kTileSide, kTileSide}, 1, true).image([](pf::GraphicsContext& context) {
        context.setFillColor(pf::Color{0.78, 0.84, 0.88});
        context.fillRect({0, 0, kTileSide, kTileSide});
        context.setStrokeColor(pf::Color{0.6, 0.66, 0.72});
        context.setLineWidth(4);
        context.strokeRect({2, 2, kTileSide - 4, kTileSide - 4});
        context.beginPath();
        context.moveTo(2, 2), context.addLineTo(kTileSide - 2, kTileSide - 2);
        context.moveTo(kTileSide - 2, 2), context.addLineTo(2, kTileSide - 2);
        context.strokePath();
    });
}

std::optional<pf::Image> draw(const std::string& name) {
    if (name == MapImages::kChecker) return checker();
    if (name == MapImages::kInvalidTile) return invalidTile();
    if (name == MapImages::kInvalidTileBackground) return invalidBackground();
    return std::nullopt;
}

}  // namespace

std::shared_ptr<const pf::Image> MapImages::named(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const pf::Image>> made;
    std::lock_guard lock(mutex);
    if (const auto found = made.find(name); found != made.end()) return found->second;
    std::shared_ptr<const pf::Image> image = pf::Image::named(name, pf::Bundle::forDeliverable("Veltrano"));
    if (!image) {
        if (auto drawn = draw(name)) image = std::make_shared<const pf::Image>(std::move(*drawn));
    }
    if (image) made.emplace(name, image);
    return image;
}

}  // namespace app
