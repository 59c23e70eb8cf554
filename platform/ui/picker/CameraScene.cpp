#include "platform/ui/picker/CameraScene.h"

#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Gradient.h"

namespace pf::ui {
namespace {

constexpr double kW = CameraScene::kUprightWidth;
constexpr double kH = CameraScene::kUprightHeight;
// The backgrounds fill the whole picture.
constexpr unsigned kPadded = GraphicsContext::DrawsBeforeStartLocation | GraphicsContext::DrawsAfterEndLocation;

void drawOutdoors(GraphicsContext& c) {
    // The gradient ends at y 793.6, while the left edge of the hills starts at 844.8; the padding
    // flags fill the gap with the end colour.
    c.drawLinearGradient(Gradient({{0.24, 0.50, 0.86}, {0.70, 0.84, 0.97}}), {0, 0}, {0, kH * 0.62}, kPadded);
    c.setFillColor({1, 0.93, 0.6});
    c.fillEllipse({610, 170, 180, 180});
    c.setFillColor(Color::whiteColor());
    for (const Rect& puff : {Rect{90, 260, 220, 70}, Rect{160, 220, 170, 90}, Rect{420, 420, 200, 60}}) {
        c.fillEllipse(puff);
    }
    c.setFillColor({0.36, 0.62, 0.30});
    c.beginPath();
    c.moveTo(0, kH * 0.66);
    c.addCurveTo(kW * 0.3, kH * 0.56, kW * 0.6, kH * 0.72, kW, kH * 0.60);
    c.addLineTo(kW, kH);
    c.addLineTo(0, kH);
    c.closePath();
    c.fillPath();
    // The nearer hill comes second because it overlaps the lower part of the first.
    c.setFillColor({0.24, 0.47, 0.22});
    c.beginPath();
    c.moveTo(0, kH * 0.80);
    c.addCurveTo(kW * 0.4, kH * 0.70, kW * 0.7, kH * 0.86, kW, kH * 0.78);
    c.addLineTo(kW, kH);
    c.addLineTo(0, kH);
    c.closePath();
    c.fillPath();
}

void drawIndoors(GraphicsContext& c) {
    c.drawLinearGradient(Gradient({{0.86, 0.77, 0.64}, {0.62, 0.52, 0.42}}), {0, 0}, {0, kH}, kPadded);
    c.setFillColor({0.80, 0.90, 0.98});
    c.fillRect({80, 140, 260, 340});
    c.setFillColor({0.20, 0.30, 0.52});
    c.fillEllipse({180, 860, 600, 600});
    c.setFillColor({0.96, 0.80, 0.66});
    c.fillEllipse({320, 420, 320, 400});
    c.setFillColor({0.30, 0.20, 0.14});
    c.fillEllipse({410, 560, 36, 36});
    c.fillEllipse({514, 560, 36, 36});
}

std::shared_ptr<const Image> make(CameraDevice camera) {
    Error error;
    // Height is passed as width on purpose: the bitmap is 1280 pixels wide and 960 high.
    std::optional<BitmapContext> context = BitmapContext::create(CameraScene::kUprightHeight,
                                                                 CameraScene::kUprightWidth,
                                                                 BitmapContext::Format::OpaqueRGB, &error);
    if (!context) {
        Log::write("camera: no scene picture: " + error.description());
        return nullptr;
    }
    // y down over the landscape pixels, then the upright scene laid into them the way the tag undoes.
    context->translate(0, CameraScene::kUprightWidth);
    context->scale(1, -1);
    const bool rear = camera == CameraDevice::Rear;
    // For the rear camera, upright (x, y) lands at landscape (y, 960 − x), so the top left corner
    // goes to the bottom left. For the front camera the axes just swap, to (y, x).
    context->concatCTM(rear ? AffineTransform{0, -1, 1, 0, 0, kW} : AffineTransform{0, 1, 1, 0, 0, 0});
    rear ? drawOutdoors(*context) : drawIndoors(*context);
    std::optional<Image> picture = context->makeImage(&error);
    if (!picture) {
        Log::write("camera: no scene picture: " + error.description());
        return nullptr;
    }
    // The tag must match the transform chosen above; changing one alone would show the scene
    // turned or mirrored.
    picture->setOrientation(rear ? Image::Orientation::Right : Image::Orientation::LeftMirrored);
    return std::make_shared<const Image>(std::move(*picture));
}

}  // namespace

std::shared_ptr<const Image> CameraScene::picture(CameraDevice camera) {
    static std::mutex mutex;
    static std::weak_ptr<const Image> rear;
    static std::weak_ptr<const Image> front;
    // Held while drawing too, so simultaneous first requests share one picture instead of each
    // making their own.
    const std::lock_guard lock(mutex);
    std::weak_ptr<const Image>& kept = camera == CameraDevice::Rear ? rear : front;
    if (std::shared_ptr<const Image> picture = kept.lock()) return picture;
    std::shared_ptr<const Image> picture = make(camera);
    // Only a weak reference is kept, so the pixels go with the last holder. After a failure it is
    // empty and the next call draws again.
    kept = picture;
    return picture;
}

}  // namespace pf::ui
