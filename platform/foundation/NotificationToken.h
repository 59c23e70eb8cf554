#pragma once

#include <functional>

namespace pf {

// An observer's registration with the notification centre: unregisters when destroyed or reset.
// Move-only; an empty token (default-made or moved from) does nothing.
class NotificationToken {
public:
    NotificationToken() = default;
    explicit NotificationToken(std::function<void()> unregister) : unregister_(std::move(unregister)) {}
    ~NotificationToken();
    NotificationToken(NotificationToken&& other) noexcept;
    NotificationToken& operator=(NotificationToken&& other) noexcept;
    NotificationToken(const NotificationToken&) = delete;
    NotificationToken& operator=(const NotificationToken&) = delete;

    // Unregisters now.
    void reset();
    explicit operator bool() const { return static_cast<bool>(unregister_); }

private:
    std::function<void()> unregister_;
};

}  // namespace pf
