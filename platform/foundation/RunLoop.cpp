#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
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
// How long a wait stays awake first: work handed over from a worker mostly comes within this, and
// a thread put to sleep takes longer than that to wake.
constexpr std::chrono::microseconds kAwakeWait{50};

using Modes = std::vector<std::string>;

bool runsIn(const Modes& modes, const std::string& current) {
    return std::any_of(modes.begin(), modes.end(), [&](const std::string& mode) {
        if (mode == current) return true;
        return mode == RunLoop::kCommonModes &&
               (current == RunLoop::kDefaultMode || current == RunLoop::kTrackingMode);
    });
}

struct Task {
    std::function<void()> work;
    Modes modes;
};

struct TimerEntry {
    const Timer* key;
    std::weak_ptr<Timer> timer;
    std::shared_ptr<Timer> retained;  // only for the loop's own fire-and-forget timers
    Date fireDate;
    std::uint64_t order;
    Modes modes;

    bool expired() const { return !retained && timer.expired(); }
};

bool firesBefore(const TimerEntry& a, const TimerEntry& b) {
    return a.fireDate != b.fireDate ? a.fireDate < b.fireDate : a.order < b.order;
}

}  // namespace

struct RunLoop::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> tasks;
    std::vector<TimerEntry> timers;
    std::uint64_t nextOrder = 0;
    bool stopRequested = false;
    std::thread::id mainThread;
    // Set at exit: tasks and timers are dropped from then on.
    bool closed = false;
    // Entered modes, latest last; the default mode when empty.
    std::vector<std::pair<std::uint64_t, std::string>> modeStack;
    std::uint64_t nextModeId = 1;
    // Counts the wake-ups, so that a waiter can look for one without the lock.
    std::atomic<std::uint64_t> signals{0};

    void signal() {
        signals.fetch_add(1, std::memory_order_release);
        wake.notify_all();
    }

    // Everything below under `mutex`.
    std::string mode() const { return modeStack.empty() ? RunLoop::kDefaultMode : modeStack.back().second; }

    std::deque<Task>::iterator runnableTask() {
        const std::string current = mode();
        return std::find_if(tasks.begin(), tasks.end(), [&](const Task& t) { return runsIn(t.modes, current); });
    }

    // The timer due first among those of the current mode.
    std::vector<TimerEntry>::iterator earliest() {
        std::erase_if(timers, [](const TimerEntry& e) { return e.expired(); });
        const std::string current = mode();
        auto found = timers.end();
        for (auto it = timers.begin(); it != timers.end(); ++it) {
            if (!runsIn(it->modes, current)) continue;
            if (found == timers.end() || firesBefore(*it, *found)) found = it;
        }
        return found;
    }
};

namespace {

std::atomic<bool> loopMade{false};

}  // namespace

RunLoop& RunLoop::instance() {
    // Never destroyed: other threads may post to it while the process exits.
    union Storage {
        Storage() : loop() { loopMade = true; }
        ~Storage() {}
        RunLoop loop;
    };
    static Storage storage;
    return storage.loop;
}

void RunLoop::dropWorkAtExit() {
    if (!loopMade) return;
    State& state = *instance().state_;
    std::deque<Task> tasks;
    std::vector<TimerEntry> timers;
    {
        std::lock_guard lock(state.mutex);
        state.closed = true;
        tasks.swap(state.tasks);
        timers.swap(state.timers);
    }
    state.signal();
    // Fire-and-forget timers must not call back into the loop.
    for (TimerEntry& entry : timers) {
        if (entry.retained) entry.retained->valid_ = false;
    }
}

// The thread that runs the program's static initialisation is the process's main thread, even when
// a worker happens to ask for the main loop first.
const std::thread::id startThread = std::this_thread::get_id();

RunLoop& RunLoop::main() {
    RunLoop& loop = instance();
    [[maybe_unused]] static const bool recorded = [&loop] {
        loop.state_->mainThread = startThread != std::thread::id{} ? startThread : std::this_thread::get_id();
        return true;
    }();
    return loop;
}

