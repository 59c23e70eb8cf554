#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/location/Location.h"
#include "platform/location/LocationAuthorizationStatus.h"

namespace pf {

class LocationManager;

// The location hardware of the sandbox's device and the user in front of it, as a test or the
// demo scripts them: what the user allowed, the answer to a permission prompt, the fixes and the
// failures. Every location manager of the sandbox hears them, on the main queue. Impossible
// input is refused with an error and changes nothing. Thread-safe.
class LocationSimulator {
public:
    static constexpr const char* kErrorDomain = "LocationSimulator";
    // Which prompt the application asked for.
    enum class Prompt { WhenInUse, Always };

    // The device of the current sandbox.
    static std::shared_ptr<LocationSimulator> current();

    LocationAuthorizationStatus authorizationStatus() const;
    // As the settings (or parental controls) change it; every manager hears the change, and one
    // that is updating hears LocationError::kDenied when access goes. Drops a pending prompt.
    void setAuthorizationStatus(LocationAuthorizationStatus status);

    // The prompt on screen, if any.
    std::optional<Prompt> pendingPrompt() const;
    // How often the application asked while a prompt would show (pending prompts included).
    int promptRequests() const;
    // The user's choice in the pending prompt: "when in use" or "deny", and for the "always"
    // prompt also "always". Refused without a prompt or with a choice the prompt does not offer.
    Error answerPrompt(LocationAuthorizationStatus choice);

    // New fixes, oldest first. Refused when empty, or when a fix has an impossible coordinate, a
    // negative or non-finite horizontal accuracy, a non-finite altitude or a time in the future.
    Error deliverLocations(std::vector<Location> fixes);
    // A failure of the hardware: LocationError::kLocationUnknown or kDenied; others are refused.
    Error failWithError(std::int64_t code);

    // The newest fix the device holds, whatever the application may see.
    std::optional<Location> newestLocation() const;

    LocationSimulator() = default;
    LocationSimulator(const LocationSimulator&) = delete;
    LocationSimulator& operator=(const LocationSimulator&) = delete;

private:
    friend class LocationManager;

    void attach(const std::shared_ptr<LocationManager>& manager);
    void requestAuthorization(Prompt prompt);
    // Posts `message` to every live manager on the main queue.
    void broadcast(const std::function<void(LocationManager&)>& message);
    void changeStatus(LocationAuthorizationStatus status);

    mutable std::mutex mutex_;
    LocationAuthorizationStatus status_ = LocationAuthorizationStatus::NotDetermined;
    std::optional<Prompt> pendingPrompt_;
    int promptRequests_ = 0;
    std::optional<Location> newest_;
    std::vector<std::weak_ptr<LocationManager>> managers_;
};

}  // namespace pf
