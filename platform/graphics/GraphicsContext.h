#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Gradient.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"
#include "platform/graphics/text/AttributedString.h"
#include "platform/graphics/text/Font.h"
#include "platform/graphics/text/TextLayout.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace pf {

class Image;

// The 2-D drawing context on Cairo, on any Cairo surface: paths, fills and strokes, gradients,
// clipping, transforms, pictures and text, with the platform's graphics state (saved and restored
// together). It draws in its user space as the current transform (CTM) maps it; which way y points
// depends on how the context was made (bitmap contexts: up; views and image renderers: down).
//
// Two families draw pictures and text as the platform's two layers do: `drawImage` and `showText`
// work like the low-level calls (a picture's first row along the rect's edge of greatest y, glyphs
// upright when y points up and the text matrix is the identity), `drawImageInRect` and `drawText`
// like the view-level ones (upright when y points down).
class GraphicsContext {
public:
    enum class LineCap { Butt, Round, Square };
    enum class LineJoin { Miter, Round, Bevel };
    enum class FillRule { Winding, EvenOdd };
    enum class PathDrawingMode { Fill, EOFill, Stroke, FillStroke, EOFillStroke };
    enum class TextDrawingMode { Fill, Stroke, FillStroke, Invisible };
    enum class BlendMode {
        Normal, Multiply, Screen, Overlay, Darken, Lighten, ColorDodge, ColorBurn, SoftLight, HardLight,
        Difference, Exclusion, Hue, Saturation, Color, Luminosity, Clear, Copy, SourceIn, SourceOut,
        SourceAtop, DestinationOver, DestinationIn, DestinationOut, DestinationAtop, XOR, PlusLighter
    };
    // How pictures are sampled when drawn scaled or turned: nearest pixel, or Cairo's fast, good
    // and best filters; Default is good.
    enum class InterpolationQuality { Default, None, Low, Medium, High };
    // Gradients stop at their end points unless told to go on with their end colours.
    enum GradientDrawingOptions : unsigned { DrawsBeforeStartLocation = 1, DrawsAfterEndLocation = 2 };

    // Draws into `surface` (which it keeps a reference to) with the identity transform.
    explicit GraphicsContext(cairo_surface_t* surface);
    virtual ~GraphicsContext();
    GraphicsContext(GraphicsContext&&) noexcept;
    GraphicsContext& operator=(GraphicsContext&&) noexcept;
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // The innermost context made current on this thread: a view's `drawRect` and an image
    // renderer's drawing find their context here. Null when none is.
    static GraphicsContext* current();
    // Makes a context current on this thread while it lives.
    class CurrentScope {
    public:
        explicit CurrentScope(GraphicsContext& context);
        ~CurrentScope();
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;

    private:
        GraphicsContext* previous_;
    };

    // Graphics state: transform, clip, colours, line style, alpha, blending, shadow, antialiasing,
    // text matrix, font and text drawing mode.
    void saveGState();
    void restoreGState();

    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotate(double radians);
    void concatCTM(const AffineTransform& transform);
    AffineTransform ctm() const;

    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    const Color& fillColor() const;
    const Color& strokeColor() const;
    // In current units, fixed when a stroke is drawn.
    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(double limit);
    // Dash lengths alternate on and off; an empty list draws solid lines.
    void setLineDash(double phase, const std::vector<double>& lengths);
    // Multiplies everything drawn, from 0 to 1.
    void setAlpha(double alpha);
    void setBlendMode(BlendMode mode);
    void setShouldAntialias(bool antialias);
    void setInterpolationQuality(InterpolationQuality quality);
    InterpolationQuality interpolationQuality() const;
    // Later drawing casts a shadow: offset in user units, blur radius, colour (none: no shadow).
    // The blur is approximated by a few offset copies, not a true Gaussian.
    void setShadow(const Size& offset, double blur, const std::optional<Color>& color);

    // The current path, in user space.
    void beginPath();
    void moveTo(double x, double y);
    void addLineTo(double x, double y);
    void addCurveTo(double cp1x, double cp1y, double cp2x, double cp2y, double x, double y);
    void addQuadCurveTo(double cpx, double cpy, double x, double y);
    // An arc of the circle around (x, y), from angle to angle in radians. As in the platform's
    // low-level call, `clockwise` means clockwise when y points up: towards smaller angles (Path's
    // flag, like the view-level one, means clockwise when y points down: towards larger angles).
    void addArc(double x, double y, double radius, double startAngle, double endAngle, bool clockwise);
    void addRect(const Rect& rect);
    void addEllipseInRect(const Rect& rect);
    void addPath(const Path& path);
    void closePath();
    bool isPathEmpty() const;
    Rect pathBoundingBox() const;

