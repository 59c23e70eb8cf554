#include "platform/foundation/DispatchQueue.h"

#include <deque>
#include <future>
#include <mutex>

#include "platform/foundation/CurrentQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkerPool.h"

namespace pf {

struct DispatchQueue::State : std::enable_shared_from_this<State> {
    // As for operation queues: the pool is made first, so it outlives the queue's owners.
    State(Kind k, std::string l) : kind(k), label(std::move(l)) {
        if (kind != Kind::Main) WorkerPool::shared();
    }

    const Kind kind;
    const std::string label;

    // Serial queues only: work waiting its turn, and whether a worker is draining it.
    std::mutex mutex;
    std::deque<std::function<void()>> pending;
    bool draining = false;

    void async(std::function<void()> work) {
        switch (kind) {
            case Kind::Main: RunLoop::main().post(std::move(work)); return;
            case Kind::Concurrent: runConcurrently(std::move(work)); return;
            case Kind::Serial: enqueueSerially(std::move(work)); return;
        }
    }

    void runConcurrently(std::function<void()> work) {
        WorkerPool::shared().submit([self = shared_from_this(), work = std::move(work)]() mutable {
            CurrentQueue scope(self.get());
            work();
            work = nullptr;
        });
    }

    void enqueueSerially(std::function<void()> work) {
        {
            std::lock_guard lock(mutex);
            pending.push_back(std::move(work));
            if (draining) return;
            draining = true;
        }
        submitTurn();
    }

    // The queue's turn on a worker. A turn the pool drops unrun (it has shut down) drops the
    // queue's waiting work with it, which releases whoever waits for that work.
    struct Turn {
        explicit Turn(std::shared_ptr<State> s) : state(std::move(s)) {}
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn() {
            if (!taken) state->dropPending();
        }
        std::shared_ptr<State> state;
        bool taken = false;
    };

    void submitTurn() {
        WorkerPool::shared().submit([turn = std::make_shared<Turn>(shared_from_this())] {
            turn->taken = true;
            turn->state->drain();
        });
    }

    void dropPending() {
        std::deque<std::function<void()>> dropped;  // destroyed after the lock is given back
        std::lock_guard lock(mutex);
        dropped.swap(pending);
        draining = false;
    }

    // When nothing is queued or running, the caller takes the queue's turn itself (no other
    // work can run meanwhile); answers whether it did.
    bool claimIdle() {
        std::lock_guard lock(mutex);
        if (draining || !pending.empty()) return false;
        draining = true;
        return true;
    }

    // Hands the turn back; work queued meanwhile goes to a worker as usual.
    void releaseClaim() {
        {
            std::lock_guard lock(mutex);
            if (pending.empty()) {
                draining = false;
                return;
            }
        }
        submitTurn();
    }

    // One worker at a time runs the serial queue's work in order, until none is left.
    void drain() {
        CurrentQueue scope(this);
        while (std::function<void()> work = next()) work();
    }

    std::function<void()> next() {
        std::lock_guard lock(mutex);
        if (pending.empty()) {
            draining = false;
            return nullptr;
        }
        std::function<void()> work = std::move(pending.front());
        pending.pop_front();
        return work;
    }
};

DispatchQueue& DispatchQueue::main() {
    static DispatchQueue queue(Kind::Main, "main");
    return queue;
}

DispatchQueue& DispatchQueue::global() {
    static DispatchQueue queue(Kind::Concurrent, "global");
    return queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(std::string label) {
    struct Made : DispatchQueue {
        explicit Made(std::string l) : DispatchQueue(Kind::Serial, std::move(l)) {}
    };
    return std::make_shared<Made>(std::move(label));
}

std::shared_ptr<DispatchQueue> DispatchQueue::concurrent(std::string label) {
    struct Made : DispatchQueue {
        explicit Made(std::string l) : DispatchQueue(Kind::Concurrent, std::move(l)) {}
    };
    return std::make_shared<Made>(std::move(label));
}

DispatchQueue::DispatchQueue(Kind kind, std::string label)
    : state_(std::make_shared<State>(kind, std::move(label))) {}

// Work already queued keeps the queue's state alive and still runs.
DispatchQueue::~DispatchQueue() = default;

void DispatchQueue::async(std::function<void()> work) {
    if (!work) return;
    state_->async(std::move(work));
}

void DispatchQueue::sync(const std::function<void()>& work) {
    if (!work) return;
    if (isCurrent()) {
        work();
        return;
    }
    if (state_->kind == Kind::Concurrent) {
        // Nothing orders concurrent work, so the caller's thread serves as well as a worker.
        CurrentQueue scope(state_.get());
        work();
        return;
    }
    if (state_->kind == Kind::Serial && state_->claimIdle()) {
        // An idle serial queue runs the work on the caller's thread, as its turn: the caller
        // waits either way, and waking a worker only to wait for it costs more than the work.
        struct Release {
            State& state;
            ~Release() { state.releaseClaim(); }
        } release{*state_};
        CurrentQueue scope(state_.get());
        work();
        return;
    }
    // The promise rides with the work: work dropped unrun (the process is exiting) breaks it,
    // which ends the wait too.
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> waited = finished->get_future();
    state_->async([&work, finished = std::move(finished)] {
        work();
        finished->set_value();
    });
    waited.wait();
}

void DispatchQueue::after(double seconds, std::function<void()> work) {
    if (!work) return;
    if (state_->kind == Kind::Main) {
        RunLoop::main().postAfter(seconds, std::move(work));
        return;
    }
    RunLoop::main().postAfter(seconds, [state = state_, work = std::move(work)]() mutable {
        state->async(std::move(work));
    });
}

DispatchQueue::Kind DispatchQueue::kind() const { return state_->kind; }

const std::string& DispatchQueue::label() const { return state_->label; }

bool DispatchQueue::isCurrent() const {
    if (state_->kind == Kind::Main) return RunLoop::isMainThread();
    return CurrentQueue::contains(state_.get());
}

}  // namespace pf
