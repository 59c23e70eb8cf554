/*
 * Chains the service's asynchronous answers into one picture: first the menu, then the layer's
 * descriptor, its frames, a background if the layer is transparent, and last the overlay. Each
 * step starts in the completion of the one before, and a single shared Answer travels along to
 * carry the picture or the reason for its absence to the main queue. Writing a PNG wraps the same
 * chain, so the encoding and the file writing also run on the main queue.
 */
#include "VeltranoBaseFramework/maps/pictures/MapPlacePicture.h"

#include <atomic>
#include <exception>

#include "VeltranoBaseFramework/maps/frames/MapFrameListKeys.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"

namespace vbase {

namespace {

pf::Error failure(MapPlacePicture::ErrorCode code, const std::string& description) {
    return pf::Error(MapPlacePicture::kErrorDomain, code, {{"NSLocalizedDescription", description}});
}

// Hands the first answer to the caller on the main queue; the menu may answer twice.
class Answer {
public:
    explicit Answer(MapPlacePicture::Completion completion) : completion_(std::move(completion)) {}

    void operator()(std::shared_ptr<pf::Image> picture, pf::Error error) {
        // The exchange tests and marks in one step, so of two answers arriving together on
        // different threads only one gets through.
        if (answered_.exchange(true)) return;
        pf::DispatchQueue::main().async([completion = completion_, picture = std::move(picture),
                                         error = std::move(error)] { completion(picture, error); });
    }

private:
    MapPlacePicture::Completion completion_;
    std::atomic<bool> answered_ = false;
};

// The list may come in any order: every frame is looked at, those without a date are skipped, and
// none is returned when no frame has one.
std::optional<pf::Date> newestFrame(const pf::Array& frames) {
    std::optional<pf::Date> newest;
    for (const pf::Value& frame : frames) {
        const auto dtg = frame[MapDTGKey].dateValue();
        if (dtg && (!newest || *dtg > *newest)) newest = dtg;
    }
    return newest;
}

// The picture takes the overlay's pixel size and the background is stretched to it. A null
// background is allowed and leaves the overlay on its own.
std::shared_ptr<pf::Image> laidOver(const std::shared_ptr<pf::Image>& background, const pf::Image& overlay) {
    auto context = pf::BitmapContext::create(overlay.width(), overlay.height(),
                                             pf::BitmapContext::Format::PremultipliedARGB);
    if (!context) return nullptr;
    const pf::Rect whole{0, 0, static_cast<double>(overlay.width()), static_cast<double>(overlay.height())};
    if (background) context->drawImage(*background, whole);
    context->drawImage(overlay, whole);
    auto picture = context->makeImage();
    return picture ? std::make_shared<pf::Image>(std::move(*picture)) : nullptr;
}

void composeFrame(const std::shared_ptr<MapService>& service, const std::shared_ptr<MapParameterDescriptor>& layer,
                  pf::Date frame, const MapPlacePicture::Request& request, const std::shared_ptr<Answer>& answer) {
    // The origin is the north-western corner: for longitude 10, latitude 50 and span 4 it is (8,
    // 52), and the region reaches east to 12 and south to 48.
    const MapRect region{{request.longitude - request.span / 2, request.latitude + request.span / 2}, request.span,
                         request.span};
    const std::vector<MapPoint> places{{request.longitude, request.latitude}};
    // Captures copies, the request included, because it may run after this function has returned.
    // It also serves as the completion of the background download, hence its parameters.
    const auto overlay = [=](std::shared_ptr<pf::Image> background, pf::Error backgroundError) {
        service->overlayImageForParameter(
            layer, frame, region, request.size, request.screenScale, places,
            [answer, background, backgroundError](std::shared_ptr<pf::Image> picture, pf::Error error) {
                // Without an overlay there is no picture, even if the background arrived. With
                // one, the overlay's own error comes first and the background's is passed on only
                // when the overlay has none.
                if (!picture) return (*answer)(nullptr, error);
                (*answer)(laidOver(background, *picture), error ? error : backgroundError);
            });
    };
    // Only a transparent layer lets a background show through, so for others that request is
    // skipped and the overlay starts at once.
    if (!boolValue(layer->transparent())) return overlay(nullptr, {});
    service->backgroundImageForParameter(layer, region, request.size, request.screenScale, overlay);
}

void composeLayer(const std::shared_ptr<MapService>& service, const MapPlacePicture::Request& request,
                  const std::shared_ptr<Answer>& answer) {
    auto layer = service->parameterDescriptorForParameterID(request.layerID);
    if (!layer) return (*answer)(nullptr, failure(MapPlacePicture::kUnknownLayer, "no layer " + request.layerID));
    // The catch covers an exception thrown while the download is being started, so the caller
    // still gets an answer. A completion that runs later is outside it.
    try {
        service->startMapParameterProductionFeedDownload(
            request.layerID, [service, layer, request, answer](std::optional<pf::Array> frames, pf::Error error) {
                const auto newest = frames ? newestFrame(*frames) : std::nullopt;
                // A missing list and a list without dated frames end the same way, with the
                // download's own error preferred to the general one.
                if (!newest) return (*answer)(nullptr, error ? error : failure(MapPlacePicture::kNoFrames, "no frames"));
                composeFrame(service, layer, *newest, request, answer);
            });
    } catch (const std::exception& e) {
        (*answer)(nullptr, failure(MapPlacePicture::kNoFrames, e.what()));
    }
}

}  // namespace

void MapPlacePicture::compose(const std::shared_ptr<MapService>& service, const Request& request,
                              Completion completion) {
    auto answer = std::make_shared<Answer>(std::move(completion));
    // Answer alone would stop a second delivery but not a second round of downloads. This flag
    // lets only the first menu answer go on, even when that answer holds no menu.
    auto started = std::make_shared<std::atomic<bool>>(false);
    service->startMapParameterMenuDownload([service, request, answer, started](std::optional<pf::Array> menu) {
        if (started->exchange(true)) return;
        if (!menu) return (*answer)(nullptr, failure(kNoMenu, "no map menu"));
        composeLayer(service, request, answer);
    });
}

void MapPlacePicture::writePNG(const std::shared_ptr<MapService>& service, const Request& request,
                               const std::filesystem::path& file, WriteCompletion completion) {
    compose(service, request, [file, completion](std::shared_ptr<pf::Image> picture, pf::Error error) {
        if (!picture) return completion(error);
        pf::Error encoding;
        const auto png = picture->pngData(&encoding);
        if (!png) return completion(encoding);
        const pf::FileManager& files = pf::FileManager::defaultManager();
        // A bare file name has no parent path, so there is no folder to create.
        if (file.has_parent_path()) files.createDirectory(file.parent_path(), true);
        if (const pf::Error written = files.writeAtomically(file, *png)) return completion(written);
        // The file is written by now, but the error may still tell of missing tiles, so an error
        // here does not mean that there is no file.
        completion(error);
    });
}

}  // namespace vbase