    // Filling or stroking uses up the current path.
    void fillPath(FillRule rule = FillRule::Winding);
    void strokePath();
    void drawPath(PathDrawingMode mode);
    void fillRect(const Rect& rect);
    void strokeRect(const Rect& rect);
    void strokeRectWithWidth(const Rect& rect, double width);
    // Makes the rect transparent (black in an opaque context).
    void clearRect(const Rect& rect);
    void fillEllipse(const Rect& rect);
    void strokeEllipse(const Rect& rect);
    void strokeLineSegments(const std::vector<Point>& points);

    // Intersects the clip with the current path (and uses it up), or with a rect.
    void clip(FillRule rule = FillRule::Winding);
    void clipToRect(const Rect& rect);
    // Draws what `draw` draws through `mask` laid over `rect` as `drawImage` lays pictures: a grey
    // mask lets its brightness through, any other its alpha; outside `rect` nothing shows.
    void drawMasked(const Image& mask, const Rect& rect, const std::function<void()>& draw);
    // The clip's bounding box in user space.
    Rect clipBoundingBox() const;

    void drawLinearGradient(const Gradient& gradient, const Point& start, const Point& end, unsigned options = 0);
    void drawRadialGradient(const Gradient& gradient, const Point& startCenter, double startRadius,
                            const Point& endCenter, double endRadius, unsigned options = 0);

    // The picture scaled to cover `rect`, its first row along the rect's edge of greatest y, so it
    // stands upright while y points up; its orientation is not applied. Edge pixels are repeated
    // rather than faded, so pictures drawn side by side leave no seam.
    void drawImage(const Image& image, const Rect& rect);
    // The picture upright in a y-down space, turned by its orientation and scaled to fill `rect`.
    void drawImageInRect(const Image& image, const Rect& rect, BlendMode mode = BlendMode::Normal, double alpha = 1);
    // At its own size in points, its top-left corner at `point`.
    void drawImageAtPoint(const Image& image, const Point& point);

    // Low-level text: glyphs placed by the text matrix at the text position, in the context's font
    // and drawing mode (fill colour fills, stroke colour strokes). The position moves to the end.
    void setTextMatrix(const AffineTransform& matrix);
    AffineTransform textMatrix() const;
    void setTextPosition(double x, double y);
    Point textPosition() const { return textPosition_; }
    void setTextDrawingMode(TextDrawingMode mode);
    void setFont(const Font& font);
    void showText(const std::string& text);
    void showTextAtPoint(double x, double y, const std::string& text);

    // View-level text: lines laid out by the text engine into `rect` from its top; runs carry their
    // own colours (black when unset) and fonts (the system font of 12 points when unset).
    void drawText(const AttributedString& text, const Rect& rect, const TextLayout::Options& options = {});
    // Text laid out already, the top-left corner of its box at `origin`.
    void drawTextLayout(const TextLayout& layout, const Point& origin);
    // One unbounded line block with its top-left corner at `point`; answers its size.
    Size drawTextAtPoint(const AttributedString& text, const Point& point);

    // The Cairo context, for drawing code of the platform layers (the layer renderer).
    cairo_t* cairo() const;
    // Draws what `draw` draws as one group, casting the current shadow once and painted at
    // `opacity` (which also dims the shadow), as the platform composites a layer; with neither it
    // draws straight through. The shadow is off while `draw` runs.
    void drawComposited(const std::function<void()>& draw, double opacity = 1);
    // Paints only the current shadow of what `shape` draws (the shape itself is not shown).
    void drawShadowOf(const std::function<void()>& shape, double opacity = 1);

private:
    struct State;
    struct Canvas;
    void fillCurrent(FillRule rule, bool preserve);
    void strokeCurrent(bool preserve);
    // Answers the alpha still to apply: 1 for a plain colour, which carries it.
    double setSourceColor(const Color& color);

    std::unique_ptr<Canvas> canvas_;
    Point textPosition_{};
};

}  // namespace pf
