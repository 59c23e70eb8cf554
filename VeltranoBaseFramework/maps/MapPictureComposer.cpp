#include "VeltranoBaseFramework/maps/MapPictureComposer.h"

#include "VeltranoBaseFramework/maps/MapLayerToken.h"
#include "VeltranoBaseFramework/maps/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/MapPictureLayout.h"
#include "VeltranoBaseFramework/maps/MapService.h"
#include "VeltranoBaseFramework/maps/MapTileCache.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"

namespace vbase {

namespace fs = std::filesystem;

namespace {

const pf::Color kMissingBackground{1, 0, 0, 0.5};
const pf::Color kDotFill{1, 0, 0, 1};
const pf::Color kDotOutline{1, 1, 1, 1};
constexpr double kDotRadius = 4;

// The picture cache folder, made when missing; empty when there is none.
fs::path pictureFolder() {
    const fs::path folder = MapTileCache::getCacheDirectory();
    if (folder.empty()) return folder;
    const pf::FileManager& files = pf::FileManager::defaultManager();
    if (!files.isDirectory(folder)) {
        if (const pf::Error error = files.createDirectory(folder, true)) {
            pf::Log::write("picture folder not made: " + error.description());
        }
    }
    return folder;
}

std::shared_ptr<pf::Image> shared(std::optional<pf::Image> picture) {
    return picture ? std::make_shared<pf::Image>(std::move(*picture)) : nullptr;
}

}  // namespace

struct MapPictureComposer::Job {
    Kind kind;
    std::shared_ptr<MapParameterDescriptor> layer;
    std::optional<pf::Date> dtg;
    MapPictureLayout layout;
    double screenScale;
    std::vector<MapPoint> places;
    fs::path file;  // empty when there is no picture cache folder
    Completion completion;
};

MapPictureComposer::MapPictureComposer(MapService& service) : service_(service) {}

void MapPictureComposer::backgroundImageForParameter(const std::shared_ptr<MapParameterDescriptor>& layer,
                                                     const MapRect& region, const MapSize& size, double screenScale,
                                                     Completion completion) {
    auto layout = layer ? MapPictureLayout::make(*layer, region, size, screenScale) : std::nullopt;
    if (!layout) {
        return completion(nullptr, MapTileLoader::error(MapTileLoader::kInvalidRegion, "no picture of that region"));
    }
    const fs::path folder = pictureFolder();
    fs::path file = folder.empty() ? folder : folder / layout->backgroundName();
    compose(std::make_shared<Job>(Job{Kind::Background, layer, std::nullopt, std::move(*layout), screenScale, {},
                                      std::move(file), std::move(completion)}));
}

void MapPictureComposer::overlayImageForParameter(const std::shared_ptr<MapParameterDescriptor>& layer, pf::Date dtg,
                                                  const MapRect& region, const MapSize& size, double screenScale,
                                                  const std::vector<MapPoint>& places, Completion completion) {
    auto layout = layer ? MapPictureLayout::make(*layer, region, size, screenScale) : std::nullopt;
    if (!layout || !layer->paramID()) {
        return completion(nullptr, MapTileLoader::error(MapTileLoader::kInvalidRegion, "no picture of that region"));
    }
    const fs::path folder = pictureFolder();
    fs::path file = folder.empty() ? folder : folder / layout->overlayName(MapLayerToken::serialFor(layer), dtg);
    compose(std::make_shared<Job>(Job{Kind::Overlay, layer, dtg, std::move(*layout), screenScale, places,
                                      std::move(file), std::move(completion)}));
}

std::shared_ptr<pf::Image> MapPictureComposer::storedPicture(const fs::path& file) {
    if (file.empty() || !pf::FileManager::defaultManager().fileExists(file)) return nullptr;
    auto picture = shared(pf::Image::readFile(file));
    if (!picture) pf::Log::write("stored picture unreadable, composed again: " + file.string());
    return picture;
}

void MapPictureComposer::compose(const std::shared_ptr<Job>& job) {
    if (auto stored = storedPicture(job->file)) {
        if (!job->places.empty()) stored = withPlaces(*stored, *job);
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
    auto picture = shared(context->makeImage(&failure));
    if (!picture) return job.completion(nullptr, failure);
    pf::Error outcome;
    if (missing > 0) {
        if (error) pf::Log::write("tiles of a map picture failed: " + error.description());
        outcome = MapTileLoader::error(MapTileLoader::kMissingTiles, std::to_string(missing) + " of " +
                                                                         std::to_string(layout.tileCount()) +
                                                                         " tiles could not be loaded");
    } else if (!job.file.empty()) {
        if (const auto png = picture->pngData()) {
            if (const pf::Error written = pf::FileManager::defaultManager().writeAtomically(job.file, *png)) {
                pf::Log::write("picture not kept: " + written.description());
            }
        }
    }
    if (!job.places.empty()) {
        drawPlaces(*context, job);
        if (auto dotted = shared(context->makeImage())) picture = std::move(dotted);
    }
    job.completion(std::move(picture), std::move(outcome));
}

void MapPictureComposer::drawPlaces(pf::BitmapContext& context, const Job& job) {
    const MapPictureLayout& layout = job.layout;
    context.translate(0, layout.pixelHeight());
    context.scale(1, -1);
    context.setLineWidth(job.screenScale);
    context.setFillColor(kDotFill);
    context.setStrokeColor(kDotOutline);
    const double radius = kDotRadius * job.screenScale;
    for (const MapPoint& place : job.places) {
        const MapPoint at = layout.placePosition(place);
        const pf::Rect dot{at.x - radius, at.y - radius, 2 * radius, 2 * radius};
        context.fillEllipse(dot);
        context.strokeEllipse(dot);
    }
}

std::shared_ptr<pf::Image> MapPictureComposer::withPlaces(const pf::Image& picture, const Job& job) {
    auto context = pf::BitmapContext::create(picture.width(), picture.height(),
                                             pf::BitmapContext::Format::PremultipliedARGB);
    if (!context) return std::make_shared<pf::Image>(picture);
    context->drawImage(picture, {0, 0, static_cast<double>(picture.width()), static_cast<double>(picture.height())});
    drawPlaces(*context, job);
    auto dotted = shared(context->makeImage());
    return dotted ? dotted : std::make_shared<pf::Image>(picture);
}

}  // namespace vbase
