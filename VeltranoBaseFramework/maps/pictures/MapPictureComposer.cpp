/*
 * Answers a request for a background or overlay picture from its stored file, or else draws it
 * from map tiles. Both entry points turn the request into a layout and a file name, pack them into
 * a Job and hand it to compose, which sends one load per tile. The answers may come out of order
 * and on several threads; they meet in one Drawing under its mutex. The last answer finishes the
 * picture, writes it to the file if no tile is missing, and calls the completion.
 */
#include "VeltranoBaseFramework/maps/pictures/MapPictureComposer.h"

#include <map>
#include <mutex>
#include <optional>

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

// An empty optional becomes a null pointer, the form in which the functions here report that no
// picture was made.
std::shared_ptr<pf::Image> shared(std::optional<pf::Image> picture) {
    return picture ? std::make_shared<pf::Image>(std::move(*picture)) : nullptr;
}

// Turns the context's y axis to point down from the top edge.
void drawPlaces(pf::BitmapContext& context, const MapPictureLayout& layout, double screenScale,
                const std::vector<MapPoint>& places) {
    // With a height of 400, layout y 0 now lands on 400, the top edge, and y 400 on 0. Nothing
    // undoes the flip, so tiles, whose squares count y upward, have to be drawn before the dots.
    context.translate(0, layout.pixelHeight());
    context.scale(1, -1);
    // The context counts in pixels: at a screen scale of 2 the outline is 2 pixels wide and the
    // radius 8.
    context.setLineWidth(screenScale);
    context.setFillColor(kDotFill);
    context.setStrokeColor(kDotOutline);
    const double radius = kDotRadius * screenScale;
    for (const MapPoint& place : places) {
        const MapPoint at = layout.placePosition(place);
        // The box around the centre: a place at (100, 50) with radius 8 gives a box from (92, 42),
        // 16 wide and high.
        const pf::Rect dot{at.x - radius, at.y - radius, 2 * radius, 2 * radius};
        context.fillEllipse(dot);
        context.strokeEllipse(dot);
    }
}

// Draws the dots on a copy in a new bitmap. If the bitmap or its image cannot be made, the picture
// comes back without dots rather than not at all.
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

// What one request needs until its last tile has answered. The callbacks of all its tiles share it
// and only read it, and it keeps the layer object alive meanwhile.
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

// Held by reference, so the service must outlive the composer; pending tile callbacks hold their
// own share of it.
MapPictureComposer::MapPictureComposer(MapService& service) : service_(service) {}

void MapPictureComposer::backgroundImageForParameter(const std::shared_ptr<MapParameterDescriptor>& layer,
                                                     const MapRect& region, const MapSize& size, double screenScale,
                                                     Completion completion) {
    // A null layer is caught before it is dereferenced and ends in the same error as a region that
    // allows no layout.
    auto layout = layer ? MapPictureLayout::make(*layer, region, size, screenScale) : std::nullopt;
    if (!layout) {
        return completion(nullptr, invalidRegionError());
    }
    // Named before the Job is built, because the layout is moved into it there.
    MapPictureFile file(layout->backgroundName());
    compose(std::make_shared<Job>(Job{Kind::Background, layer, std::nullopt, std::move(*layout), screenScale, {},
                                      std::move(file), std::move(completion)}));
}

void MapPictureComposer::overlayImageForParameter(const std::shared_ptr<MapParameterDescriptor>& layer, pf::Date dtg,
                                                  const MapRect& region, const MapSize& size, double screenScale,
                                                  const std::vector<MapPoint>& places, Completion completion) {
    auto layout = layer ? MapPictureLayout::make(*layer, region, size, screenScale) : std::nullopt;
    // An overlay also needs the layer's parameter id, which goes into the file name here and into
    // the tile requests in compose.
    if (!layout || !layer->paramID()) {
        return completion(nullptr, invalidRegionError());
    }
    // The serial belongs to the layer object, so two objects with the same id do not share a file.
    // The places are left out of the name because the stored picture has no dots.
    MapPictureFile file(layout->overlayName(MapLayerToken::serialFor(layer), dtg, *layer->paramID()));
    compose(std::make_shared<Job>(Job{Kind::Overlay, layer, dtg, std::move(*layout), screenScale, places,
                                      std::move(file), std::move(completion)}));
}

// A picture being composed from its tiles as they come. A tile is drawn once it and every tile
// before it have come, in the order of the list (neighbouring squares overlap by a pixel), and
// let go at once: a group of twenty 512-pixel tiles was held whole, twice over with the form
// they are drawn from, and two pictures composed at once held 80 MB.
struct MapPictureComposer::Drawing {
    std::mutex mutex;
    std::size_t count = 0;
    std::size_t answered = 0;
    std::size_t next = 0;  // the first tile not drawn yet
    std::size_t missing = 0;
    std::map<std::size_t, std::shared_ptr<pf::Image>> waiting;  // came before a tile ahead of them
    std::optional<pf::BitmapContext> context;
    pf::Error failure;  // the context's, when it could not be made
    pf::Error error;    // the first tile's that failed
};

