#include "Veltrano/maps/player/OVSlider.h"

#include <cmath>
#include <numbers>

#include "Veltrano/maps/player/OVSliderAnnotations.h"
#include "Veltrano/maps/tiled/SinglePrecision.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/input/Touch.h"

namespace app {
namespace {

// The annotations reach this far past either end of the slider, and their first tick stands this
// far right of the thumb's centre at the minimum.
constexpr double kAnnotationOverhang = 10;
constexpr double kOffsetWithoutThumb = 25;
constexpr double kHalfThumbWithoutThumb = 15;
constexpr double kBarRadius = 1.5;
constexpr double kBarRightInset = 2;

}  // namespace

OVSlider::OVSlider(const pf::Rect& frame) : Slider(frame) { doInit(); }

OVSlider::~OVSlider() = default;

void OVSlider::awakeFromNib() {
    Slider::awakeFromNib();
    doInit();
}

// Runs for sliders made in code and from a layout alike; one annotation layer either way.
void OVSlider::doInit() {
    xstart_ = 0;
    setContentMode(ContentMode::Redraw);
    if (annotationsView_) return;
    annotationsView_ = std::make_shared<OVSliderAnnotations>(pf::Rect{});
    addSubview(annotationsView_);
}

void OVSlider::setXstart(double xstart) {
    xstart_ = xstart >= 0 ? xstart : 0;
    annotationsView_->setXstartForecast(xstart_);
    setNeedsDisplay();
}

void OVSlider::setDtgs(std::vector<pf::Date> dtgs) {
    annotationsView_->setDtgs(std::move(dtgs));
    annotationsView_->setNeedsDisplay();
    setNeedsDisplay();
}

double OVSlider::halfThumbWidth() const {
    const pf::Rect b = bounds();
    const double width = thumbRectForBounds(b, trackRectForBounds(b), value()).width;
    return width > 0 ? width / 2 : 0;
}

double OVSlider::convertTouchXPositionToValue(double x) const {
    if (maximumValue() == 0) return 0;
    const double half = halfThumbWidth();
    const double h = half > 0 ? half : kHalfThumbWithoutThumb;
    const double travel = bounds().width - 2 * h;
    if (!(travel > 0)) return minimumValue();
    const double v = nearestWholeInSinglePrecision((x - h) / travel * maximumValue());
    if (std::isnan(v) || v <= minimumValue()) return minimumValue();
    if (v >= maximumValue()) return maximumValue();
    return v;
}

void OVSlider::jumpTo(const pf::ui::Touches& touches, const pf::ui::Event* event, bool animated) {
    if (touches.empty() || !touches.front()) return;
    const double v = convertTouchXPositionToValue(touches.front()->locationInView(this).x);
    if (v == value()) return;
    setValue(v, animated);
    sendActionsForControlEvents(ValueChanged, event);
}

void OVSlider::touchesBegan(const pf::ui::Touches& touches, const pf::ui::Event* event) {
    jumpTo(touches, event, true);
}

void OVSlider::touchesMoved(const pf::ui::Touches& touches, const pf::ui::Event* event) {
    jumpTo(touches, event, false);
}

void OVSlider::touchesEnded(const pf::ui::Touches& touches, const pf::ui::Event* event) {
    Slider::touchesEnded(touches, event);
    sendActionsForControlEvents(TouchUpInside, event);
}

void OVSlider::layoutSubviews() {
    Slider::layoutSubviews();
    const double half = halfThumbWidth();
    annotationsView_->setOffset(half > 0 ? half + kAnnotationOverhang : kOffsetWithoutThumb);
    const pf::Size size = frame().size();
    annotationsView_->setFrame({-kAnnotationOverhang, 0, size.width + 2 * kAnnotationOverhang, size.height});
}

void OVSlider::drawRect(const pf::Rect& rect) {
    Slider::drawRect(rect);
    if (xstart_ < 1) drawForecastBar();
}

// A bar 3 points high from the forecast start to the track's right end, rounded at the right. It
// lies over the track and under the thumb, which stays whole.
void OVSlider::drawForecastBar() {
    pf::GraphicsContext* context = pf::GraphicsContext::current();
    if (!context) return;
    const pf::Rect b = bounds();
    const double w = b.width;
    const double x0 = w * xstart_;
    const double y0 = b.height / 2 - 1;
    const double r = kBarRadius;
    context->saveGState();
    context->beginPath();
    context->addRect(b);
    context->addEllipseInRect(thumbRectForBounds(b, trackRectForBounds(b), value()).insetBy(0.5, 0.5));
    context->clip(pf::GraphicsContext::FillRule::EvenOdd);
    context->setShadow({0, 0}, 0, std::nullopt);
    context->setFillColor(Colors::ovYellow());
    context->setStrokeColor(Colors::ovYellow());
    context->setShouldAntialias(true);
    context->setLineWidth(1);
    context->beginPath();
    context->moveTo(x0, y0);
    const double cx = w - kBarRightInset - r;
    context->addLineTo(cx, y0);
    // Round the right side: from the top of the circle through its right to its bottom.
    context->addArc(cx, y0 + r, r, 3 * std::numbers::pi / 2, std::numbers::pi / 2 + 2 * std::numbers::pi, false);
    context->addLineTo(x0, y0 + 2 * r);
    context->closePath();
    context->drawPath(pf::GraphicsContext::PathDrawingMode::FillStroke);
    context->restoreGState();
}

}  // namespace app
