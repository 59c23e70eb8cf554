/*
 * Keeps the scripted state of one device and tells its managers of changes. Each change is made
 * under the mutex, which is released before broadcast() or changeStatus() runs, because both take
 * the same non-recursive mutex again. Messages are posted to the main queue, and each manager then
 * decides whether its delegate hears them. A prompt starts in requestAuthorization() and ends in
 * answerPrompt() or setAuthorizationStatus().
 */
#include "platform/location/LocationSimulator.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/SandboxShared.h"
#include "platform/location/LocationError.h"
#include "platform/location/LocationManager.h"

namespace pf {

namespace {

using Status = LocationAuthorizationStatus;

Error refusal(std::string reason) { return Error::withDescription(LocationSimulator::kErrorDomain, 1, std::move(reason)); }

// Why the hardware could not have taken this fix, or empty.
std::string impossibility(const Location& fix) {
    if (!fix.coordinate().isValid()) return "a coordinate outside the earth's ranges";
    if (!std::isfinite(fix.horizontalAccuracy()) || fix.horizontalAccuracy() < 0)
        return "a horizontal accuracy that is not a distance";
    // A negative vertical accuracy is accepted, since it marks the altitude as unknown; only the
    // horizontal one must be 0 or more.
    if (!std::isfinite(fix.altitude()) || !std::isfinite(fix.verticalAccuracy())) return "a non-finite altitude";
    if (fix.timestamp() > Date::now()) return "a time in the future";
    return {};
}

// A first prompt offers "when in use" and "deny" (and "always" when that was asked for); the
// later prompt to go from "when in use" to "always" offers only those two.
bool offers(LocationSimulator::Prompt prompt, Status current, Status choice) {
    if (choice == Status::AuthorizedAlways) return prompt == LocationSimulator::Prompt::Always;
    if (choice == Status::AuthorizedWhenInUse) return true;
    // NotDetermined and Restricted come out false here, as they are not choices a user can make in
    // a prompt.
    return choice == Status::Denied && current == Status::NotDetermined;
}

}  // namespace

std::shared_ptr<LocationSimulator> LocationSimulator::current() {
    return sandboxShared<LocationSimulator>([] { return std::make_shared<LocationSimulator>(); });
}

LocationAuthorizationStatus LocationSimulator::authorizationStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

void LocationSimulator::setAuthorizationStatus(LocationAuthorizationStatus status) {
    {
        std::lock_guard lock(mutex_);
        // The prompt goes even when the new status equals the old one and changeStatus() therefore
        // sends nothing.
        pendingPrompt_.reset();
    }
    changeStatus(status);
}

std::optional<LocationSimulator::Prompt> LocationSimulator::pendingPrompt() const {
    std::lock_guard lock(mutex_);
    return pendingPrompt_;
}

int LocationSimulator::promptRequests() const {
    std::lock_guard lock(mutex_);
    return promptRequests_;
}

Error LocationSimulator::answerPrompt(LocationAuthorizationStatus choice) {
    {
        std::lock_guard lock(mutex_);
        if (!pendingPrompt_) return refusal("no permission prompt is showing");
        // A choice that is not offered leaves the prompt pending, so another answer can still
        // follow.
        if (!offers(*pendingPrompt_, status_, choice)) return refusal("the prompt does not offer that choice");
        pendingPrompt_.reset();
    }
    changeStatus(choice);
    return {};
}

Error LocationSimulator::deliverLocations(std::vector<Location> fixes) {
    if (fixes.empty()) return refusal("no fixes");
    // The whole batch is checked before anything is stored, so one bad fix rejects all of them.
    for (const Location& fix : fixes) {
        if (std::string why = impossibility(fix); !why.empty()) return refusal("a fix with " + why);
    }
    {
        std::lock_guard lock(mutex_);
        // The last element is taken as the newest without comparing times, so the caller's order
        // matters. It is stored before the broadcast, so location() already returns it when a
        // delegate is told.
        newest_ = fixes.back();
    }
    broadcast([fixes = std::move(fixes)](LocationManager& manager) { manager.deliver(fixes); });
    return {};
}

Error LocationSimulator::failWithError(std::int64_t code) {
    if (code != LocationError::kLocationUnknown && code != LocationError::kDenied)
        return refusal("the hardware reports only an unknown location or a refusal");
    const Error error(LocationError::kDomain, code);
    broadcast([error](LocationManager& manager) { manager.fail(error); });
    return {};
}

std::optional<Location> LocationSimulator::newestLocation() const {
    std::lock_guard lock(mutex_);
    return newest_;
}

void LocationSimulator::attach(const std::shared_ptr<LocationManager>& manager) {
    std::lock_guard lock(mutex_);
    // Managers that are gone are removed only here; until the next attach, broadcast() skips them
    // when their weak pointers fail to lock.
    std::erase_if(managers_, [](const std::weak_ptr<LocationManager>& m) { return m.expired(); });
    managers_.push_back(manager);
}

void LocationSimulator::requestAuthorization(Prompt prompt) {
    std::lock_guard lock(mutex_);
    const bool asks = status_ == Status::NotDetermined ||
                      (prompt == Prompt::Always && status_ == Status::AuthorizedWhenInUse);
    if (!asks) return;
    ++promptRequests_;
    // A prompt already showing is not replaced. Asking for "when in use" and then "always" leaves
    // the first one pending with a count of 2.
    if (!pendingPrompt_) pendingPrompt_ = prompt;
}

void LocationSimulator::broadcast(const std::function<void(LocationManager&)>& message) {
    std::vector<std::weak_ptr<LocationManager>> managers;
    {
        std::lock_guard lock(mutex_);
        // Posting from a copy keeps the mutex free. Each block holds its own copy of the message,
        // which thus outlives this call.
        managers = managers_;
    }
    for (const auto& weak : managers) {
        DispatchQueue::main().async([weak, message] {
            if (auto manager = weak.lock()) message(*manager);
        });
    }
}

void LocationSimulator::changeStatus(LocationAuthorizationStatus status) {
    {
        std::lock_guard lock(mutex_);
        // Setting the same status again sends no message. A new one is readable at once, while the
        // managers hear of it later on the main queue.
        if (status_ == status) return;
        status_ = status;
    }
    broadcast([status](LocationManager& manager) { manager.authorizationChanged(status); });
}

}  // namespace pf
