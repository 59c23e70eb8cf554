/*
 * Asks a JSON service for the webcams around a place, keeps the parsed list, fetches the pictures
 * its webcams have queued and draws pin images. One place request runs at a time; an ask made
 * meanwhile waits and goes out when the running one ends. Answers are parsed and pictures decoded
 * off the main thread, then the results hop to the main queue, where the list, the status and the
 * download counter change and the delegate is told. Handlers hold the provider weakly, so it may
 * go away during a transfer.
 */
#include "Veltrano/media/webcams/WebCamsTravel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>

#include "Veltrano/media/webcams/WebCamRequest.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/ui/view/Device.h"

namespace app {
namespace {

// The pin: a ring this wide around the picture and a tip this long below it.
constexpr double kRing = 7;
constexpr double kTip = 20;
constexpr double kTipHalfWidth = 15;

pf::Color pinGrey() { return pf::Color::colorWithWhite(0.1); }

// Null when the value is no dictionary or lacks the key. The pointer leads into the object passed
// in, so it is good only while that parsed tree lives.
const pf::Value* member(const pf::Value& object, const char* key) {
    const pf::Dictionary* dict = object.dictionary();
    if (!dict) return nullptr;
    const auto found = dict->find(key);
    return found == dict->end() ? nullptr : &found->second;
}

// A coordinate that is missing or cannot be read becomes 0; it does not reject the webcam.
double degrees(const pf::Value& location, const char* key) {
    const pf::Value* value = member(location, key);
    if (!value) return 0;
    if (auto number = value->numberValue()) return *number;
    // A number sent as text reads as the platform reads a text's double value.
    if (const std::string* text = value->string()) {
        double parsed = 0;
        const char* end = text->data() + text->size();
        // Only the error code is checked, so text after the number is ignored: "47.5N" reads as
        // 47.5, while "abc" falls through to 0.
        if (std::from_chars(text->data(), end, parsed).ec == std::errc()) return parsed;
    }
    return 0;
}

std::string lowercase(std::string text) {
    // The characters go through unsigned char because std::tolower is undefined for negative
    // values, which bytes above 127 would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The centred square of the picture's shorter side, as straight RGBA.
pf::Image centredSquare(const pf::Image& picture) {
    const pf::Image rgba = picture.converted(pf::Image::PixelLayout::RGBA8);
    const int side = std::min(rgba.width(), rgba.height());
    // A 640 by 480 picture gives side 480, left 80 and top 0. An odd difference rounds down,
    // leaving the extra column or row on the far side.
    const int left = (rgba.width() - side) / 2;
    const int top = (rgba.height() - side) / 2;
    pf::Data pixels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4);
    for (int y = 0; y < side; ++y) {
        // Copied row by row, because the source rows are longer than the square's whenever the
        // picture is wide; the target rows are packed at side * 4 bytes.
        const std::uint8_t* from = rgba.row(top + y) + static_cast<std::size_t>(left) * 4;
        std::copy(from, from + static_cast<std::size_t>(side) * 4,
                  pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * static_cast<std::size_t>(side) * 4));
    }
    // The result is dereferenced without a test, so the picture must have a positive width and
    // height; makeCircleImage() checks that first.
    return *pf::Image::fromPixels(side, side, pf::Image::PixelLayout::RGBA8, static_cast<std::size_t>(side) * 4,
                                  std::move(pixels));
}

}  // namespace

std::shared_ptr<WebCamsTravel> WebCamsTravel::create(std::weak_ptr<WebCamProviderDelegate> delegate,
                                                     WebCamSettings settings, std::shared_ptr<pf::URLSession> session) {
    // The object has to be owned by a shared_ptr: the handlers reach it through weak_from_this(),
    // which would otherwise give an empty pointer and lose their results.
    return std::make_shared<WebCamsTravel>(Key{}, std::move(delegate), std::move(settings), std::move(session));
}