void MapPictureComposer::compose(const std::shared_ptr<Job>& job) {
    if (auto stored = keptPicture(job->file, job->layout, job->screenScale, job->places)) {
        return job->completion(std::move(stored), {});
    }
    // Only an overlay's tiles are asked for by layer; a background's requests carry neither an id
    // nor a time.
    const std::optional<std::string> layerID = job->kind == Kind::Overlay ? job->layer->paramID() : std::nullopt;
    std::vector<MapTileLoader::Request> requests = job->layout.tileRequests(layerID, job->dtg);
    // As with a group of no tiles, nothing is composed and the block is not called.
    if (requests.empty()) return;
    auto drawing = std::make_shared<Drawing>();
    // Set before the first request goes out, so that an answer arriving while later requests are
    // still being sent already finds the full count.
    drawing->count = requests.size();
    // Keeps the service alive until the tiles have answered. The service must already be owned by
    // a shared_ptr, or this call throws.
    auto self = service_.shared_from_this();
    for (std::size_t index = 0; index < requests.size(); ++index) {
        // A request holds its tile's picture: it goes once the loader is done with it.
        const MapTileLoader::Request request = std::move(requests[index]);
        // The index goes out with the request and comes back as `at`, which tells tileCame whose
        // square the picture fills.
        service_.loadImageForImageDescriptor(
            request, false, index,
            [self, job, drawing](std::shared_ptr<pf::Image> picture, std::size_t at, pf::Error error) {
                tileCame(*job, *drawing, at, std::move(picture), std::move(error));
            });
    }
}

void MapPictureComposer::tileCame(const Job& job, Drawing& drawing, std::size_t index,
                                  std::shared_ptr<pf::Image> picture, pf::Error error) {
    std::unique_lock lock(drawing.mutex);
    if (error && !drawing.error) drawing.error = std::move(error);
    // Stored even when null: a failed tile must still take its turn, or the tiles after it would
    // wait without end.
    drawing.waiting[index] = std::move(picture);
    // If three tiles answer in the order 2, 0, 1, tile 2 waits, tile 0 is drawn at once, and the
    // answer of tile 1 draws both 1 and 2.
    for (auto found = drawing.waiting.find(drawing.next); found != drawing.waiting.end();
         found = drawing.waiting.find(drawing.next)) {
        drawTile(job, drawing, drawing.next, found->second.get());
        drawing.waiting.erase(found);
        ++drawing.next;
    }
    // Counts answers, not pictures, and relies on one answer per request. The answer that reaches
    // the count has also drawn the last waiting tile, since by then each index has come.
    if (++drawing.answered < drawing.count) return;
    // Released first so that encoding, writing and the caller's block do not run under the lock.
    lock.unlock();
    // Every tile has answered, so no other thread reaches the drawing any more.
    if (!drawing.context) return job.completion(nullptr, drawing.failure);
    const MapPictureLayout& layout = job.layout;
    pf::Error failure;
    auto composed = finishPicture(*drawing.context, layout, job.screenScale, job.places, job.file,
                                  drawing.missing == 0, &failure);
    if (!composed) return job.completion(nullptr, failure);
    // The caller learns only how many tiles are missing; the cause of the first failure goes to
    // the log.
    if (drawing.missing > 0 && drawing.error) {
        pf::Log::write("tiles of a map picture failed: " + drawing.error.description());
    }
    job.completion(std::move(composed),
                   drawing.missing > 0 ? missingTilesError(drawing.missing, layout.tileCount()) : pf::Error());
}

void MapPictureComposer::drawTile(const Job& job, Drawing& drawing, std::size_t index, const pf::Image* picture) {
    const MapPictureLayout& layout = job.layout;
    // Tiles are drawn in order, so index 0 is the first call for this drawing. The bitmap is thus
    // not allocated until a tile is ready to go into it.
    if (index == 0) {
        drawing.context = pf::BitmapContext::create(layout.pixelWidth(), layout.pixelHeight(),
                                                    pf::BitmapContext::Format::PremultipliedARGB, &drawing.failure);
        if (drawing.context) drawing.context->setFillColor(kMissingBackground);
    }
    if (!picture) ++drawing.missing;
    // Without a bitmap the remaining tiles are still taken and released, so the last answer can
    // report the failure.
    if (!drawing.context) return;
    const pf::Rect square = layout.tileSquare(index);
    if (picture) {
        drawing.context->drawImage(*picture, square);
    } else if (job.kind == Kind::Background) {
        drawing.context->fillRect(square);
    }
}

pf::Error MapPictureComposer::invalidRegionError() {
    return MapTileLoader::error(MapTileLoader::kInvalidRegion, "no picture of that region");
}

pf::Error MapPictureComposer::missingTilesError(std::size_t missing, std::size_t total) {
    return MapTileLoader::error(MapTileLoader::kMissingTiles, std::to_string(missing) + " of " + std::to_string(total) +
                                                                  " tiles could not be loaded");
}

// A background passes no places and gets the stored picture as read.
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
    // Drawn after the file is written, which keeps the dots out of it; a second image is then
    // needed to show them. Should that one fail, the picture without dots is delivered.
    drawPlaces(context, layout, screenScale, places);
    auto dotted = shared(context.makeImage());
    return dotted ? dotted : picture;
}

}  // namespace vbase
