/*
 * Draws and tracks a row of equally wide choices. Each segment has a label and an image view, and
 * refreshAll carries titles, pictures, enabled flags, tint and selection to them; the mutators
 * change the state and then call it. What looks chosen comes from shownIndex, which prefers the
 * segment under the finger to the stored selection. Touches move touched_ while the finger is
 * down, and the release copies it to selected_ and sends value-changed. Drawing, hit testing and
 * layout share segmentRect, so they agree on where a segment lies.
 */
#include "platform/ui/controls/SegmentedControl.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/Touch.h"

namespace pf::ui {
namespace {

constexpr double kCornerRadius = 4;
constexpr double kSegmentPadding = 10;
constexpr double kFontSize = 13;
const Color kDisabledGrey = Color::colorWithWhite(0.6);

// The chosen segment is filled with the tint: white text on it, dark text on a light tint
// (a white tint would otherwise hide the chosen segment's title).
Color selectedInk(const Color& tint) {
    // Brightness as the eye weighs the three colours. Yellow (1, 1, 0) gives 0.886 and so dark
    // text; pure blue gives 0.114 and white text.
    const double luminance = 0.299 * tint.red() + 0.587 * tint.green() + 0.114 * tint.blue();
    return luminance > 0.6 ? Color::colorWithWhite(0.15) : Color::whiteColor();
}

}  // namespace

SegmentedControl::SegmentedControl(std::vector<Item> items) : Control(Rect{}) {
    for (const Item& item : items) segments_.push_back(makeSegment(item));
    // The labels need their texts before the control sizes itself, because sizeThatFits measures
    // them.
    refreshAll();
    sizeToFit();
}

// Builds both views whatever the item holds, so a segment can change between title and picture
// later; refreshSegment hides the one not in use. The order of the subviews need not follow the
// segments, as layoutSubviews places them by index.
SegmentedControl::Segment SegmentedControl::makeSegment(const Item& item) {
    Segment segment{item, true, std::make_shared<Label>(), std::make_shared<ImageView>()};
    segment.label->setFont(Font::systemFontOfSize(kFontSize, Font::Weight::Medium));
    segment.label->setTextAlignment(TextAlignment::Center);
    segment.imageView->setContentMode(ContentMode::Center);
    addSubview(segment.imageView);
    addSubview(segment.label);
    return segment;
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    if (index < 0 || index >= static_cast<int>(segments_.size())) index = kNoSegment;
    if (selected_ == index) return;
    selected_ = index;
    refreshAll();
}

void SegmentedControl::insertSegment(const Item& item, std::size_t index) {
    index = std::min(index, segments_.size());
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), makeSegment(item));
    // Keeps the selection on the same segment: with 1 selected, inserting at 0 or 1 makes it 2. No
    // selection is -1, below any index, and stays as it is.
    if (selected_ >= static_cast<int>(index)) ++selected_;
    refreshAll();
}

void SegmentedControl::removeSegment(std::size_t index) {
    if (index >= segments_.size()) return;
    segments_[index].label->removeFromSuperview();
    segments_[index].imageView->removeFromSuperview();
    segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(index));
    // Removing the selected segment leaves none selected; removing one before it shifts the index
    // down, so 2 becomes 1 when 0 goes. The -1 set here does not pass the next test.
    if (selected_ == static_cast<int>(index)) selected_ = kNoSegment;
    if (selected_ > static_cast<int>(index)) --selected_;
    refreshAll();
}

void SegmentedControl::removeAllSegments() {
    while (!segments_.empty()) removeSegment(segments_.size() - 1);
}

void SegmentedControl::setTitle(const std::string& title, std::size_t segment) {
    if (segment >= segments_.size()) return;
    // Replaces the whole item, so a picture set earlier is dropped; setImage drops the title
    // likewise.
    segments_[segment].item = Item{title, nullptr};
    refreshAll();
}

std::optional<std::string> SegmentedControl::titleForSegment(std::size_t segment) const {
    return segment < segments_.size() ? segments_[segment].item.title : std::nullopt;
}

void SegmentedControl::setImage(std::shared_ptr<const Image> image, std::size_t segment) {
    if (segment >= segments_.size()) return;
    segments_[segment].item = Item{std::nullopt, std::move(image)};
    refreshAll();
}

std::shared_ptr<const Image> SegmentedControl::imageForSegment(std::size_t segment) const {
    return segment < segments_.size() ? segments_[segment].item.image : nullptr;
}

void SegmentedControl::setEnabledForSegment(bool enabled, std::size_t segment) {
    if (segment >= segments_.size()) return;
    segments_[segment].enabled = enabled;
    refreshAll();
}

bool SegmentedControl::isEnabledForSegment(std::size_t segment) const {
    return segment < segments_.size() && segments_[segment].enabled;
}

void SegmentedControl::tintColorDidChange() { refreshAll(); }

void SegmentedControl::refreshAll() {
    for (std::size_t i = 0; i < segments_.size(); ++i) refreshSegment(i);
    setNeedsLayout();
    setNeedsDisplay();
}