WebCamsTravel::WebCamsTravel(Key, std::weak_ptr<WebCamProviderDelegate> delegate, WebCamSettings settings,
                             std::shared_ptr<pf::URLSession> session)
    : WebCamProvider(std::move(delegate)), settings_(std::move(settings)), session_(std::move(session)) {
    // Taken at each creation: the device of the latest provider decides the rows' size.
    WebCamWCT::setTabletFlag(pf::ui::Device::currentDevice().userInterfaceIdiom() == pf::ui::Device::UserInterfaceIdiom::Pad);
}

WebCamsTravel::~WebCamsTravel() = default;

std::vector<std::shared_ptr<WebCam>> WebCamsTravel::getWebCams() const {
    // The vector is a snapshot that a later list does not change, but the webcams in it are
    // shared, so pictures that arrive later show up in them.
    return {webCams_.begin(), webCams_.end()};
}

std::shared_ptr<WebCam> WebCamsTravel::getWebCamForId(std::uint64_t webcamId) const {
    for (const auto& webcam : webCams_)
        if (webcam->webcamId() == webcamId) return webcam;
    return nullptr;
}

// Sends an ask at once, or parks it while another request runs. The loading flag set here is
// cleared by tellDelegate(), once an answer is delivered or has failed.
void WebCamsTravel::updateWebCamsForLocation(pf::Point location, float radius, int limit) {
    // The middle of the ocean stands for "no position yet": nothing to ask for, and an ask for an
    // earlier place still waiting is dropped, so no list arrives under a place no longer shown.
    if (location.x == 0 && location.y == 0) {
        waiting_.reset();
        return;
    }
    setIsLoading(true);
    const Ask ask{location, radius, limit};
    // With A running, asks for B and then C leave only C waiting; a further ask for A drops C,
    // since A's answer is already on its way.
    if (requestRunning_) {
        // Only the latest ask waits; the same place as the running one needs none.
        if (running_ && running_->location == location) {
            waiting_.reset();
        } else {
            waiting_ = ask;
        }
        return;
    }
    send(ask);
}

void WebCamsTravel::send(const Ask& ask) {
    requestRunning_ = true;
    running_ = ask;
    // Reached only when no place request is running, so the request replaced here has already
    // answered.
    request_ = std::make_unique<WebCamRequest>(settings_, session_);
    std::weak_ptr<WebCamsTravel> weak = weak_from_this();
    // The handler works from copies, because it runs on another queue and may outlive the
    // provider.
    const WebCamSettings settings = settings_;
    const WebCamWCT::Source source{settings_.imageHost, session_};
    request_->loadJSONDataAsyncForLocation(ask.location, ask.radius, ask.limit,
                                           [weak, settings, source](std::optional<pf::Data> body) {
                                               Parsed list;
                                               if (auto self = weak.lock()) {
                                                   if (body) self->traffic_ += body->size();
                                               }
                                               // Parsing happens here to keep it off the main
                                               // thread. Without a body the list stays none, which
                                               // listArrived() takes as a failure.
                                               if (body) list = parseAnswer(*body, settings, source);
                                               pf::DispatchQueue::main().async([weak, list = std::move(list)]() mutable {
                                                   if (auto self = weak.lock()) self->listArrived(std::move(list));
                                               });
                                           });
}

// Ends the running request on the main thread. The running state is cleared first, so that send()
// can set it anew for a waiting ask.
void WebCamsTravel::listArrived(Parsed list) {
    requestRunning_ = false;
    running_.reset();
    if (waiting_) {
        // The answer is for a place the caller has left: the waiting ask goes out instead.
        const Ask next = *waiting_;
        waiting_.reset();
        // The delegate is not told and the loading flag stays set, because the caller is still
        // waiting for the newer place.
        send(next);
        return;
    }
    if (!list) {
        // The earlier list is kept after a failure. The delegate is told all the same, as that
        // call also clears the loading flag.
        connectionStatus_ = kFailed;
        tellDelegate();
        return;
    }
    connectionStatus_ = kConnected;
    webCams_ = std::move(*list);
    tellDelegate();
}

