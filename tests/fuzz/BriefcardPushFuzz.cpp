// A news push's user info, as the notification host hands it over: the popup lookup (payload
// text or dictionary, then the search) and the article link check.
#include <cstddef>
#include <cstdint>
#include <span>

#include "Briefcard/ArticleLink.h"
#include "Briefcard/NotificationViewController.h"
#include "platform/notifications/RemoteNotification.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto notification = pf::RemoteNotification::fromJSON(text);
    if (!notification) return 0;
    const auto popup = briefcard::NotificationViewController::popupDictionary(notification->request.content.userInfo);
    if (!popup) return 0;
    auto link = popup->find("link");
    if (link == popup->end()) return 0;
    if (auto url = briefcard::ArticleLink::pageURL(link->second)) (void)briefcard::ArticleLink::request(*url);
    return 0;
}
