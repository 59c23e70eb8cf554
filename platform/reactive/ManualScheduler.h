#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/reactive/Scheduler.h"

namespace pf {

// Holds work until the test moves it on: `advance` runs what falls due within the step, in the
// order of due time and then of scheduling; `run` runs everything, later work included. Work may
// be scheduled from any thread; it runs on the thread that advances.
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(Date start = Date(0));

    void schedule(std::function<void()> work) override { schedule(0, std::move(work)); }
    void schedule(double afterSeconds, std::function<void()> work) override;
    Date now() const override;

    void advance(double seconds = 0);
    void run();
    // Work waiting to run.
    std::size_t pending() const;

private:
    struct Item {
        Date due;
        std::uint64_t order;
        std::function<void()> work;
    };
    bool runNextDueBy(Date limit);

    mutable std::mutex mutex_;
    Date now_;
    std::uint64_t nextOrder_ = 0;
    std::vector<Item> items_;
};

}  // namespace pf