// Checks that the service answers by asking for a list at 0, 0 with limit 0. Only the status and
// the traffic count change: the stored list stays and the delegate is not told.
void WebCamsTravel::connect() {
    connectionStatus_ = kConnecting;
    auto probe = std::make_shared<WebCamRequest>(settings_, session_);
    std::weak_ptr<WebCamsTravel> weak = weak_from_this();
    const WebCamSettings settings = settings_;
    // The handler holds the probe itself, since no member owns it and it would otherwise be
    // destroyed when this method returns.
    probe->loadJSONDataAsyncForLocation({0, 0}, 0, 0, [weak, settings, probe](std::optional<pf::Data> body) {
        // A well-formed answer with no webcams counts as connected, because parseAnswer() then
        // returns an empty list and not none.
        const bool ok = body && parseAnswer(*body, settings).has_value();
        if (auto self = weak.lock()) {
            if (body) self->traffic_ += body->size();
        }
        pf::DispatchQueue::main().async([weak, ok] {
            if (auto self = weak.lock()) self->connectionStatus_ = ok ? kConnected : kFailed;
        });
    });
}

// Starts at most one download per webcam until kMaxDownloads are running. pictureArrived() does
// not start the next one, so whatever is left over waits for another call of this method.
void WebCamsTravel::downloadWebCamImages() {
    if (downloadsInFlight_ >= kMaxDownloads) return;
    for (const auto& webcam : webCams_) {
        // One picture at a time for each webcam: finishDownload() removes the front of the queue,
        // which must still be the type that was asked for.
        if (!webcam->hasLoadingRequest() || webcam->isImageLoading()) continue;
        webcam->setIsImageLoading(true);
        // Raised before the start and lowered once in pictureArrived(); a path that missed either
        // step would shift the limit for good.
        ++downloadsInFlight_;
        startDownload(webcam);
        if (downloadsInFlight_ >= kMaxDownloads) break;
    }
}

void WebCamsTravel::startDownload(const std::shared_ptr<WebCamWCT>& webcam) {
    // The queue must not be empty here; downloadWebCamImages() has checked that with
    // hasLoadingRequest().
    const int type = webcam->loadingRequests().front();
    std::weak_ptr<WebCamsTravel> weak = weak_from_this();
    // The webcam is held strongly, so it survives a new list replacing webCams_ while its picture
    // is still under way.
    webcam->loadImageDataAsyncForImageType(type, [weak, webcam, type](std::optional<pf::Data> data) {
        WebCam::ImagePtr decoded;
        if (data) {
            if (auto self = weak.lock()) self->traffic_ += data->size();
            // Decoding is done before the hop to the main queue. Bytes that do not decode leave
            // the picture null while the arrival flag is true, which is how finishDownload() tells
            // a bad picture from a failed transfer.
            if (auto image = pf::Image::decode(*data)) decoded = std::make_shared<const pf::Image>(std::move(*image));
        }
        const bool arrived = data.has_value();
        pf::DispatchQueue::main().async([weak, webcam, type, arrived, decoded] {
            if (auto self = weak.lock()) self->pictureArrived(webcam, type, arrived, decoded);
        });
    });
}

void WebCamsTravel::pictureArrived(const std::shared_ptr<WebCamWCT>& webcam, int type, bool dataArrived,
                                   WebCam::ImagePtr decoded) {
    --downloadsInFlight_;
    webcam->finishDownload(type, dataArrived, std::move(decoded));
    // After a failed transfer there is nothing new to show, so the delegate is not told; the type
    // is still queued for a later call of downloadWebCamImages().
    if (dataArrived) tellDelegate();
}

