#pragma once

#include "platform/graphics/EdgeInsets.h"
#include "platform/graphics/Rect.h"

namespace pf::ui {

// A display: its bounds in points, its scale (pixels per point) and the insets of its edges that
// the system keeps (status bar, rounded corners, home indicator). The main screen is a phone of
// 375 × 667 points at scale 2 until the host or a test sets it otherwise. Main thread only.
class Screen {
public:
    static Screen& mainScreen();

    Screen(const Rect& bounds, double scale, const EdgeInsets& safeAreaInsets = {});

    Rect bounds() const { return bounds_; }
    void setBounds(const Rect& bounds);
    double scale() const { return scale_; }
    void setScale(double scale);  // ignored unless positive
    EdgeInsets safeAreaInsets() const { return safeAreaInsets_; }
    void setSafeAreaInsets(const EdgeInsets& insets) { safeAreaInsets_ = insets; }

private:
    Rect bounds_;
    double scale_;
    EdgeInsets safeAreaInsets_;
};

}  // namespace pf::ui