bool RunLoop::isMainThread() { return std::this_thread::get_id() == main().state_->mainThread; }

RunLoop::RunLoop() : state_(std::make_unique<State>()) {}

RunLoop::~RunLoop() = default;

void RunLoop::post(std::function<void()> task) { post(std::move(task), {kCommonModes}); }

void RunLoop::post(std::function<void()> task, std::vector<std::string> modes) {
    if (!task || modes.empty()) return;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->closed) return;  // the task goes outside the lock, unrun
        state_->tasks.push_back({std::move(task), std::move(modes)});
    }
    state_->signal();
}

void RunLoop::postAfter(double seconds, std::function<void()> task) {
    if (!task) return;
    schedule(std::make_shared<Timer>(Timer::Private{}, seconds, false, std::move(task)), true, kCommonModes);
}

std::string RunLoop::currentMode() const {
    std::lock_guard lock(state_->mutex);
    return state_->mode();
}

RunLoop::ModeScope RunLoop::enterMode(std::string mode) {
    std::uint64_t id = 0;
    {
        std::lock_guard lock(state_->mutex);
        id = state_->nextModeId++;
        state_->modeStack.emplace_back(id, std::move(mode));
    }
    state_->signal();
    return ModeScope(id);
}

void RunLoop::leaveMode(std::uint64_t id) {
    {
        std::lock_guard lock(state_->mutex);
        std::erase_if(state_->modeStack, [id](const auto& entry) { return entry.first == id; });
    }
    state_->signal();
}

RunLoop::ModeScope::ModeScope(ModeScope&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

RunLoop::ModeScope& RunLoop::ModeScope::operator=(ModeScope&& other) noexcept {
    if (this != &other) {
        if (id_ != 0) RunLoop::main().leaveMode(id_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

RunLoop::ModeScope::~ModeScope() {
    if (id_ != 0) RunLoop::main().leaveMode(id_);
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer, const std::string& mode) { schedule(timer, false, mode); }

void RunLoop::schedule(const std::shared_ptr<Timer>& timer, bool retain, const std::string& mode) {
    if (!timer || !timer->isValid()) return;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->closed) return;
        auto& timers = state_->timers;
        auto known = std::find_if(timers.begin(), timers.end(),
                                  [&](const TimerEntry& e) { return e.key == timer.get(); });
        if (known != timers.end()) {
            if (std::find(known->modes.begin(), known->modes.end(), mode) == known->modes.end()) {
                known->modes.push_back(mode);
            }
        } else {
            timers.push_back({timer.get(), timer, retain ? timer : nullptr, timer->fireDate(), state_->nextOrder++,
                              {mode}});
        }
    }
    state_->signal();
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
        auto found = state_->runnableTask();
        if (found == state_->tasks.end()) return false;
        task = std::move(found->work);
        state_->tasks.erase(found);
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
    state_->signal();
}

void RunLoop::waitForWork(double realSeconds, bool wakeOnStop) {
    const auto ready = [&] {
        return state_->runnableTask() != state_->tasks.end() || (wakeOnStop && state_->stopRequested);
    };
    std::unique_lock lock(state_->mutex);
    if (ready()) return;
    const std::uint64_t seen = state_->signals.load(std::memory_order_acquire);
    lock.unlock();
    const auto start = std::chrono::steady_clock::now();
    const auto awake = std::min<std::chrono::steady_clock::duration>(
        kAwakeWait, std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(std::max(realSeconds, 0.0))));
    while (state_->signals.load(std::memory_order_acquire) == seen &&
           std::chrono::steady_clock::now() - start < awake) {
        // Gives the core to the thread that may be about to hand work over, where the two share it.
        std::this_thread::yield();
    }
    lock.lock();
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state_->wake.wait_for(lock, std::chrono::duration<double>(std::max(realSeconds - spent, 0.0)), ready);
}

}  // namespace pf