// Accepts a webcam number sent as an integer, a real or text, and yields none for whatever does
// not name a positive whole number exactly.
std::optional<std::uint64_t> WebCamsTravel::webcamIdOf(const pf::Value& value) {
    if (auto whole = value.integerValue()) {
        if (*whole < 1) return std::nullopt;
        return static_cast<std::uint64_t>(*whole);
    }
    // 12.0 gives 12, while 12.5 gives none. The range test is written negated so that NaN, for
    // which each comparison is false, is refused as well.
    if (auto real = value.realValue()) {
        // Past 2^63 a JSON number arrives as a real, which holds whole numbers exactly only up to
        // 2^53: a larger one may be another webcam's number, so only smaller whole ones count.
        if (!(*real >= 1 && *real <= 9007199254740992.0) || std::floor(*real) != *real) return std::nullopt;
        return static_cast<std::uint64_t>(*real);
    }
    const std::string* text = value.string();
    if (!text || text->empty()) return std::nullopt;
    // Testing each character first keeps out signs, spaces and decimal points: "042" gives 42,
    // while "-5" and "12a" give none.
    for (char c : *text)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t id = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), id);
    // A number too large for 64 bits is an error and is not wrapped: 18446744073709551615 still
    // passes, one more gives none.
    if (error != std::errc() || end != text->data() + text->size() || id == 0) return std::nullopt;
    return id;
}

// Returns none for an answer that cannot be used and an empty list for a good answer without
// webcams; callers turn the first into the failed status. It works from its arguments alone, so it
// can run off the main thread.
std::optional<std::vector<std::shared_ptr<WebCamWCT>>> WebCamsTravel::parseAnswer(const pf::Data& body,
                                                                                  const WebCamSettings& settings,
                                                                                  const WebCamWCT::Source& source) {
    try {
        const auto answer = pf::JSON::parse(std::span<const std::uint8_t>(body.data(), body.size()));
        if (!answer || !answer->dictionary() || answer->dictionary()->empty()) return std::nullopt;
        const pf::Value* status = member(*answer, "status");
        // The status is compared without regard to case, so "OK" and "ok" both pass; a missing
        // status or one that is not text refuses the answer.
        if (!status || !status->string() || lowercase(*status->string()) != "ok") return std::nullopt;
        const pf::Value* result = member(*answer, "result");
        const pf::Value* webcams = result ? member(*result, "webcams") : nullptr;
        if (!webcams || !webcams->array()) return std::nullopt;
        std::vector<std::shared_ptr<WebCamWCT>> list;
        for (const pf::Value& entry : *webcams->array()) {
            // An element, a place or a picture record of another shape makes it another answer.
            if (!entry.dictionary()) return std::nullopt;
            const pf::Value* id = member(entry, "id");
            const pf::Value* location = member(entry, "location");
            // A webcam without a number or a place is left out and the others stay, unlike a
            // member of the wrong shape, which refuses the whole answer.
            if (!id || !location) continue;
            if (!location->dictionary()) return std::nullopt;
            const std::optional<std::uint64_t> webcamId = webcamIdOf(*id);
            if (!webcamId) continue;
            std::optional<std::string> title;
            // A title that is not text is treated like a missing one.
            if (const pf::Value* named = member(entry, "title"); named && named->string()) title = *named->string();
            auto webcam = std::make_shared<WebCamWCT>(*webcamId, title, degrees(*location, "longitude"),
                                                      degrees(*location, "latitude"), source);
            // The page's address carries the number, never the server's text.
            webcam->setUrl(WebCamSettings::address(settings.pageHost, "/webcam/" + std::to_string(*webcamId)));
            if (const pf::Value* image = member(entry, "image")) {
                if (!image->dictionary()) return std::nullopt;
                if (const pf::Value* update = member(*image, "update")) {
                    // A picture record may lack the time, and the webcam then has no date; a time
                    // that is present but is not a finite number refuses the answer.
                    const auto seconds = update->numberValue();
                    if (!seconds || !std::isfinite(*seconds)) return std::nullopt;
                    webcam->setLastUpdate(pf::Date(*seconds));
                }
            }
            list.push_back(std::move(webcam));
        }
        return list;
    } catch (const std::exception& failure) {
        pf::Log::write(std::string("WebCamsTravel: an answer of another shape: ") + failure.what());
        return std::nullopt;
    }
}

