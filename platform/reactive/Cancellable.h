#pragma once

#include <functional>
#include <utility>

namespace pf {

// The handle of a started effect: cancelling stops delivery and the work, and dropping the
// handle cancels. Cancelling twice, or after the effect ended, does nothing.
class Cancellable {
public:
    using Cancel = std::function<void()>;

    Cancellable() = default;
    explicit Cancellable(Cancel cancel) : cancel_(std::move(cancel)) {}
    ~Cancellable() { cancel(); }
    Cancellable(Cancellable&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Cancellable& operator=(Cancellable&& other) noexcept {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Cancellable(const Cancellable&) = delete;
    Cancellable& operator=(const Cancellable&) = delete;

    void cancel() {
        if (!cancel_) return;
        Cancel cancel = std::exchange(cancel_, nullptr);
        cancel();
    }

private:
    Cancel cancel_;
};

}  // namespace pf
