#pragma once

namespace pf::ui {

// How an animation's time maps to its progress: a cubic Bézier curve from (0, 0) to (1, 1) through
// two control points, as the platform's named curves are.
class TimingFunction {
public:
    static TimingFunction linear() { return {0, 0, 1, 1}; }
    static TimingFunction easeIn() { return {0.42, 0, 1, 1}; }
    static TimingFunction easeOut() { return {0, 0, 0.58, 1}; }
    static TimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
    // What layers use when nothing else is named.
    static TimingFunction standard() { return {0.25, 0.1, 0.25, 1}; }

    // Control points' x are kept within 0…1 so that the curve stays a function of time.
    TimingFunction(double x1, double y1, double x2, double y2);

    // Progress at `time` (0…1; outside it is clamped).
    double valueAt(double time) const;

    double x1() const { return x1_; }
    double y1() const { return y1_; }
    double x2() const { return x2_; }
    double y2() const { return y2_; }
    bool operator==(const TimingFunction&) const = default;

private:
    double x1_;
    double y1_;
    double x2_;
    double y2_;
};

}  // namespace pf::ui
