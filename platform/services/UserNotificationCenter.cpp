/*
 * Takes a notification request from validation through a timer to the delegate or the delivered
 * list. Adding validates and schedules; the timer calls fire, which passes the notification to
 * arrive, and there the active flag picks the list or the delegate, whose answer comes back
 * through presented. One mutex guards this state and is released before the delegate is called.
 * Queries copy the state under the lock and answer from the global queue. Timers and life-cycle
 * observers refer to the center weakly.
 */
#include "platform/services/UserNotificationCenter.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SandboxShared.h"
#include "platform/foundation/Timer.h"
#include "platform/services/OnceCallback.h"

namespace pf {

namespace {

using Status = NotificationSettings::AuthorizationStatus;
using Setting = NotificationSettings::Setting;

// Until the user has decided, an option reads NotSupported rather than Disabled. Afterwards its
// bit in `allowed` counts: with allowed = 5, flag 4 gives Enabled and flag 2 gives Disabled.
Setting settingOf(bool decided, unsigned allowed, unsigned flag) {
    if (!decided) return Setting::NotSupported;
    return (allowed & flag) ? Setting::Enabled : Setting::Disabled;
}

void later(std::function<void()> work) { DispatchQueue::global().async(std::move(work)); }

}  // namespace

UserNotificationCenter& UserNotificationCenter::current() {
    return *sandboxShared<UserNotificationCenter>([] {
        auto center = std::make_shared<UserNotificationCenter>(Key{});
        // Has to follow make_shared: weak_from_this() is empty until a shared_ptr owns the object,
        // so the constructor cannot do this.
        center->observeLifeCycle();
        return center;
    });
}

// Public so that make_shared can reach it, while the private Key keeps code outside the class and
// its friends from constructing a center.
UserNotificationCenter::UserNotificationCenter(Key) {}

UserNotificationCenter::~UserNotificationCenter() {
    // A timer callback that runs during or after destruction cannot lock its weak pointer and does
    // nothing.
    for (auto& [identifier, pending] : pending_) pending.timer->invalidate();
}

void UserNotificationCenter::observeLifeCycle() {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    std::weak_ptr<UserNotificationCenter> weak = weak_from_this();
    auto follow = [&](const char* name, bool active) {
        lifeCycle_.push_back(center.addObserver(name, nullptr, [weak, active](const Notification&) {
            if (auto self = weak.lock()) self->setActive(active);
        }));
    };
    // Either of the last two notices clears the flag, so their order or a repeat makes no
    // difference.
    follow(ApplicationDidBecomeActiveNotification, true);
    follow(ApplicationWillResignActiveNotification, false);
    follow(ApplicationDidEnterBackgroundNotification, false);
}

void UserNotificationCenter::setActive(bool active) {
    std::lock_guard lock(mutex_);
    active_ = active;
}

std::shared_ptr<UserNotificationCenterDelegate> UserNotificationCenter::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void UserNotificationCenter::setDelegate(std::weak_ptr<UserNotificationCenterDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

void UserNotificationCenter::requestAuthorization(unsigned options, AuthorizationCompletion completion) {
    std::lock_guard lock(mutex_);
    // While undecided, the completion is parked instead of called. The first caller's options are
    // kept for the prompt; a later call with other options adds just its completion.
    if (status_ == Status::NotDetermined) {
        if (!promptOptions_) promptOptions_ = options;
        promptCompletions_.push_back(std::move(completion));
        return;
    }
    const bool granted = status_ == Status::Authorized;
    later([completion = std::move(completion), granted] {
        if (completion) completion(granted, Error());
    });
}

// The caller must hold mutex_. Locking here as well would deadlock, since std::mutex is not
// recursive.
NotificationSettings UserNotificationCenter::settingsLocked() const {
    const bool decided = status_ != Status::NotDetermined;
    return NotificationSettings{status_, settingOf(decided, allowedOptions_, kNotificationAuthorizationAlert),
                                settingOf(decided, allowedOptions_, kNotificationAuthorizationSound),
                                settingOf(decided, allowedOptions_, kNotificationAuthorizationBadge)};
}

void UserNotificationCenter::getNotificationSettings(std::function<void(NotificationSettings)> completion) {
    NotificationSettings settings;
    {
        std::lock_guard lock(mutex_);
        settings = settingsLocked();
    }
    later([completion = std::move(completion), settings] {
        if (completion) completion(settings);
    });
}

void UserNotificationCenter::setNotificationCategories(std::vector<NotificationCategory> categories) {
    std::lock_guard lock(mutex_);
    categories_ = std::move(categories);
}

// Returns the first failure found. The request's own checks come first and need no lock, so a
// malformed request reports kInvalidRequest even when notifications are not allowed.
Error UserNotificationCenter::validate(const NotificationRequest& request) const {
    if (request.identifier.empty()) return Error::withDescription(kErrorDomain, kInvalidRequest, "a request without identifier");
    if (!PropertyList::isPropertyList(Value(request.content.userInfo)))
        return Error::withDescription(kErrorDomain, kInvalidRequest, "user info that a property list cannot carry");
    if (const auto& trigger = request.trigger) {
        const double minimum = trigger->repeats ? TimeIntervalNotificationTrigger::kMinimumRepeatInterval : 0;
        // A one-shot trigger needs more than 0 seconds, a repeating one at least
        // kMinimumRepeatInterval. The isfinite test is needed because NaN would pass both
        // comparisons.
        if (!std::isfinite(trigger->timeInterval) || trigger->timeInterval <= 0 || trigger->timeInterval < minimum)
            return Error::withDescription(kErrorDomain, kInvalidRequest, "a trigger interval that never fires");
    }
    std::lock_guard lock(mutex_);
    if (status_ != Status::Authorized)
        return Error::withDescription(kErrorDomain, kNotificationsNotAllowed, "notifications are not allowed");
    return {};
}

void UserNotificationCenter::addNotificationRequest(NotificationRequest request, std::function<void(Error)> completion) {
    Error error = validate(request);
    // Scheduling comes before the completion is queued, so a caller that hears of success finds
    // the request pending or already fired.
    if (!error) schedule(std::move(request));
    later([completion = std::move(completion), error] {
        if (completion) completion(error);
    });
}

void UserNotificationCenter::schedule(NotificationRequest request) {
    // A request without a trigger gets a one-shot timer of interval 0, so it still passes through
    // fire like the others.
    const double interval = request.trigger ? request.trigger->timeInterval : 0;
    const bool repeats = request.trigger && request.trigger->repeats;
    // Declared before the lock, and so destroyed after it: the old timer's reference is dropped
    // with the mutex released.
    std::shared_ptr<Timer> replaced;
    std::lock_guard lock(mutex_);
    const std::uint64_t generation = nextGeneration_++;
    std::weak_ptr<UserNotificationCenter> weak = weak_from_this();
    // Created with the mutex held: a firing on another thread waits in fire until the slot below
    // is filled. The generation marks this timer. If "a" is added twice with generations 1 and 2,
    // a late firing of 1 finds 2 in the slot and is ignored.
    auto timer = Timer::scheduled(interval, repeats, [weak, identifier = request.identifier, generation] {
        if (auto self = weak.lock()) self->fire(identifier, generation);
    });
    // For a new identifier this inserts an empty slot, and `replaced` stays null. For a known one
    // the new request takes over and the old timer is stopped.
    Pending& slot = pending_[request.identifier];
    replaced = std::move(slot.timer);
    slot = Pending{std::move(request), std::move(timer), generation};
    if (replaced) replaced->invalidate();
}

void UserNotificationCenter::fire(const std::string& identifier, std::uint64_t generation) {
    UserNotification notification;
    {
        std::lock_guard lock(mutex_);
        const auto found = pending_.find(identifier);
        if (found == pending_.end() || found->second.generation != generation) return;
        notification = UserNotification{Date::now(), found->second.request};
        // A repeating request stays pending for its next firing. Erasing can release the timer
        // whose callback owns `identifier`, so neither is used after this.
        if (!found->second.timer->repeats()) pending_.erase(found);
    }
    arrive(std::move(notification));
}

void UserNotificationCenter::arrive(UserNotification notification) {
    std::shared_ptr<UserNotificationCenterDelegate> target;
    {
        std::lock_guard lock(mutex_);
        if (!active_) {
            delivered_.push_back(std::move(notification));
            return;
        }
        target = delegate_.lock();
    }
    // While active and without a delegate, the notification is dropped: it is neither listed nor
    // recorded as a presentation.
    if (!target) return;
    std::weak_ptr<UserNotificationCenter> weak = weak_from_this();
    // The answer may come after this method has returned, so it carries its own copy of the
    // notification. It may also come inside the delegate call, as the default implementation does,
    // and presented locks mutex_; the lock must therefore be free by now.
    auto answer = onlyOnce<unsigned>(
        [weak, notification](unsigned options) {
            if (auto self = weak.lock()) self->presented(notification, options);
        },
        "The presentation answer for " + notification.description());
    target->willPresentNotification(*this, notification, std::move(answer));
}

void UserNotificationCenter::presented(const UserNotification& notification, unsigned options) {
    std::lock_guard lock(mutex_);
    // An answer without any options is recorded too; the delivered list takes the notification
    // just when the alert bit is set.
    presentations_.push_back(Presentation{notification, options});
    if (options & kNotificationPresentationAlert) delivered_.push_back(notification);
}

void UserNotificationCenter::getPendingNotificationRequests(
    std::function<void(std::vector<NotificationRequest>)> completion) {
    std::vector<NotificationRequest> requests;
    {
        std::lock_guard lock(mutex_);
        // The map yields requests sorted by identifier, not by the order of adding or firing.
        for (const auto& [identifier, pending] : pending_) requests.push_back(pending.request);
    }
    later([completion = std::move(completion), requests = std::move(requests)] {
        if (completion) completion(requests);
    });
}

void UserNotificationCenter::removePendingNotificationRequests(const std::vector<std::string>& identifiers) {
    // Timers are gathered under the lock and invalidated after it. One that fires in between finds
    // no entry in pending_ and returns. Unknown or repeated identifiers are skipped.
    std::vector<std::shared_ptr<Timer>> stopped;
    {
        std::lock_guard lock(mutex_);
        for (const std::string& identifier : identifiers) {
            const auto found = pending_.find(identifier);
            if (found == pending_.end()) continue;
            stopped.push_back(std::move(found->second.timer));
            pending_.erase(found);
        }
    }
    for (const auto& timer : stopped) timer->invalidate();
}

void UserNotificationCenter::removeAllPendingNotificationRequests() {
    std::map<std::string, Pending, std::less<>> stopped;
    {
        std::lock_guard lock(mutex_);
        // The swap empties pending_ in one step; a request added right afterwards is not affected
        // by the loop below.
        stopped.swap(pending_);
    }
    for (auto& [identifier, pending] : stopped) pending.timer->invalidate();
}

void UserNotificationCenter::getDeliveredNotifications(std::function<void(std::vector<UserNotification>)> completion) {
    std::vector<UserNotification> delivered;
    {
        std::lock_guard lock(mutex_);
        delivered = delivered_;
    }
    later([completion = std::move(completion), delivered = std::move(delivered)] {
        if (completion) completion(delivered);
    });
}

void UserNotificationCenter::removeAllDeliveredNotifications() {
    std::lock_guard lock(mutex_);
    delivered_.clear();
}

}  // namespace pf
