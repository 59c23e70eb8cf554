#include "Briefcard/TopAlignedLabel.h"

#include <algorithm>

namespace briefcard {

void TopAlignedLabel::drawTextInRect(const pf::Rect& rect) {
    // The base class centres the text in what it is given; given just the text's height, it
    // draws from the top.
    const pf::Rect text = textRectForBounds(rect, numberOfLines());
    pf::ui::Label::drawTextInRect({rect.x, rect.y, rect.width, std::min(text.height, rect.height)});
}

}  // namespace briefcard
