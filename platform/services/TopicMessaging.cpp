/*
 * Holds one sandbox's push records in memory: a device token, the accepted topic names and the
 * messages reported to it. One mutex guards the three, and the getters return copies, so a result
 * in a caller's hands does not change when later records come in. Subscribing checks the name
 * before it takes the lock, and posts its completion to the main queue instead of calling it
 * inline.
 */
#include "platform/services/TopicMessaging.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SandboxShared.h"

namespace pf {

namespace {

bool isTopicName(const std::string& topic) {
    if (topic.empty() || topic.size() > TopicMessaging::kMaximumTopicLength) return false;
    // Taking the byte as unsigned char matters: std::isalnum is undefined for the negative values
    // a plain char may hold.
    return std::all_of(topic.begin(), topic.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '%';
    });
}

}  // namespace

TopicMessaging& TopicMessaging::messaging() {
    return *sandboxShared<TopicMessaging>([] { return std::make_shared<TopicMessaging>(); });
}

void TopicMessaging::setDeviceToken(Data token) {
    std::lock_guard lock(mutex_);
    deviceToken_ = std::move(token);
}

std::optional<Data> TopicMessaging::deviceToken() const {
    std::lock_guard lock(mutex_);
    return deviceToken_;
}

void TopicMessaging::subscribeToTopic(const std::string& topic, std::function<void(Error)> completion) {
    Error error;
    if (isTopicName(topic)) {
        std::lock_guard lock(mutex_);
        // Appended without a search: subscribing to "news" twice lists it twice.
        subscriptions_.push_back(topic);
    } else {
        error = Error::withDescription(kErrorDomain, kInvalidTopic, "not a topic name: \"" + topic + "\"");
        Log::write("Topic subscription refused: " + error.localizedDescription());
    }
    if (!completion) return;
    DispatchQueue::main().async([completion = std::move(completion), error] { completion(error); });
}

std::vector<std::string> TopicMessaging::subscriptions() const {
    std::lock_guard lock(mutex_);
    return subscriptions_;
}

void TopicMessaging::appDidReceiveMessage(Dictionary message) {
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(message));
}

std::vector<Dictionary> TopicMessaging::receivedMessages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

}  // namespace pf
