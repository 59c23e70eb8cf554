#pragma once

#include "platform/ui/input/GestureRecognizer.h"

namespace pf::ui {

// A quick stroke in one of the allowed directions: recognised once the fingers have gone far
// enough that way, nearly straight, within a short time.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    enum Direction : unsigned { Right = 1 << 0, Left = 1 << 1, Up = 1 << 2, Down = 1 << 3 };

    // How far, how crooked at most (sideways per forward) and how long a swipe may be.
    static constexpr double kMinimumDistance = 50;
    static constexpr double kMaximumSlope = 0.5;
    static constexpr double kMaximumDuration = 0.5;

    using GestureRecognizer::GestureRecognizer;

    unsigned direction() const { return direction_; }
    void setDirection(unsigned direction) { direction_ = direction; }
    std::size_t numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(std::size_t touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

protected:
    void touchesBegan(const Touches& touches, const Event* event) override;
    void touchesMoved(const Touches& touches, const Event* event) override;
    void touchesEnded(const Touches& touches, const Event* event) override;

private:
    // The direction of a stroke long and straight enough, or none.
    unsigned strokeDirection(const Point& moved) const;

    unsigned direction_ = Right;
    std::size_t touchesRequired_ = 1;
    Point start_;
    double startTime_ = 0;
};

}  // namespace pf::ui
