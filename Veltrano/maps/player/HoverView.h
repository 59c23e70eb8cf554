#pragma once

#include "platform/ui/view/View.h"

namespace app {

// The translucent panel of the player's controls, which the player fades in and out when the
// map is tapped: black at 60 % with rounded corners once awoken from its layout.
class HoverView : public pf::ui::View {
public:
    static constexpr double kOpacity = 0.6;
    static constexpr double kCornerRadius = 5;

    using View::View;

    void awakeFromNib() override;
};

}  // namespace app
