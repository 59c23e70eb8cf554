#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/view/View.h"

namespace pf::ui {

// Covers the screen behind a sheet or popover. Touches on a pass-through view go through to it;
// a tap anywhere else is handed to the tap handler (a popover closes).
class DimmingView : public View {
public:
    DimmingView();

    void setPassthroughViews(std::vector<std::weak_ptr<View>> views) { passthrough_ = std::move(views); }
    void setTapHandler(std::function<void()> handler) { tapHandler_ = std::move(handler); }
    // A tap that ended on the dimming view.
    void handleTap();

    View* hitTest(const Point& point, const Event* event) override;

private:
    bool onPassthroughView(const Point& point) const;

    std::vector<std::weak_ptr<View>> passthrough_;
    std::function<void()> tapHandler_;
};

}  // namespace pf::ui
