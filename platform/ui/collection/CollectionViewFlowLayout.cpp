/*
 * Computes item frames by filling lines across the scrolling direction and moving along it when a
 * line is full. One running position carries over between sections, so each starts where the last
 * ended, and its final value becomes the content length.
 */
#include "platform/ui/collection/CollectionViewFlowLayout.h"

#include <algorithm>

namespace pf::ui {
namespace {

// The layout is worked out along two axes: "along" the scrolling direction and "across" it.
struct Axes {
    bool vertical;
    double across(const Size& s) const { return vertical ? s.width : s.height; }
    double along(const Size& s) const { return vertical ? s.height : s.width; }
    Rect rect(double across, double along, const Size& s) const {
        return vertical ? Rect{across, along, s.width, s.height} : Rect{along, across, s.width, s.height};
    }
};

}  // namespace

std::vector<std::vector<Rect>> CollectionViewFlowLayout::layout(const std::vector<Section>& sections, const Size& bounds,
                                                                Size& content) const {
    const Axes axes{scrollDirection_ == ScrollDirection::Vertical};
    const double room = axes.across(bounds);
    std::vector<std::vector<Rect>> frames;
    double along = 0;
    for (const Section& section : sections) {
        const EdgeInsets& in = section.inset;
        const double startAcross = axes.vertical ? in.left : in.top;
        const double endAcross = room - (axes.vertical ? in.right : in.bottom);
        along += axes.vertical ? in.top : in.left;
        std::vector<Rect> placed;
        double across = startAcross;
        double lineDepth = 0;
        for (const Size& item : section.items) {
            const bool lineHasItems = across > startAcross;
            // With room 320, no insets, items 100 wide and spacing 10, items start at 0, 110 and
            // 220; the third ends at exactly 320 and fits. A fourth would run from 330 to 430, so
            // it opens a new line.
            if (lineHasItems && across + axes.across(item) > endAcross) {
                along += lineDepth + section.lineSpacing;
                across = startAcross;
                lineDepth = 0;
            }
            placed.push_back(axes.rect(across, along, item));
            across += axes.across(item) + section.interitemSpacing;
            lineDepth = std::max(lineDepth, axes.along(item));
        }
        // The last line adds its depth without line spacing; a section with no items takes up just
        // its insets.
        along += lineDepth + (axes.vertical ? in.bottom : in.right);
        frames.push_back(std::move(placed));
    }
    content = axes.vertical ? Size{room, along} : Size{along, room};
    return frames;
}

}  // namespace pf::ui
