#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/Error.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Rect.h"

namespace pf {

// A bitmap to draw into, on Cairo: premultiplied ARGB that starts transparent, or opaque RGB that
// starts black. Coordinates are pixels with the origin at the bottom-left corner and y pointing
// up, as the platform's bitmap contexts have them; translate and scale change that (a translation
// by the height and a scale of (1, −1) make y point down from the top). Drawing blends over what
// is there. Fill and stroke colours start black, the line width at 1.
class BitmapContext {
public:
    static constexpr const char* kErrorDomain = "BitmapContextErrorDomain";
    enum ErrorCode : std::int64_t { kInvalidSize = 1 };
    enum class Format { PremultipliedARGB, OpaqueRGB };

    static std::optional<BitmapContext> create(int width, int height, Format format, Error* error = nullptr);

    ~BitmapContext();
    BitmapContext(BitmapContext&&) noexcept;
    BitmapContext& operator=(BitmapContext&&) noexcept;

    int width() const { return width_; }
    int height() const { return height_; }
    Format format() const { return format_; }

    void translate(double dx, double dy);
    void scale(double sx, double sy);

    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    // In current units, fixed when a stroke is drawn.
    void setLineWidth(double width);

    void fillRect(const Rect& rect);
    void strokeRect(const Rect& rect);
    // The ellipse inscribed in `rect`.
    void fillEllipse(const Rect& rect);
    void strokeEllipse(const Rect& rect);

    // The picture scaled to cover `rect`, its first row along the rect's edge of greatest y, so it
    // stands upright while y points up. Edge pixels are repeated rather than faded, so pictures
    // drawn side by side leave no seam.
    void drawImage(const Image& image, const Rect& rect);

    // What has been drawn so far: premultiplied RGBA, or RGB from an opaque context; scale 1.
    std::optional<Image> makeImage(Error* error = nullptr) const;

private:
    struct Canvas;  // the Cairo surface and its drawing state
    BitmapContext(int width, int height, Format format, std::unique_ptr<Canvas> canvas);
    void fillPath();
    void strokePath();
    void addEllipse(const Rect& rect);

    int width_;
    int height_;
    Format format_;
    Color fill_{0, 0, 0, 1};
    Color stroke_{0, 0, 0, 1};
    std::unique_ptr<Canvas> canvas_;
};

}  // namespace pf
