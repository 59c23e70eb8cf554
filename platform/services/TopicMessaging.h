#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace pf {

// The topic messaging service of pushes, as the sandbox keeps it: the device token handed over,
// the topics subscribed (in order) and the messages the application reported. Nothing leaves the
// process; the records are what a test or the demo reads. Thread-safe.
class TopicMessaging {
public:
    static constexpr const char* kErrorDomain = "TopicMessagingErrorDomain";
    enum ErrorCode : std::int64_t { kInvalidTopic = 1 };
    // Topic names the service accepts: 1 to 900 of letters, digits and "-_.~%".
    static constexpr std::size_t kMaximumTopicLength = 900;

    // The service of the current sandbox.
    static TopicMessaging& messaging();

    void setDeviceToken(Data token);
    std::optional<Data> deviceToken() const;

    // `completion` (optional) hears, on the main queue, whether the name was accepted.
    void subscribeToTopic(const std::string& topic, std::function<void(Error)> completion = {});
    std::vector<std::string> subscriptions() const;

    // The application tells the service that a push arrived (for its delivery statistics).
    void appDidReceiveMessage(Dictionary message);
    std::vector<Dictionary> receivedMessages() const;

private:
    mutable std::mutex mutex_;
    std::optional<Data> deviceToken_;
    std::vector<std::string> subscriptions_;
    std::vector<Dictionary> messages_;
};

}  // namespace pf
