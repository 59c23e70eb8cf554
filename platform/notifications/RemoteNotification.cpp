/*
 * Turns a push payload into a notification. fromJSON parses the text and accepts only an object,
 * then fromUserInfo reads the alert and stores the whole dictionary as user info. A missing or
 * differently typed alert is no error: the notification is still returned.
 */
#include "platform/notifications/RemoteNotification.h"

#include "platform/foundation/JSON.h"

namespace pf {

namespace {

// Gives an empty string both for a missing key and for a value that is no string.
std::string textAt(const Dictionary& dictionary, const char* key) {
    auto found = dictionary.find(key);
    if (found == dictionary.end()) return {};
    return found->second.stringValue().value_or("");
}

}  // namespace

std::optional<UserNotification> RemoteNotification::fromJSON(std::string_view json, Error* error) {
    auto parsed = JSON::parse(json, error);
    if (!parsed) return std::nullopt;
    const Dictionary* userInfo = parsed->dictionary();
    if (!userInfo) {
        if (error) *error = Error::withDescription(kErrorDomain, 1, "a push's JSON is an object");
        return std::nullopt;
    }
    return fromUserInfo(*userInfo);
}

UserNotification RemoteNotification::fromUserInfo(Dictionary userInfo) {
    UserNotification notification;
    notification.date = Date::now();
    notification.request.identifier = kIdentifier;
    NotificationContent& content = notification.request.content;
    if (auto aps = userInfo.find("aps"); aps != userInfo.end()) {
        if (const Dictionary* fields = aps->second.dictionary()) {
            if (auto alert = fields->find("alert"); alert != fields->end()) {
                // A text alert sets only the body; a dictionary sets title and body, with an empty
                // string for a part it lacks.
                if (auto text = alert->second.stringValue()) content.body = *text;
                if (const Dictionary* parts = alert->second.dictionary()) {
                    content.title = textAt(*parts, "title");
                    content.body = textAt(*parts, "body");
                }
            }
        }
    }
    // Moved last, because the iterators and pointers used above refer into this dictionary.
    content.userInfo = std::move(userInfo);
    return notification;
}

}  // namespace pf
