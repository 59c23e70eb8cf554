/*
 * Keeps track of the process's current activity and asks it for fresh content when a save is due.
 * Requests go through the main run loop, and the conditions are tested again when the posted task
 * runs.
 */
#include "platform/ui/controller/UserActivity.h"

#include "platform/foundation/RunLoop.h"

namespace pf::ui {
namespace {

// The one current activity of the process, as the system keeps it (main thread only).
std::weak_ptr<UserActivity>& currentSlot() {
    // Being weak, the slot does not keep an activity alive; once its owners let go, current()
    // answers null.
    static std::weak_ptr<UserActivity> slot;
    return slot;
}

}  // namespace

void UserActivity::addUserInfoEntries(const Dictionary& entries) {
    for (const auto& [key, value] : entries) userInfo_[key] = value;
}

void UserActivity::becomeCurrent() {
    if (!valid_) return;
    currentSlot() = weak_from_this();
    // A save requested while another activity was current is still flagged, so it is scheduled
    // now.
    if (needsSave_) scheduleUpdate();
}

void UserActivity::resignCurrent() {
    if (isCurrent()) currentSlot().reset();
}

bool UserActivity::isCurrent() const { return currentSlot().lock().get() == this; }

void UserActivity::invalidate() {
    resignCurrent();
    valid_ = false;
    update_ = nullptr;
}

void UserActivity::setNeedsSave(bool needsSave) {
    needsSave_ = needsSave;
    if (needsSave) scheduleUpdate();
}

void UserActivity::scheduleUpdate() {
    std::weak_ptr<UserActivity> weak = weak_from_this();
    RunLoop::main().post([weak] {
        if (const auto activity = weak.lock()) activity->updateIfNeeded();
    });
}

void UserActivity::updateIfNeeded() {
    if (!needsSave_ || !valid_ || !isCurrent()) return;
    // Cleared before the handler runs, so a handler that calls setNeedsSave(true) gets another
    // round.
    needsSave_ = false;
    // The copy stays alive even if the handler calls invalidate(), which empties update_.
    if (const UpdateHandler handler = update_) handler(*this);
}

std::shared_ptr<UserActivity> UserActivity::current() { return currentSlot().lock(); }

}  // namespace pf::ui
