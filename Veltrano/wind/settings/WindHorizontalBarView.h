#pragma once

#include "platform/ui/view/View.h"

namespace app {

// A holder of bar parts that a caller fills; `reset` empties it.
class WindHorizontalBarView : public pf::ui::View {
public:
    using View::View;

    void reset();
};

}  // namespace app
