#pragma once

#include "platform/ui/controls/Label.h"

namespace app {

// A one-line label whose text, when it shrinks to fit its width, stays on the baseline the text
// has at its full size instead of being centred anew: a weekday shrunk in a narrow column stands
// on the same line as its neighbours.
class BaselineLabel : public pf::ui::Label {
public:
    using Label::Label;

    // How far the text is drawn below where a centred shrunk text would stand; 0 at full size.
    double baselineShift() const;
    void drawTextInRect(const pf::Rect& rect) override;
};

}  // namespace app
