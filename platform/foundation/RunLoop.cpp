#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Timer.h"

namespace pf {

namespace {

// Longest real wait between two looks at `done`, which other threads may satisfy without posting.
constexpr double kPollSlice = 0.01;
// Longest real wait of `run` between two looks at the clock, which may be changed under it.
constexpr double kRunSlice = 1.0;
// Keeps a wait's deadline representable.
constexpr double kLongestWait = 1e9;

struct TimerEntry {
    const Timer* key;
    std::weak_ptr<Timer> timer;
    std::shared_ptr<Timer> retained;  // only for the loop's own fire-and-forget timers
    Date fireDate;
    std::uint64_t order;

    bool expired() const { return !retained && timer.expired(); }
};

bool firesBefore(const TimerEntry& a, const TimerEntry& b) {
    return a.fireDate != b.fireDate ? a.fireDate < b.fireDate : a.order < b.order;
}

}  // namespace

struct RunLoop::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    std::vector<TimerEntry> timers;
    std::uint64_t nextOrder = 0;
    bool stopRequested = false;
    std::thread::id mainThread;

    // Under `mutex`.
    std::vector<TimerEntry>::iterator earliest() {
        std::erase_if(timers, [](const TimerEntry& e) { return e.expired(); });
        return std::min_element(timers.begin(), timers.end(), firesBefore);
    }
};

RunLoop& RunLoop::instance() {
    static RunLoop loop;
    return loop;
}

RunLoop& RunLoop::main() {
    RunLoop& loop = instance();
    [[maybe_unused]] static const bool recorded = [&loop] {
        loop.state_->mainThread = std::this_thread::get_id();
        return true;
    }();
    return loop;
}

bool RunLoop::isMainThread() { return std::this_thread::get_id() == main().state_->mainThread; }

RunLoop::RunLoop() : state_(std::make_unique<State>()) {}

RunLoop::~RunLoop() {
    // Fire-and-forget timers die with the loop; they must not call back into it.
    std::vector<TimerEntry> timers;
    {
        std::lock_guard lock(state_->mutex);
        timers.swap(state_->timers);
    }
    for (TimerEntry& entry : timers) {
        if (entry.retained) entry.retained->valid_ = false;
    }
}

void RunLoop::post(std::function<void()> task) {
    if (!task) return;
    {
        std::lock_guard lock(state_->mutex);
        state_->tasks.push_back(std::move(task));
    }
    state_->wake.notify_all();
}

void RunLoop::postAfter(double seconds, std::function<void()> task) {
    if (!task) return;
    schedule(std::make_shared<Timer>(Timer::Private{}, seconds, false, std::move(task)), true);
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer) { schedule(timer, false); }

void RunLoop::schedule(const std::shared_ptr<Timer>& timer, bool retain) {
    if (!timer || !timer->isValid()) return;
    {
        std::lock_guard lock(state_->mutex);
        auto& timers = state_->timers;
        bool known = std::any_of(timers.begin(), timers.end(),
                                 [&](const TimerEntry& e) { return e.key == timer.get(); });
        if (known) return;
        timers.push_back({timer.get(), timer, retain ? timer : nullptr, timer->fireDate(), state_->nextOrder++});
    }
    state_->wake.notify_all();
}

void RunLoop::removeTimer(const Timer* timer) {
    std::shared_ptr<Timer> released;  // a last reference dies after the lock is given back
    std::lock_guard lock(state_->mutex);
    auto& timers = state_->timers;
    auto it = std::find_if(timers.begin(), timers.end(), [&](const TimerEntry& e) { return e.key == timer; });
    if (it == timers.end()) return;
    released = std::move(it->retained);
    timers.erase(it);
}

std::size_t RunLoop::runUntilIdle() {
    std::size_t ran = 0;
    while (runOneTask() || fireOneTimer()) ++ran;
    return ran;
}

bool RunLoop::runOneTask() {
    std::function<void()> task;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->tasks.empty()) return false;
        task = std::move(state_->tasks.front());
        state_->tasks.pop_front();
    }
    task();
    return true;
}

bool RunLoop::fireOneTimer() {
    std::shared_ptr<Timer> due;  // declared first: a last reference dies after the lock is given back
    {
        std::lock_guard lock(state_->mutex);
        const Date now = Date::now();
        auto it = state_->earliest();
        while (it != state_->timers.end()) {
            due = it->retained ? it->retained : it->timer.lock();
            if (due) break;
            state_->timers.erase(it);  // its owner dropped it on another thread after `earliest` looked
            it = state_->earliest();
        }
        if (it == state_->timers.end()) return false;
        if (it->fireDate.timeIntervalSinceDate(now) > kFireTolerance) return false;
        if (due->repeats_) {
            Date next = it->fireDate.dateByAddingTimeInterval(due->interval_);
            if (next <= now) next = now.dateByAddingTimeInterval(due->interval_);
            it->fireDate = next;
            due->fireDate_ = next.timeIntervalSince1970();
        } else {
            due->valid_ = false;
            state_->timers.erase(it);
        }
    }
    if (due->callback_) due->callback_();
    return true;
}

std::optional<Date> RunLoop::nextFireDate() {
    std::lock_guard lock(state_->mutex);
    auto it = state_->earliest();
    if (it == state_->timers.end()) return std::nullopt;
    return it->fireDate;
}

bool RunLoop::runUntil(const std::function<bool()>& done, double realSeconds) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + duration<double>(std::clamp(realSeconds, 0.0, kLongestWait));
    while (true) {
        runUntilIdle();
        if (done()) return true;
        const double left = duration<double>(deadline - steady_clock::now()).count();
        if (left <= 0) return false;
        waitForWork(std::min(left, kPollSlice), false);
    }
}

void RunLoop::advance(double seconds) {
    auto clock = std::dynamic_pointer_cast<VirtualClock>(Environment::current().clockPtr());
    if (!clock) throw Exception("RunLoopClockException", "advance needs the environment's virtual clock");
    const Date target = clock->now().dateByAddingTimeInterval(std::max(seconds, 0.0));
    runUntilIdle();
    for (auto next = nextFireDate(); next && next->timeIntervalSinceDate(target) <= kFireTolerance;
         next = nextFireDate()) {
        if (*next > clock->now()) clock->set(*next);
        runUntilIdle();
    }
    if (target > clock->now()) clock->set(target);
    runUntilIdle();
}

void RunLoop::run() {
    while (true) {
        runUntilIdle();
        {
            std::lock_guard lock(state_->mutex);
            if (state_->stopRequested) {
                state_->stopRequested = false;
                return;
            }
        }
        double wait = kRunSlice;
        if (auto next = nextFireDate()) wait = std::clamp(next->timeIntervalSinceNow(), 0.0, kRunSlice);
        waitForWork(wait, true);
    }
}

void RunLoop::stop() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopRequested = true;
    }
    state_->wake.notify_all();
}

void RunLoop::waitForWork(double realSeconds, bool wakeOnStop) {
    std::unique_lock lock(state_->mutex);
    state_->wake.wait_for(lock, std::chrono::duration<double>(realSeconds),
                          [&] { return !state_->tasks.empty() || (wakeOnStop && state_->stopRequested); });
}

}  // namespace pf
