/*
 * Plays the user and the push service by reading and changing the notification centre's own state
 * under the centre's mutex. It keeps no copy of that state, so the getters return snapshots of
 * what the centre holds at that moment. Both ways of deciding the authorization end in settle,
 * which stores the decision and releases the waiting completions. Callbacks run outside the lock:
 * completions on a global queue, delegate calls and arriving pushes on the main queue.
 */
#include "platform/services/NotificationSimulator.h"

#include <algorithm>

#include "platform/foundation/Date.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/PropertyList.h"
#include "platform/services/OnceCallback.h"

namespace pf {

namespace {

using Status = NotificationSettings::AuthorizationStatus;

Error refusal(std::string reason) {
    return Error::withDescription(NotificationSimulator::kErrorDomain, 1, std::move(reason));
}

}  // namespace

// Only a reference is kept, so the centre must outlive the simulator.
NotificationSimulator::NotificationSimulator(UserNotificationCenter& center) : center_(center) {}

std::optional<unsigned> NotificationSimulator::pendingAuthorizationPrompt() const {
    std::lock_guard lock(center_.mutex_);
    return center_.promptOptions_;
}

Error NotificationSimulator::answerAuthorizationPrompt(bool allow) {
    std::optional<unsigned> asked = pendingAuthorizationPrompt();
    // Tests whether a prompt exists, not which flags it asks for: a prompt that asked for 0 can
    // still be answered.
    if (!asked) return refusal("no permission prompt is showing");
    // A prompt for badge and alert asked for 1 | 4 = 5: allowing it stores 5, refusing it stores
    // 0.
    settle(allow ? Status::Authorized : Status::Denied, allow ? *asked : 0);
    return {};
}

Error NotificationSimulator::setAuthorization(NotificationSettings::AuthorizationStatus status, unsigned allowedOptions) {
    if (status == Status::NotDetermined) return refusal("a decision cannot be taken back to undecided");
    // A denial stores no options, whatever the caller passed, so a denied status never goes with
    // allowed flags.
    settle(status, status == Status::Authorized ? allowedOptions : 0);
    return {};
}

// Status, options and prompt change under one lock, so no reader holding the mutex sees a decision
// with its prompt still open. The completions are swapped out in the same step, so each is taken
// once and a later decision does not call it again.
void NotificationSimulator::settle(NotificationSettings::AuthorizationStatus status, unsigned allowedOptions) {
    std::vector<UserNotificationCenter::AuthorizationCompletion> waiting;
    {
        std::lock_guard lock(center_.mutex_);
        center_.status_ = status;
        center_.allowedOptions_ = allowedOptions;
        center_.promptOptions_.reset();
        waiting.swap(center_.promptCompletions_);
    }
    const bool granted = status == Status::Authorized;
    for (auto& completion : waiting) {
        // Queued after the lock is released, so a completion may use the centre without
        // deadlocking. An empty completion is allowed and skipped.
        DispatchQueue::global().async([completion = std::move(completion), granted] {
            if (completion) completion(granted, Error());
        });
    }
}

std::vector<NotificationCategory> NotificationSimulator::categories() const {
    std::lock_guard lock(center_.mutex_);
    return center_.categories_;
}

std::vector<NotificationRequest> NotificationSimulator::pendingRequests() const {
    std::lock_guard lock(center_.mutex_);
    std::vector<NotificationRequest> requests;
    // Copies just the request out of each pending entry; the order is that of the centre's
    // container.
    for (const auto& [identifier, pending] : center_.pending_) requests.push_back(pending.request);
    return requests;
}

std::vector<UserNotification> NotificationSimulator::deliveredNotifications() const {
    std::lock_guard lock(center_.mutex_);
    return center_.delivered_;
}

std::vector<NotificationSimulator::Presentation> NotificationSimulator::presentations() const {
    std::lock_guard lock(center_.mutex_);
    std::vector<Presentation> shown;
    for (const auto& p : center_.presentations_) shown.push_back(Presentation{p.notification, p.options});
    return shown;
}

Error NotificationSimulator::respond(const std::string& identifier, const std::string& actionIdentifier) {
    NotificationResponse response;
    {
        std::lock_guard lock(center_.mutex_);
        auto& delivered = center_.delivered_;
        const auto found = std::find_if(delivered.begin(), delivered.end(), [&](const UserNotification& n) {
            return n.request.identifier == identifier;
        });
        if (found == delivered.end()) return refusal("no delivered notification \"" + identifier + "\"");
        // The notification is copied before the erase, which invalidates `found`. Removing it
        // under the same lock means a second response to the same entry is refused.
        response = NotificationResponse{*found, actionIdentifier};
        delivered.erase(found);
    }
    // The weak pointer keeps the queued response from prolonging the centre's life. If the centre
    // or its delegate is gone when the block runs, the response is dropped, although respond has
    // already reported success and removed the notification.
    std::weak_ptr<UserNotificationCenter> weak = center_.weak_from_this();
    DispatchQueue::main().async([weak, response] {
        auto center = weak.lock();
        if (!center) return;
        auto target = center->delegate();
        if (!target) return;
        // Nothing waits for the delegate to finish, so the completion it gets has an empty body.
        target->didReceiveNotificationResponse(
            *center, response,
            onlyOnce<>([] {}, "The response completion for " + response.notification.description()));
    });
    return {};
}

Error NotificationSimulator::receiveRemoteNotification(std::string identifier, NotificationContent content) {
    if (identifier.empty()) return refusal("a push without identifier");
    // Tested before the authorization, so malformed user info is refused even when the push would
    // have been dropped.
    if (!PropertyList::isPropertyList(Value(content.userInfo))) return refusal("a push whose user info is no property list");
    {
        std::lock_guard lock(center_.mutex_);
        // A dropped push is no error: the caller gets the same empty Error as for one that is
        // passed on.
        if (center_.status_ != Status::Authorized) return {};
    }
    // The date is the moment of this call, not the later one when the main queue runs the block. A
    // push has no trigger.
    UserNotification notification{Date::now(), NotificationRequest{std::move(identifier), std::move(content), std::nullopt}};
    std::weak_ptr<UserNotificationCenter> weak = center_.weak_from_this();
    DispatchQueue::main().async([weak, notification = std::move(notification)] {
        if (auto center = weak.lock()) center->arrive(notification);
    });
    return {};
}

}  // namespace pf
