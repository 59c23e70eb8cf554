#pragma once

#include <atomic>

#include "platform/foundation/Date.h"

namespace pf {

// Where "now" comes from: the system clock in the demo, a virtual clock in tests.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Date now() const = 0;
    virtual bool isVirtual() const { return false; }
};

class SystemClock final : public Clock {
public:
    Date now() const override;
};

// A clock that only moves when told to; timers on the run loop fire as it passes them.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(Date start = Date(1767225600.0)) : seconds_(start.timeIntervalSince1970()) {}
    Date now() const override { return Date(seconds_.load()); }
    bool isVirtual() const override { return true; }
    void set(Date d) { seconds_.store(d.timeIntervalSince1970()); }
    void advance(double seconds) { seconds_.store(seconds_.load() + seconds); }

private:
    std::atomic<double> seconds_;
};

}  // namespace pf
