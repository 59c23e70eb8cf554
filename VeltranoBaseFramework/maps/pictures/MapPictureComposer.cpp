#include "VeltranoBaseFramework/maps/pictures/MapPictureComposer.h"

#include "VeltranoBaseFramework/maps/pictures/MapLayerToken.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/pictures/MapPictureFile.h"
#include "VeltranoBaseFramework/maps/pictures/MapPictureLayout.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"

namespace vbase {

namespace {

const pf::Color kMissingBackground{1, 0, 0, 0.5};
const pf::Color kDotFill{1, 0, 0, 1};
const pf::Color kDotOutline{1, 1, 1, 1};
constexpr double kDotRadius = 4;

std::shared_ptr<pf::Image> shared(std::optional<pf::Image> picture) {
    return picture ? std::make_shared<pf::Image>(std::move(*picture)) : nullptr;
}

// Turns the context's y axis to point down from the top edge.
void drawPlaces(pf::BitmapContext& context, const MapPictureLayout& layout, double screenScale,
                const std::vector<MapPoint>& places) {
    context.translate(0, layout.pixelHeight());
    context.scale(1, -1);
    context.setLineWidth(screenScale);
    context.setFillColor(kDotFill);
    context.setStrokeColor(kDotOutline);
    const double radius = kDotRadius * screenScale;
    for (const MapPoint& place : places) {
        const MapPoint at = layout.placePosition(place);
        const pf::Rect dot{at.x - radius, at.y - radius, 2 * radius, 2 * radius};
        context.fillEllipse(dot);
        context.strokeEllipse(dot);
    }
}

std::shared_ptr<pf::Image> withPlaces(const pf::Image& picture, const MapPictureLayout& layout, double screenScale,
                                      const std::vector<MapPoint>& places) {
    auto context = pf::BitmapContext::create(picture.width(), picture.height(),
                                             pf::BitmapContext::Format::PremultipliedARGB);
    if (!context) return std::make_shared<pf::Image>(picture);
    context->drawImage(picture, {0, 0, static_cast<double>(picture.width()), static_cast<double>(picture.height())});
    drawPlaces(*context, layout, screenScale, places);
    auto dotted = shared(context->makeImage());
    return dotted ? dotted : std::make_shared<pf::Image>(picture);
}

}  // namespace

struct MapPictureComposer::Job {
    Kind kind;
    std::shared_ptr<MapParameterDescriptor> layer;
    std::optional<pf::Date> dtg;
    MapPictureLayout layout;
    double screenScale;
    std::vector<MapPoint> places;
    MapPictureFile file;
    Completion completion;
};

MapPictureComposer::MapPictureComposer(MapService& service) : service_(service) {}

void MapPictureComposer::backgroundImageForParameter(const std::shared_ptr<MapParameterDescriptor>& layer,
                                                     const MapRect& region, const MapSize& size, double screenScale,
                                                     Completion completion) {
    auto layout = layer ? MapPictureLayout::make(*layer, region, size, screenScale) : std::nullopt;
    if (!layout) {
        return completion(nullptr, invalidRegionError());
    }
    MapPictureFile file(layout->backgroundName());
    compose(std::make_shared<Job>(Job{Kind::Background, layer, std::nullopt, std::move(*layout), screenScale, {},
                                      std::move(file), std::move(completion)}));
}

void MapPictureComposer::overlayImageForParameter(const std::shared_ptr<MapParameterDescriptor>& layer, pf::Date dtg,
                                                  const MapRect& region, const MapSize& size, double screenScale,
                                                  const std::vector<MapPoint>& places, Completion completion) {
    auto layout = layer ? MapPictureLayout::make(*layer, region, size, screenScale) : std::nullopt;
    if (!layout || !layer->paramID()) {
        return completion(nullptr, invalidRegionError());
    }
    MapPictureFile file(layout->overlayName(MapLayerToken::serialFor(layer), dtg, *layer->paramID()));
    compose(std::make_shared<Job>(Job{Kind::Overlay, layer, dtg, std::move(*layout), screenScale, places,
                                      std::move(file), std::move(completion)}));
}

void MapPictureComposer::compose(const std::shared_ptr<Job>& job) {
    if (auto stored = keptPicture(job->file, job->layout, job->screenScale, job->places)) {
        return job->completion(std::move(stored), {});
    }
    const std::optional<std::string> layerID = job->kind == Kind::Overlay ? job->layer->paramID() : std::nullopt;
    auto self = service_.shared_from_this();
    service_.loadImageForImagesDescriptors(job->layout.tileRequests(layerID, job->dtg), false,
                                           [this, self, job](MapTileLoader::Pictures pictures, pf::Error error) {
                                               drawTiles(*job, pictures, std::move(error));
                                           });
}

void MapPictureComposer::drawTiles(const Job& job, const MapTileLoader::Pictures& pictures, pf::Error error) {
    const MapPictureLayout& layout = job.layout;
    pf::Error failure;
    auto context = pf::BitmapContext::create(layout.pixelWidth(), layout.pixelHeight(),
                                             pf::BitmapContext::Format::PremultipliedARGB, &failure);
    if (!context) return job.completion(nullptr, failure);
    std::size_t missing = 0;
    context->setFillColor(kMissingBackground);
    for (std::size_t index = 0; index < layout.tileCount(); ++index) {
        const pf::Rect square = layout.tileSquare(index);
        if (const auto found = pictures.find(index); found != pictures.end() && found->second) {
            context->drawImage(*found->second, square);
            continue;
        }
        ++missing;
        if (job.kind == Kind::Background) context->fillRect(square);
    }
    auto picture = finishPicture(*context, layout, job.screenScale, job.places, job.file, missing == 0, &failure);
    if (!picture) return job.completion(nullptr, failure);
    if (missing > 0 && error) pf::Log::write("tiles of a map picture failed: " + error.description());
    job.completion(std::move(picture), missing > 0 ? missingTilesError(missing, layout.tileCount()) : pf::Error());
}

pf::Error MapPictureComposer::invalidRegionError() {
    return MapTileLoader::error(MapTileLoader::kInvalidRegion, "no picture of that region");
}

pf::Error MapPictureComposer::missingTilesError(std::size_t missing, std::size_t total) {
    return MapTileLoader::error(MapTileLoader::kMissingTiles, std::to_string(missing) + " of " + std::to_string(total) +
                                                                  " tiles could not be loaded");
}

std::shared_ptr<pf::Image> MapPictureComposer::keptPicture(const MapPictureFile& file, const MapPictureLayout& layout,
                                                           double screenScale, const std::vector<MapPoint>& places) {
    auto stored = file.read();
    if (!stored || places.empty()) return stored;
    return withPlaces(*stored, layout, screenScale, places);
}

std::shared_ptr<pf::Image> MapPictureComposer::finishPicture(pf::BitmapContext& context, const MapPictureLayout& layout,
                                                             double screenScale, const std::vector<MapPoint>& places,
                                                             const MapPictureFile& file, bool complete,
                                                             pf::Error* failure) {
    auto picture = shared(context.makeImage(failure));
    if (!picture) return nullptr;
    // A picture that lacks tiles is delivered but never kept, so the next request composes it again.
    if (complete) file.write(*picture);
    if (places.empty()) return picture;
    drawPlaces(context, layout, screenScale, places);
    auto dotted = shared(context.makeImage());
    return dotted ? dotted : picture;
}

}  // namespace vbase