// Multiplies the picture's alpha by the mask, leaving the colours alone. The mask is stretched to
// the picture's size by taking the nearest lower pixel, so the two may differ in size.
std::optional<pf::Image> WebCamsTravel::maskImage(const pf::Image& picture, const pf::Image& mask) {
    pf::Image rgba = picture.converted(pf::Image::PixelLayout::RGBA8);
    // Only a grey mask keeps its layout; others are brought to RGBA so that the alpha is the
    // fourth byte of each pixel.
    const bool grey = mask.layout() == pf::Image::PixelLayout::Grey8;
    const pf::Image shape = mask.converted(grey ? pf::Image::PixelLayout::Grey8 : pf::Image::PixelLayout::RGBA8);
    if (shape.width() <= 0 || shape.height() <= 0) return std::nullopt;
    pf::Data pixels = rgba.bytes();
    const std::size_t stride = rgba.bytesPerRow();
    for (int y = 0; y < rgba.height(); ++y) {
        // For a mask 100 rows high on a picture of 200, row 199 reads mask row 199 * 100 / 200 =
        // 99, so the index stays below the mask's height.
        const std::uint8_t* maskRow = shape.row(y * shape.height() / rgba.height());
        for (int x = 0; x < rgba.width(); ++x) {
            const int mx = x * shape.width() / rgba.width();
            // A grey mask lets its brightness through, any other its alpha.
            const int through = grey ? maskRow[mx] : maskRow[mx * 4 + 3];
            std::uint8_t& alpha = pixels[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4 + 3];
            // Alpha 200 under a mask value of 128 gives 25600 / 255 = 100; 255 leaves the alpha as
            // it is and 0 clears it. The product is computed as int, so it does not overflow a
            // byte.
            alpha = static_cast<std::uint8_t>(alpha * through / 255);
        }
    }
    return pf::Image::fromPixels(rgba.width(), rgba.height(), pf::Image::PixelLayout::RGBA8, stride, std::move(pixels));
}

// Cuts the centred square to a circle by drawing a filled ellipse of the same size and using it as
// the mask; the corners become transparent.
std::optional<pf::Image> WebCamsTravel::makeCircleImage(const pf::Image& picture) {
    if (picture.width() <= 0 || picture.height() <= 0) return std::nullopt;
    const pf::Image square = centredSquare(picture);
    const double side = square.width();
    const auto mask = pf::ImageRenderer({side, side}, 1).image([side](pf::GraphicsContext& context) {
        // White passes in both kinds of mask that maskImage() knows, having full brightness and
        // full alpha.
        context.setFillColor(pf::Color::whiteColor());
        context.fillEllipse({0, 0, side, side});
    });
    if (!mask) return std::nullopt;
    return maskImage(square, *mask);
}

// Draws the circled picture on a grey disc with a tip. A circle 80 wide gives inner 40 and r 47,
// so the pin is 94 wide and 2 * 47 + 20 = 114 high.
std::optional<pf::Image> WebCamsTravel::createpickerImage(const pf::Image& picture) {
    const auto circle = makeCircleImage(picture);
    if (!circle) return std::nullopt;
    const double inner = circle->width() / 2.0;
    const double r = inner + kRing;
    return pf::ImageRenderer({2 * r, 2 * r + kTip}, 1).image([&](pf::GraphicsContext& context) {
        context.setFillColor(pinGrey());
        context.fillEllipse({0, 0, 2 * r, 2 * r});
        context.beginPath();
        // For r 47 the triangle runs from 32 to 62 at height 87 and meets at 47, 114. Its upper
        // edge lies inside the disc, which is about 24 wide to each side there, so no gap shows
        // between the two.
        context.moveTo(r - kTipHalfWidth, 2 * r - kRing);
        context.addLineTo(r + kTipHalfWidth, 2 * r - kRing);
        context.addLineTo(r, 2 * r + kTip);
        context.closePath();
        context.fillPath();
        // Drawn last, because the disc would otherwise cover the picture; the inset of kRing on
        // each side leaves the grey ring visible.
        context.drawImageInRect(*circle, {kRing, kRing, 2 * inner, 2 * inner});
    });
}

}  // namespace app
