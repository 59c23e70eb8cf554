/*
 * Draws the tiles of a map region into one bitmap and keeps each picture that lacks no tile in a
 * file, so that a later request with the same file name needs no loading. Both public entries work
 * out a layout and a file name, pack them with the completion into a job and hand it to compose,
 * which answers from the file or asks the service for the tiles and draws them when they arrive.
 * Place dots are drawn last and are not written to the file, so one stored picture serves requests
 * with different places.
 */
#include "VeltranoBaseFramework/maps/MapPictureComposer.h"

#include "VeltranoBaseFramework/maps/MapLayerToken.h"
#include "VeltranoBaseFramework/maps/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/MapPictureFile.h"
#include "VeltranoBaseFramework/maps/MapPictureLayout.h"
#include "VeltranoBaseFramework/maps/MapService.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"

namespace vbase {


namespace {

const pf::Color kMissingBackground{1, 0, 0, 0.5};
const pf::Color kDotFill{1, 0, 0, 1};
const pf::Color kDotOutline{1, 1, 1, 1};
// Before scaling: at a screenScale of 2 the radius becomes 8 pixels and the dot 16 pixels wide.
constexpr double kDotRadius = 4;

std::shared_ptr<pf::Image> shared(std::optional<pf::Image> picture) {
    return picture ? std::make_shared<pf::Image>(std::move(*picture)) : nullptr;
}

}  // namespace

// What one request needs until its tiles have arrived. It is held by shared pointer because the
// loading callback still uses it after the entry method has returned; dtg is empty for a
// background.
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
    // A null layer gives no layout, so it ends in the same kInvalidRegion error as a region that
    // cannot be laid out, told before this method returns.
    auto layout = layer ? MapPictureLayout::make(*layer, region, size, screenScale) : std::nullopt;
    if (!layout) {
        return completion(nullptr, MapTileLoader::error(MapTileLoader::kInvalidRegion, "no picture of that region"));
    }
    // The name must be taken before the next statement moves the layout into the job.
    MapPictureFile file(layout->backgroundName());
    compose(std::make_shared<Job>(Job{Kind::Background, layer, std::nullopt, std::move(*layout), screenScale, {},
                                      std::move(file), std::move(completion)}));
}

void MapPictureComposer::overlayImageForParameter(const std::shared_ptr<MapParameterDescriptor>& layer, pf::Date dtg,
                                                  const MapRect& region, const MapSize& size, double screenScale,
                                                  const std::vector<MapPoint>& places, Completion completion) {
    auto layout = layer ? MapPictureLayout::make(*layer, region, size, screenScale) : std::nullopt;
    // An overlay also needs a parameter ID, which goes into its file name and its tile requests;
    // this check is what allows the dereference below.
    if (!layout || !layer->paramID()) {
        return completion(nullptr, MapTileLoader::error(MapTileLoader::kInvalidRegion, "no picture of that region"));
    }
    MapPictureFile file(layout->overlayName(MapLayerToken::serialFor(layer), dtg, *layer->paramID()));
    compose(std::make_shared<Job>(Job{Kind::Overlay, layer, dtg, std::move(*layout), screenScale, places,
                                      std::move(file), std::move(completion)}));
}

void MapPictureComposer::compose(const std::shared_ptr<Job>& job) {
    if (auto stored = job->file.read()) {
        // The stored picture carries no dots, so they are drawn afresh on a copy for each request.
        if (!job->places.empty()) stored = withPlaces(*stored, job->layout, job->screenScale, job->places);
        return job->completion(std::move(stored), {});
    }
    const std::optional<std::string> layerID = job->kind == Kind::Overlay ? job->layer->paramID() : std::nullopt;
    // The captured pointer keeps the service alive until the callback has run. The composer itself
    // is captured as a bare this, so it must last as long as the service.
    auto self = service_.shared_from_this();
    service_.loadImageForImagesDescriptors(job->layout.tileRequests(layerID, job->dtg), false,
                                           [this, self, job](MapTileLoader::Pictures pictures, pf::Error error) {
                                               drawTiles(*job, pictures, std::move(error));
                                           });
}

// The pictures are keyed by tile index in the layout; an absent key and a null image both count as
// missing. With tiles missing the completion gets a picture and an error together, so an error
// alone does not mean there is no picture.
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
    // Taken before the dots are drawn, since this is the image that goes to the file.
    auto picture = shared(context->makeImage(&failure));
    if (!picture) return job.completion(nullptr, failure);
    pf::Error outcome;
    // With 2 of 12 tiles missing the caller reads "2 of 12 tiles could not be loaded", while the
    // loader's own error goes only to the log. The gapped picture is not stored, so the next
    // request tries the tiles again.
    if (missing > 0) {
        if (error) pf::Log::write("tiles of a map picture failed: " + error.description());
        outcome = MapTileLoader::error(MapTileLoader::kMissingTiles, std::to_string(missing) + " of " +
                                                                         std::to_string(layout.tileCount()) +
                                                                         " tiles could not be loaded");
    } else {
        job.file.write(*picture);
    }
    if (!job.places.empty()) {
        drawPlaces(*context, layout, job.screenScale, job.places);
        // If the second image cannot be made, the picture without dots is delivered.
        if (auto dotted = shared(context->makeImage())) picture = std::move(dotted);
    }
    job.completion(std::move(picture), std::move(outcome));
}

// Turns the context upside down and leaves it so: with a pixelHeight of 512, y = 100 lands at 412.
// Anything meant to stand upright must be drawn before this call.
void MapPictureComposer::drawPlaces(pf::BitmapContext& context, const MapPictureLayout& layout, double screenScale,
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

// Falls back to a plain copy of the picture when drawing fails, so the result is not null. The
// bitmap takes the picture's size but the flip uses the layout's height, so the two must agree.
std::shared_ptr<pf::Image> MapPictureComposer::withPlaces(const pf::Image& picture, const MapPictureLayout& layout,
                                                          double screenScale, const std::vector<MapPoint>& places) {
    auto context = pf::BitmapContext::create(picture.width(), picture.height(),
                                             pf::BitmapContext::Format::PremultipliedARGB);
    if (!context) return std::make_shared<pf::Image>(picture);
    context->drawImage(picture, {0, 0, static_cast<double>(picture.width()), static_cast<double>(picture.height())});
    drawPlaces(*context, layout, screenScale, places);
    auto dotted = shared(context->makeImage());
    return dotted ? dotted : std::make_shared<pf::Image>(picture);
}

}  // namespace vbase
