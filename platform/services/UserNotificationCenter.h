#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationToken.h"
#include "platform/services/NotificationCategory.h"
#include "platform/services/NotificationRequest.h"
#include "platform/services/NotificationSettings.h"
#include "platform/services/UserNotification.h"
#include "platform/services/UserNotificationCenterDelegate.h"

namespace pf {

class Timer;

// Local and remote notifications of the sandbox's application. Scheduled requests fire by the
// environment's clock. One that arrives while the application is active (as the life-cycle
// notices tell) goes to the delegate's willPresentNotification, and is shown and listed as
// delivered when the answer includes the alert; otherwise it goes straight to the delivered list.
// Authorisation, responses and remote pushes come from the user and the push service, which
// pf::NotificationSimulator plays. Answers that the platform gives "later" come on a worker
// thread; delegate messages come on the main queue. Thread-safe.
class UserNotificationCenter : public std::enable_shared_from_this<UserNotificationCenter> {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr const char* kErrorDomain = "UserNotificationErrorDomain";
    enum ErrorCode : std::int64_t {
        kNotificationsNotAllowed = 1,  // the user has not allowed notifications
        kInvalidRequest = 2,           // no identifier, a trigger that never fires, or user info no property list carries
    };
    using AuthorizationCompletion = std::function<void(bool granted, Error error)>;

    // The centre of the current sandbox.
    static UserNotificationCenter& current();
    explicit UserNotificationCenter(Key);
    ~UserNotificationCenter();
    UserNotificationCenter(const UserNotificationCenter&) = delete;
    UserNotificationCenter& operator=(const UserNotificationCenter&) = delete;

    std::shared_ptr<UserNotificationCenterDelegate> delegate() const;
    // Held weakly.
    void setDelegate(std::weak_ptr<UserNotificationCenterDelegate> delegate);

    // Asks the user once (NotificationAuthorizationOptions flags); once decided, answers at once
    // with whether notifications are allowed. On a worker thread.
    void requestAuthorization(unsigned options, AuthorizationCompletion completion);
    // On a worker thread.
    void getNotificationSettings(std::function<void(NotificationSettings)> completion);

    void setNotificationCategories(std::vector<NotificationCategory> categories);

    // `completion` (optional) hears, on a worker thread, whether the request was taken.
    void addNotificationRequest(NotificationRequest request, std::function<void(Error)> completion = {});
    void getPendingNotificationRequests(std::function<void(std::vector<NotificationRequest>)> completion);
    void removePendingNotificationRequests(const std::vector<std::string>& identifiers);
    void removeAllPendingNotificationRequests();
    void getDeliveredNotifications(std::function<void(std::vector<UserNotification>)> completion);
    void removeAllDeliveredNotifications();

private:
    friend class NotificationSimulator;

    struct Pending {
        NotificationRequest request;
        std::shared_ptr<Timer> timer;
        std::uint64_t generation = 0;  // tells a replaced request's timer from the current one
    };
    struct Presentation {
        UserNotification notification;
        unsigned options = 0;
    };

    void observeLifeCycle();
    void setActive(bool active);
    Error validate(const NotificationRequest& request) const;
    void schedule(NotificationRequest request);
    void fire(const std::string& identifier, std::uint64_t generation);
    void arrive(UserNotification notification);
    void presented(const UserNotification& notification, unsigned options);
    NotificationSettings settingsLocked() const;

    mutable std::mutex mutex_;
    std::weak_ptr<UserNotificationCenterDelegate> delegate_;
    NotificationSettings::AuthorizationStatus status_ = NotificationSettings::AuthorizationStatus::NotDetermined;
    unsigned allowedOptions_ = 0;
    std::optional<unsigned> promptOptions_;
    std::vector<AuthorizationCompletion> promptCompletions_;
    std::vector<NotificationCategory> categories_;
    std::map<std::string, Pending, std::less<>> pending_;
    std::vector<UserNotification> delivered_;
    std::vector<Presentation> presentations_;
    std::uint64_t nextGeneration_ = 1;
    bool active_ = false;
    std::vector<NotificationToken> lifeCycle_;
};

}  // namespace pf
