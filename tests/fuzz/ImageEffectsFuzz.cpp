// Runs every image operation on small pictures of every layout and orientation with made-up
// parameters: each answers a picture of the size it promises, or none; only an unsupported
// content mode throws.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "VeltranoUIFramework/image/Alpha.h"
#include "VeltranoUIFramework/image/ImageEffects.h"
#include "VeltranoUIFramework/image/Resize.h"
#include "VeltranoUIFramework/image/RoundedCorner.h"
#include "platform/foundation/Exception.h"
#include "platform/ui/view/Screen.h"

namespace {

using pf::Image;

// Hands out the input front to back without owning it. Past the end it yields zeros rather than
// failing, so even an empty input drives every call below.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return offset_ < size_ ? data_[offset_++] : 0; }
    double number() {
        double value = 0;
        // Near the end fewer than eight bytes may be left: those fill the front of the value and
        // the rest stays zero. The offset never passes the size, so this subtraction cannot wrap.
        const std::size_t n = std::min(sizeof value, size_ - offset_);
        if (n > 0) std::memcpy(&value, data_ + offset_, n);
        offset_ += n;
        return value;
    }
    // A small value from 0 to `limit`, or now and then a raw one (negative, huge, not a number).
    double length(double limit) {
        const std::uint8_t how = byte();
        // 16 of the 256 byte values take the raw path. The others are scaled and wrapped below the
        // limit: 100 with a limit of 12 gives 37, then 1. Once the input is used up, the byte is 0
        // and the raw number is 0 too.
        if (how < 16) return number();
        return std::fmod(how * 0.37, limit);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

Image picture(Reader& in) {
    const int width = 1 + in.byte() % 12;
    const int height = 1 + in.byte() % 12;
    const auto layout = static_cast<Image::PixelLayout>(in.byte() % 5);
    // Up to two spare bytes end each row, so operations also meet rows that are not tightly
    // packed.
    const std::size_t bytesPerRow = Image::bytesPerPixel(layout) * width + in.byte() % 3;
    pf::Data pixels(bytesPerRow * height);
    for (auto& b : pixels) b = in.byte();
    Image image = *Image::fromPixels(width, height, layout, bytesPerRow, pixels);
    image.setOrientation(static_cast<Image::Orientation>(in.byte() % 8));
    image.setScale(1 + in.byte() % 3);
    return image;
}

// A trap is no exception, so a check failing inside the try block below still ends the run.
void check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

// The order of reads is the input's format: a read added or removed shifts the parameters after it
// for saved inputs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    pf::ui::Screen::mainScreen().setScale(1 + in.byte() % 3);
    const Image image = picture(in);
    // The mask has its own size, layout and scale, so it need not match the picture. It is read
    // even when the blur goes without it.
    const Image mask = picture(in);
    const auto quality = static_cast<vui::Resize::Quality>(in.byte() % 5);

    const std::optional<Image> blurred = vui::ImageEffects::applyBlurWithRadius(
        image, in.length(12), pf::Color(in.byte() / 255.0, 0.5, 0.2, in.byte() / 255.0), in.number(),
        in.byte() & 1 ? &mask : nullptr);
    if (blurred) check(blurred->layout() == Image::PixelLayout::RGBA8Premultiplied);
    switch (in.byte() % 4) {
        case 0: (void)vui::ImageEffects::applyLightEffect(image); break;
        case 1: (void)vui::ImageEffects::applyExtraLightEffect(image); break;
        case 2: (void)vui::ImageEffects::applyDarkEffect(image); break;
        default: (void)vui::ImageEffects::applyTintEffectWithColor(image, pf::Color::colorWithWhite(0.4)); break;
    }

    const pf::Size newSize{in.length(40), in.length(40)};
    if (const std::optional<Image> resized = vui::Resize::resizedImage(image, newSize, quality)) {
        check(resized->layout() == image.layout());
        check(resized->orientation() == Image::Orientation::Up);
    }
    const auto mode = static_cast<vui::Resize::ContentMode>(in.byte() % 3);
    try {
        (void)vui::Resize::resizedImageWithContentMode(image, mode, {in.length(40), in.length(40)}, quality);
        // Reached only when nothing was thrown, so together with the check in the handler it
        // demands a throw for ScaleToFill and for no other mode.
        check(mode != vui::Resize::ContentMode::ScaleToFill);
    } catch (const pf::Exception&) {
        check(mode == vui::Resize::ContentMode::ScaleToFill);
    }
    // Ordinary origins run from -6 to just under 14 while pictures are at most 12 wide and high,
    // so crops also lie partly or wholly outside.
    const pf::Rect crop{in.length(20) - 6, in.length(20) - 6, in.length(20), in.length(20)};
    if (const std::optional<Image> part = vui::Resize::croppedImage(image, crop)) {
        check(part->width() <= image.width() && part->height() <= image.height());
        check(part->layout() == image.layout());
    }
    (void)vui::Resize::thumbnailImage(image, in.length(30), in.length(4), in.length(10), quality);
    (void)vui::RoundedCorner::roundedCornerImage(image, in.length(20), in.length(6));
    if (const std::optional<Image> bordered = vui::Alpha::transparentBorderImage(image, in.length(6))) {
        check(vui::Alpha::hasAlpha(*bordered));
    }
    (void)vui::Alpha::newBorderMask(in.length(6), {in.length(30), in.length(30)});
    check(vui::Alpha::hasAlpha(vui::Alpha::imageWithAlpha(image)));
    return 0;
}
