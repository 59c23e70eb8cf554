#pragma once

#include <map>

#include "platform/ui/input/GestureRecognizer.h"

namespace pf {
class Timer;
}

namespace pf::ui {

// Recognises when the required number of fingers have come down and lifted the required number
// of times, each time close to where they came down, each tap soon after the last.
class TapGestureRecognizer : public GestureRecognizer {
public:
    // How far a finger may move and still tap; how long after lifting the next tap must come;
    // how near the first one it must land.
    static constexpr double kAllowableMovement = 10;
    static constexpr double kMultiTapInterval = 0.35;
    static constexpr double kMultiTapDistance = 45;

    using GestureRecognizer::GestureRecognizer;
    ~TapGestureRecognizer() override;

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps < 1 ? 1 : taps; }
    std::size_t numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(std::size_t touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

protected:
    bool canPrevent(const GestureRecognizer& other) const override;
    void touchesBegan(const Touches& touches, const Event* event) override;
    void touchesMoved(const Touches& touches, const Event* event) override;
    void touchesEnded(const Touches& touches, const Event* event) override;
    void reset() override;

private:
    void waitForNextTap();

    int tapsRequired_ = 1;
    std::size_t touchesRequired_ = 1;
    int taps_ = 0;
    std::size_t touchesDown_ = 0;
    std::optional<Point> firstTap_;
    std::map<const Touch*, Point> starts_;
    std::shared_ptr<Timer> timer_;
};

}  // namespace pf::ui
