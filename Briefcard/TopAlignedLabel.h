#pragma once

#include "platform/ui/controls/Label.h"

namespace briefcard {

// A label whose text starts at the top of its box: the title's box holds three lines, and a
// shorter title should sit right under the top margin rather than float in the middle.
class TopAlignedLabel : public pf::ui::Label {
public:
    using pf::ui::Label::Label;

    void drawTextInRect(const pf::Rect& rect) override;
};

}  // namespace briefcard