void SegmentedControl::refreshSegment(std::size_t index) {
    Segment& s = segments_[index];
    const bool shown = static_cast<int>(index) == shownIndex();
    const bool enabled = isEnabled() && s.enabled;
    const Color ink = !enabled ? kDisabledGrey : shown ? selectedInk(tintColor()) : tintColor();
    s.label->setText(s.item.title.value_or(""));
    s.label->setHidden(!s.item.title);
    s.label->setTextColor(ink);
    // Pictures of segments show in the ink of their segment.
    std::shared_ptr<const Image> image = s.item.image;
    if (image && image->renderingMode() == Image::RenderingMode::Automatic) {
        // The template is a new image, so imageForSegment still returns the picture as it was
        // given. One with an explicit rendering mode is shown unchanged.
        image = std::make_shared<const Image>(image->imageWithRenderingMode(Image::RenderingMode::AlwaysTemplate));
    }
    s.imageView->setImage(image);
    s.imageView->setHidden(!image);
    s.imageView->setTintColor(ink);
}

Size SegmentedControl::sizeThatFits(const Size&) const {
    double widest = 0;
    for (const Segment& s : segments_) {
        const Size content = s.item.title ? s.label->sizeThatFits({}) : s.imageView->sizeThatFits({});
        // The widest segment sets the width of all: contents of 30, 50 and 40 give 70 each with
        // padding, 210 in total.
        widest = std::max(widest, content.width + 2 * kSegmentPadding);
    }
    return Size{widest * static_cast<double>(segments_.size()), kHeight};
}

Rect SegmentedControl::segmentRect(std::size_t index) const {
    const Rect b = bounds();
    // The check avoids dividing by zero in an empty control. A width of 210 with 3 segments puts
    // index 2 at x 140.
    const double w = segments_.empty() ? 0 : b.width / static_cast<double>(segments_.size());
    return Rect{b.x + w * static_cast<double>(index), b.y, w, b.height};
}

int SegmentedControl::segmentAtPoint(const Point& point) const {
    if (!bounds().contains(point)) return kNoSegment;
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (segmentRect(i).contains(point)) return static_cast<int>(i);
    }
    return kNoSegment;
}

void SegmentedControl::layoutSubviews() {
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const Rect r = segmentRect(i).insetBy(2, 2);
        segments_[i].label->setFrame(r);
        segments_[i].imageView->setFrame(r);
    }
}

void SegmentedControl::drawRect(const Rect&) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context || segments_.empty()) return;
    const Rect outline = bounds().insetBy(0.5, 0.5);
    const Color ink = isEnabled() ? tintColor() : kDisabledGrey;
    const auto roundedRect = [context](const Rect& r, double radius) {
        context->beginPath();
        context->addPath(Path::roundedRect(r, radius));
    };
    context->saveGState();
    roundedRect(outline, kCornerRadius);
    context->clip();
    if (const int shown = shownIndex(); shown != kNoSegment) {
        context->setFillColor(ink);
        context->fillRect(segmentRect(static_cast<std::size_t>(shown)));
    }
    // Lifts the clip before stroking; it follows the middle of the outline and would cut away the
    // outer half of the line.
    context->restoreGState();
    context->saveGState();
    context->setStrokeColor(ink);
    context->setLineWidth(1);
    roundedRect(outline, kCornerRadius);
    context->strokePath();
    for (std::size_t i = 1; i < segments_.size(); ++i) {
        // A whole number plus a half makes the divider fill one unit column: a boundary at 70.4 is
        // drawn at 70.5, covering 70 to 71.
        const double x = std::round(segmentRect(i).x) + 0.5;
        context->strokeLineSegments({{x, outline.y}, {x, outline.y + outline.height}});
    }
    context->restoreGState();
}

bool SegmentedControl::beginTrackingWithTouch(const Touch& touch, const Event*) {
    const int at = segmentAtPoint(touch.locationInView(this));
    if (at == kNoSegment || !segments_[static_cast<std::size_t>(at)].enabled) return false;
    touched_ = at;
    refreshAll();
    return true;
}

bool SegmentedControl::continueTrackingWithTouch(const Touch& touch, const Event*) {
    const int at = segmentAtPoint(touch.locationInView(this));
    // Off the control or over a disabled segment nothing counts as touched, but tracking goes on,
    // so the finger can come back.
    const int shown = at != kNoSegment && segments_[static_cast<std::size_t>(at)].enabled ? at : kNoSegment;
    if (shown != touched_) {
        touched_ = shown;
        refreshAll();
    }
    return true;
}

void SegmentedControl::endTrackingWithTouch(const Touch* touch, const Event* event) {
    // Takes in the position of the lift first; without a touch the last tracked segment counts.
    if (touch) continueTrackingWithTouch(*touch, event);
    const int chosen = touched_;
    touched_ = kNoSegment;
    if (chosen == kNoSegment) {
        refreshAll();
        return;
    }
    // Compared before selected_ is overwritten. Lifting on the segment already selected sends
    // nothing unless the control is momentary.
    const bool changed = chosen != selected_ || momentary_;
    selected_ = chosen;
    refreshAll();
    // Sent last, so handlers see the new selection and the cleared touch.
    if (changed) sendActionsForControlEvents(ValueChanged, event);
}

void SegmentedControl::setMomentary(bool momentary) {
    momentary_ = momentary;
    // Changes what shownIndex answers but not selected_, so turning momentary off shows the stored
    // selection again.
    refreshAll();
}

void SegmentedControl::cancelTrackingWithEvent(const Event*) {
    // Tracking has not written selected_, so clearing touched_ brings the earlier selection back
    // into view.
    touched_ = kNoSegment;
    refreshAll();
}

}  // namespace pf::ui
