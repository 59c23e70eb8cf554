#pragma once

#include <cstddef>
#include <limits>

#include "platform/ui/input/GestureRecognizer.h"
#include "platform/ui/input/TouchSamples.h"

namespace pf::ui {

// A continuous drag: begins once the fingers' centre has moved far enough from where they came
// down, changes with every move and ends when the last finger lifts. Translation counts from
// where the fingers came down (or where setTranslation put it); fingers coming and going do not
// make it jump.
class PanGestureRecognizer : public GestureRecognizer {
public:
    // How far the fingers move before a pan begins.
    static constexpr double kHysteresis = 10;

    using GestureRecognizer::GestureRecognizer;

    std::size_t minimumNumberOfTouches() const { return minimumTouches_; }
    void setMinimumNumberOfTouches(std::size_t touches) { minimumTouches_ = touches < 1 ? 1 : touches; }
    std::size_t maximumNumberOfTouches() const { return maximumTouches_; }
    void setMaximumNumberOfTouches(std::size_t touches) { maximumTouches_ = touches; }

    // In the view's coordinates (null: the window).
    Point translationInView(const View* view) const;
    void setTranslation(const Point& translation, const View* view);
    // Points per second over the last moment of the movement.
    Point velocityInView(const View* view) const;

protected:
    void touchesBegan(const Touches& touches, const Event* event) override;
    void touchesMoved(const Touches& touches, const Event* event) override;
    void touchesEnded(const Touches& touches, const Event* event) override;
    void reset() override;

private:
    Point centroid() const;
    void touchesChanged(double timestamp);

    std::size_t minimumTouches_ = 1;
    std::size_t maximumTouches_ = std::numeric_limits<std::size_t>::max();
    Point start_;
    Point current_;
    TouchSamples samples_;
    double lastTime_ = 0;
};

}  // namespace pf::ui
