#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/reactive/Cancellable.h"
#include "platform/reactive/Completion.h"

namespace pf {

// The state between one started effect and its receiver. Once ended — finished, failed or
// cancelled — it delivers nothing more and lets go of the receiver; a cancel also runs the
// work's cancel hook, even when the hook arrives after the cancel.
template <class Output, class Failure>
class EffectLink {
public:
    using ValueFn = std::function<void(Output)>;
    using CompletionFn = std::function<void(Completion<Failure>)>;

    EffectLink(ValueFn value, CompletionFn completion)
        : value_(std::move(value)), completion_(std::move(completion)) {}

    void deliver(Output output) {
        ValueFn value;
        {
            std::lock_guard lock(mutex_);
            if (ended_ || !value_) return;
            value = value_;
        }
        value(std::move(output));
    }

    void finish(Completion<Failure> completion) {
        CompletionFn fn;
        Cancellable::Cancel hook;
        ValueFn value;
        {
            std::lock_guard lock(mutex_);
            if (ended_) return;
            ended_ = true;
            fn = std::move(completion_);
            hook = std::move(hook_);
            value = std::move(value_);
        }
        if (fn) fn(std::move(completion));
    }

    void cancel() {
        Cancellable::Cancel hook;
        CompletionFn fn;
        ValueFn value;
        {
            std::lock_guard lock(mutex_);
            if (ended_) return;
            ended_ = true;
            cancelled_ = true;
            hook = std::move(hook_);
            fn = std::move(completion_);
            value = std::move(value_);
        }
        if (hook) hook();
    }

    void setHook(Cancellable::Cancel hook) {
        {
            std::lock_guard lock(mutex_);
            if (!ended_) {
                hook_ = std::move(hook);
                return;
            }
            if (!cancelled_) return;  // finished already: nothing left to stop
        }
        if (hook) hook();
    }

private:
    std::mutex mutex_;
    bool ended_ = false;
    bool cancelled_ = false;
    ValueFn value_;
    CompletionFn completion_;
    Cancellable::Cancel hook_;
};

}  // namespace pf
