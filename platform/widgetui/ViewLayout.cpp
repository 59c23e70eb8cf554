/*
 * Turns a tree of views into a tree of frames in two interleaved steps. `sizeThatFits` answers how
 * large a view is for a given offer, and `place` fixes its origin and size, asking its children
 * for their sizes again as it goes down. Stacks share one length-dividing routine between both
 * steps, so the total reported and the positions given follow the same arithmetic. The font is
 * handed down the recursion, a view's own font replacing the inherited one. `layOut` starts at the
 * root and keeps text measurements in a thread-local map for as long as its pass runs.
 */
#include "platform/widgetui/ViewLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <tuple>
#include <utility>

#include "platform/graphics/text/AttributedString.h"
#include "platform/graphics/text/TextLayout.h"
#include "platform/graphics/Image.h"
#include "platform/widgetui/SystemSymbols.h"

namespace pf {

namespace {

// Shapes and containers without content of their own answer this when asked for their ideal.
constexpr double kIdealShapeLength = 10;
// Serves as the offer without limit when a stack probes its children, as the sort key that puts
// spacers last, and as the starting value for a minimum.
constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// Infinity becomes 0 here too, so a result that went through this is finite and not negative.
double clean(double v) { return std::isfinite(v) && v > 0 ? v : 0; }
Size clean(Size s) { return {clean(s.width), clean(s.height)}; }

// A picture's size in points; a symbol's fixed size; nothing for a name with no picture.
Size intrinsicSize(const View& v) {
    // Pixels divided by the picture's scale: 120 pixels at scale 2 give 60 points. A scale of 0 or
    // less counts as 1, which keeps the division defined.
    if (v.isSymbol_) return SystemSymbols::intrinsicSize(v.imageName_);
    if (!v.picture_) return {};
    const double scale = v.picture_->scale() > 0 ? v.picture_->scale() : 1;
    return {v.picture_->width() / scale, v.picture_->height() / scale};
}

// Runs the callback once per view, from whichever of sizing or placing reaches it first. The flag
// is set before the call, so a callback that lays out the same view again doesn't fire a second
// time. Both callers do this before they read the font and the kind.
void appear(View& view) {
    if (view.appeared_ || !view.onAppear_) return;
    view.appeared_ = true;
    view.onAppear_(view);
}

// What one layout pass has measured: stacks ask their children for their sizes more than once, and
// the pass places each text after that.
struct MeasuredText {
    Size size;
    bool truncated;
};
using MeasuredTexts = std::map<std::tuple<std::string, double, bool, double>, MeasuredText>;
// Null outside a pass, in which case `measure` lays out the text on every call. Being
// thread-local, it lets passes on different threads run without sharing a map.
thread_local MeasuredTexts* passMeasurements = nullptr;

// Installs its own map for the current thread and puts the previous one back when it ends, so a
// layout started inside another, from a callback for instance, leaves the outer pass its
// measurements. Copying is ruled out because the thread's pointer refers to a member of this very
// object.
class MeasuringPass {
public:
    MeasuringPass() : previous_(std::exchange(passMeasurements, &kept_)) {}
    ~MeasuringPass() { passMeasurements = previous_; }
    MeasuringPass(const MeasuringPass&) = delete;
    MeasuringPass& operator=(const MeasuringPass&) = delete;

private:
    MeasuredTexts kept_;
    MeasuredTexts* previous_;
};

// One line, cut at the tail. Without a width the layout is given 0, the same value as for a width
// clamped to 0.
MeasuredText layOutText(const std::string& text, double size, bool semibold, std::optional<double> width) {
    TextAttributes attributes;
    attributes.font = Font::systemFontOfSize(size, semibold ? Font::Weight::Semibold : Font::Weight::Regular);
    TextLayout::Options options;
    options.numberOfLines = 1;
    options.lineBreakMode = LineBreakMode::TruncateTail;
    TextLayout layout(AttributedString(text, attributes), Size{width ? std::max(*width, 0.0) : 0, 0}, options);
    return {layout.size(), layout.isTruncated()};
}

// The key holds everything that `layOutText` depends on; add to it whatever new attribute affects
// the layout, or texts that differ would share a size. `truncated` and `shown` may be null, and
// `shown` receives the whole text, not the cut one.
Size measure(const std::string& text, double size, bool semibold, std::optional<double> width, bool* truncated,
             std::string* shown) {
    if (shown) *shown = text;
    MeasuredText measured;
    if (passMeasurements) {
        // Widths are clamped to 0 or more, so -1 can stand for no width without clashing with a
        // real one.
        const auto key = std::make_tuple(text, size, semibold, width ? std::max(*width, 0.0) : -1.0);
        const auto found = passMeasurements->find(key);
        measured = found != passMeasurements->end() ? found->second
                                                    : passMeasurements->emplace(key, layOutText(text, size, semibold, width))
                                                          .first->second;
    } else {
        measured = layOutText(text, size, semibold, width);
    }
    if (truncated) *truncated = measured.truncated;
    return measured.size;
}

// Adds the amount for each side that is both asked for and switched on in the view. Callers pass
// leading and trailing for the horizontal total, top and bottom for the vertical one.
double inset(const View& v, bool top, bool leading, bool bottom, bool trailing) {
    double total = 0;
    if (top && v.edges_.top) total += v.amount_;
    if (leading && v.edges_.leading) total += v.amount_;
    if (bottom && v.edges_.bottom) total += v.amount_;
    if (trailing && v.edges_.trailing) total += v.amount_;
    return total;
}

bool isSpacer(const ViewPtr& v) { return v->kind_ == View::Kind::spacer; }

// The stack's spacing after child `i`: none after the last child and none beside a spacer, which
// is the separation there itself; a stack that runs out of room closes its spacers, not its gaps.
double gapAfter(const View& stack, std::size_t i) {
    const auto& children = stack.children_;
    // Testing `i + 1` first also guards the access to the next child.
    if (i + 1 >= children.size() || isSpacer(children[i]) || isSpacer(children[i + 1])) return 0;
    return stack.spacing_.value_or(ViewMetrics::kDefaultSpacing);
}

double totalGaps(const View& stack) {
    double total = 0;
    for (std::size_t i = 0; i < stack.children_.size(); ++i) total += gapAfter(stack, i);
    return total;
}

// With a space of 100 and 40 used, the offsets are 0, 30 and 60 for leading, center and trailing.
// Content larger than the space gets a negative offset: 120 used in 100 starts at -10 when
// centered and so sticks out equally on both sides.
double alignedOffset(double space, double used, HorizontalAlignment a) {
    if (a == HorizontalAlignment::leading) return 0;
    if (a == HorizontalAlignment::trailing) return space - used;
    return (space - used) / 2;
}

double alignedOffset(double space, double used, VerticalAlignment a) {
    if (a == VerticalAlignment::top) return 0;
    if (a == VerticalAlignment::bottom) return space - used;
    return (space - used) / 2;
}

}  // namespace

ViewLayout::FittedText ViewLayout::fitText(const std::string& text, FontSpec font, double minimumScale,
                                           std::optional<double> width) {
    // The unlimited width at full size decides whether anything has to shrink.
    const Size natural = measure(text, font.size, font.semibold, std::nullopt, nullptr, nullptr);
    if (!width || natural.width <= *width) return {natural, font.size, text, false};
    // Shrinks first, down to the minimum scale, then cuts.
    const double scale = std::max(std::clamp(minimumScale, 0.0, 1.0), *width / natural.width);
    const double size = font.size * scale;
    bool truncated = false;
    const Size fitted = measure(text, size, font.semibold, std::nullopt, nullptr, nullptr);
    // Text widths needn't scale exactly with the font size, so a hundredth of a point over the
    // width still counts as fitting.
    if (fitted.width <= *width + 0.01) return {fitted, size, text, false};
    const Size cut = measure(text, size, font.semibold, *width, &truncated, nullptr);
    return {{std::min(cut.width, *width), cut.height}, size, text, truncated};
}

// Divides the stack's length among its children and returns their sizes in child order, whatever
// order they were worked out in. Gaps are taken off first and aren't part of the sizes, so callers
// add them back.
std::vector<Size> ViewLayout::stackSizes(const View& stack, ProposedSize proposal, bool horizontal, FontSpec font) {
    const auto& children = stack.children_;
    const std::size_t n = children.size();
    std::vector<Size> sizes(n);
    if (n == 0) return sizes;
    const double spacing = totalGaps(stack);
    const std::optional<double> along = horizontal ? proposal.width : proposal.height;
    const std::optional<double> across = horizontal ? proposal.height : proposal.width;
    auto propose = [&](std::optional<double> length) {
        return horizontal ? ProposedSize{length, across} : ProposedSize{across, length};
    };
    auto length = [&](Size s) { return horizontal ? s.width : s.height; };
    // Without a length to divide, each child takes its ideal length and spacers collapse to
    // nothing.
    if (!along) {
        for (std::size_t i = 0; i < n; ++i) {
            sizes[i] = children[i]->kind_ == View::Kind::spacer ? Size{} : sizeThatFits(children[i], propose(std::nullopt), font);
        }
        return sizes;
    }
    // Least flexible first; spacers last, taking what the others leave.
    std::vector<double> flexibility(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (children[i]->kind_ == View::Kind::spacer) {
            flexibility[i] = kUnbounded;
            continue;
        }
        // The span between the answers to an unlimited and a zero offer. In an hstack, a frame of
        // fixed width 50 answers 50 to both and scores 0, while a text 80 wide that can be cut to
        // 0 scores 80. With the final sizing, a child that isn't a spacer is sized three times per
        // call, which multiplies in nested stacks; the kept text measurements soften that.
        flexibility[i] = length(sizeThatFits(children[i], propose(kUnbounded), font)) - length(sizeThatFits(children[i], propose(0.0), font));
    }
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Stable, so equally flexible children are served in child order and the result doesn't vary.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return flexibility[a] < flexibility[b]; });
    double remaining = *along - spacing;
    std::size_t left = n;
    for (std::size_t i : order) {
        // An equal share of what remains, for the children not yet served. With a length of 100,
        // fixed frames of 30 and 20 and a spacer, the offers are 33.3, 35 and 50: what the frames
        // leave goes to the spacer. Children may take more than offered, so the remainder can turn
        // negative and is held at 0.
        const double offer = std::max(remaining, 0.0) / static_cast<double>(left--);
        if (children[i]->kind_ == View::Kind::spacer) {
            sizes[i] = horizontal ? Size{offer, 0} : Size{0, offer};
        } else {
            sizes[i] = sizeThatFits(children[i], propose(offer), font);
        }
        remaining -= length(sizes[i]);
    }
    return sizes;
}

// Answers without placing anything. A view's background plays no part in its size, and the answer
// may exceed the proposal.
Size ViewLayout::sizeThatFits(const ViewPtr& view, ProposedSize proposal, FontSpec inherited) {
    View& v = *view;
    appear(v);
    const FontSpec font = v.font_.value_or(inherited);
    const double w = clean(proposal.width.value_or(kIdealShapeLength));
    const double h = clean(proposal.height.value_or(kIdealShapeLength));
    switch (v.kind_) {
        case View::Kind::empty:
            return {};
        case View::Kind::text:
            return clean(fitText(v.text_, font, v.minimumScaleFactor_.value_or(1), proposal.width).size);
        case View::Kind::image: {
            const Size intrinsic = intrinsicSize(v);
            if (intrinsic.width <= 0 || intrinsic.height <= 0) return {};
            if (!v.resizable_) return intrinsic;
            // From here on at least one side is proposed, so the scale below ends up finite. A
            // picture of 60 by 30 offered 40 by 40 takes the smaller of 0.67 and 1.33 and becomes
            // 40 by 20.
            if (!proposal.width && !proposal.height) return intrinsic;
            if (!v.fit_) return {proposal.width ? w : intrinsic.width, proposal.height ? h : intrinsic.height};
            double scale = kUnbounded;
            if (proposal.width) scale = std::min(scale, w / intrinsic.width);
            if (proposal.height) scale = std::min(scale, h / intrinsic.height);
            return clean(Size{intrinsic.width * scale, intrinsic.height * scale});
        }
        case View::Kind::spacer:
            // Stacks size their spacers themselves; this answers for a spacer in another
            // container, such as a zstack.
            return {proposal.width ? w : 0, proposal.height ? h : 0};
        case View::Kind::geometry:
        case View::Kind::roundedRectangle:
        case View::Kind::linearGradient:
            // A geometry view takes the offer without building its content, which happens when it
            // is placed.
            return {w, h};
        case View::Kind::padding: {
            const double dx = inset(v, false, true, false, true), dy = inset(v, true, false, true, false);
            // The insets come off the offer and go back onto the answer: 100 wide with 8 on both
            // sides offers the child 84, and a child that takes 50 makes 66. An absent side stays
            // absent, so the child still answers with its ideal. Padding, frame and fixedSize need
            // at least one child.
            ProposedSize inner{proposal.width ? std::optional(std::max(*proposal.width - dx, 0.0)) : std::nullopt,
                               proposal.height ? std::optional(std::max(*proposal.height - dy, 0.0)) : std::nullopt};
            const Size child = sizeThatFits(v.children_.front(), inner, font);
            return clean(Size{child.width + dx, child.height + dy});
        }
        case View::Kind::frame: {
            ProposedSize inner{v.frameWidth_ ? v.frameWidth_ : proposal.width, v.frameHeight_ ? v.frameHeight_ : proposal.height};
            const Size child = sizeThatFits(v.children_.front(), inner, font);
            // A fixed side holds whatever the child answers, so the child can be larger than its
            // frame.
            return clean(Size{v.frameWidth_.value_or(child.width), v.frameHeight_.value_or(child.height)});
        }
        case View::Kind::fixedSize:
            return sizeThatFits(v.children_.front(), {}, font);
        case View::Kind::zstack: {
            Size out;
            for (const auto& child : v.children_) {
                const Size s = sizeThatFits(child, proposal, font);
                out = {std::max(out.width, s.width), std::max(out.height, s.height)};
            }
            return out;
        }
        case View::Kind::hstack:
        case View::Kind::vstack: {
            const bool horizontal = v.kind_ == View::Kind::hstack;
            const auto sizes = stackSizes(v, proposal, horizontal, font);
            double along = totalGaps(v);
            double across = 0;
            for (const Size& s : sizes) {
                along += horizontal ? s.width : s.height;
                across = std::max(across, horizontal ? s.height : s.width);
            }
            return clean(horizontal ? Size{along, across} : Size{across, along});
        }
    }
    return {};
}

// Takes the size as decided by the parent and doesn't ask the view itself again. Frames are in the
// root's coordinates, not relative to the parent.
LaidOutView ViewLayout::place(const ViewPtr& view, Point origin, Size size, FontSpec inherited) {
    View& v = *view;
    appear(v);
    const FontSpec font = v.font_.value_or(inherited);
    size = clean(size);
    LaidOutView out{view, Rect::make(origin, size), {}, {}, false, {}, {}};
    // The background gets the view's full frame, outside any padding its children have, and its
    // font.
    if (v.background_) out.background.push_back(place(v.background_, origin, size, font));
    switch (v.kind_) {
        case View::Kind::text: {
            // Fitted again to the final width, since the renderer needs the font size and the
            // truncation that go with this frame.
            const auto fitted = fitText(v.text_, font, v.minimumScaleFactor_.value_or(1), size.width);
            out.text = fitted.text;
            out.fontSize = fitted.fontSize;
            out.truncated = fitted.truncated;
            return out;
        }
        case View::Kind::geometry: {
            // Called on every placement with the cleaned size, so the content can depend on the
            // real space.
            ViewPtr content = v.geometryContent_ ? v.geometryContent_(size) : View::empty();
            // The content sits at the container's top leading corner.
            const Size s = sizeThatFits(content, {size.width, size.height}, font);
            out.children.push_back(place(content, origin, s, font));
            return out;
        }
        case View::Kind::padding: {
            const double top = v.edges_.top ? v.amount_ : 0, leading = v.edges_.leading ? v.amount_ : 0;
            // May come out negative when the insets exceed the frame; the nested call turns that
            // into 0.
            const Size inner{size.width - inset(v, false, true, false, true), size.height - inset(v, true, false, true, false)};
            out.children.push_back(place(v.children_.front(), {origin.x + leading, origin.y + top}, inner, font));
            return out;
        }
        case View::Kind::frame:
        case View::Kind::fixedSize:
        case View::Kind::zstack: {
            const Alignment a = v.kind_ == View::Kind::fixedSize ? Alignment::center() : v.alignment_;
            for (const auto& child : v.children_) {
                // A fixedSize child is sized without a proposal, just as when it was measured, so
                // a tight frame doesn't shrink it; it overflows around the center instead.
                const Size s = v.kind_ == View::Kind::fixedSize ? sizeThatFits(child, {}, font) : sizeThatFits(child, {size.width, size.height}, font);
                out.children.push_back(place(child, {origin.x + alignedOffset(size.width, s.width, a.horizontal),
                                                     origin.y + alignedOffset(size.height, s.height, a.vertical)}, s, font));
            }
            return out;
        }
        case View::Kind::hstack:
        case View::Kind::vstack: {
            const bool horizontal = v.kind_ == View::Kind::hstack;
            // Worked out again from the final length, which can differ from the one proposed
            // during sizing.
            const auto sizes = stackSizes(v, {size.width, size.height}, horizontal, font);
            double cursor = 0;
            for (std::size_t i = 0; i < sizes.size(); ++i) {
                Size s = sizes[i];
                // A spacer has no extent across the stack when measured, so it never widens the
                // stack, and is stretched to the full cross size here.
                if (v.children_[i]->kind_ == View::Kind::spacer) s = horizontal ? Size{s.width, size.height} : Size{size.width, s.height};
                const Point at = horizontal
                                     ? Point{origin.x + cursor, origin.y + alignedOffset(size.height, s.height, v.alignment_.vertical)}
                                     : Point{origin.x + alignedOffset(size.width, s.width, v.alignment_.horizontal), origin.y + cursor};
                out.children.push_back(place(v.children_[i], at, s, font));
                // Advances by the same gaps that were taken off before the length was divided.
                cursor += (horizontal ? s.width : s.height) + gapAfter(v, i);
            }
            return out;
        }
        default:
            return out;
    }
}

LaidOutView ViewLayout::layOut(const ViewPtr& root, Size size) {
    // Has to outlive the call below, which finds the map through the thread's pointer.
    const MeasuringPass pass;
    return place(root, {0, 0}, size, FontSpec{});
}

}  // namespace pf
