/*
 * Holds an unregister callback that runs at most once, by whichever token owns it last.
 */
#include "platform/foundation/NotificationToken.h"

#include <utility>

namespace pf {

NotificationToken::~NotificationToken() { reset(); }

// A moved-from std::function may still hold something, so the source is emptied explicitly.
NotificationToken::NotificationToken(NotificationToken&& other) noexcept
    : unregister_(std::exchange(other.unregister_, nullptr)) {}

NotificationToken& NotificationToken::operator=(NotificationToken&& other) noexcept {
    if (this == &other) return *this;
    reset();
    unregister_ = std::exchange(other.unregister_, nullptr);
    return *this;
}

void NotificationToken::reset() {
    // Emptied before the call, so a reset reached from within the callback finds nothing to run.
    std::function<void()> unregister = std::exchange(unregister_, nullptr);
    if (unregister) unregister();
}

}  // namespace pf
