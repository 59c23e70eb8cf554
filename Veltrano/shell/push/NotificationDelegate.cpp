/*
 * Logs each notification the centre reports and, for a plain tap, turns its user info into a link
 * opened in a modal browser. A tap's data runs from the user info to a popup dictionary, to the
 * link text in it, through the link check shared with PushPayload, and ends at the root view
 * controller. Nothing is kept between calls: the web site setting and the root come from the
 * shared application delegate at the moment of opening. A missing popup, link, delegate or root
 * ends the path without an error.
 */
#include "Veltrano/shell/push/NotificationDelegate.h"

#include "Veltrano/shell/analytics/CrashReportLog.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/push/PushPayload.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/services/NotificationOptions.h"
#include "platform/services/NotificationResponse.h"
#include "platform/services/UserNotification.h"
#include "platform/ui/web/BrowserViewController.h"

namespace app {

namespace {

// Returns a copy, so the result outlives a source such as the parsed JSON local to the caller. A
// popup that is not a dictionary counts as none.
std::optional<pf::Dictionary> popupOf(const pf::Dictionary& dict) {
    const pf::Value* popup = pf::find(dict, PushPayload::kPopupKey);
    if (popup && popup->dictionary()) return *popup->dictionary();
    return std::nullopt;
}

}  // namespace

void NotificationDelegate::willPresentNotification(pf::UserNotificationCenter&,
                                                   const pf::UserNotification& notification,
                                                   PresentationCompletion completion) {
    crashReportLog("received remote notification while app in foreground: " + notification.description());
    completion(pf::kNotificationPresentationAlert);
}

void NotificationDelegate::didReceiveNotificationResponse(pf::UserNotificationCenter&,
                                                          const pf::NotificationResponse& response,
                                                          std::function<void()> completion) {
    crashReportLog("user responded to remote notification: " + response.notification.description());
    // Other actions open nothing but still reach the completion below.
    if (response.actionIdentifier == pf::NotificationResponse::kDefaultActionIdentifier)
        handleNotificationUserInfo(response.notification.request.content.userInfo);
    // Runs after the link has been handled, whichever action came in; calling an empty
    // std::function would throw.
    if (completion) completion();
}

void NotificationDelegate::handleNotificationUserInfo(const pf::Dictionary& userInfo) {
    auto popup = popupDictionaryFromUserInfo(userInfo);
    if (!popup) return;
    const pf::Value* link = pf::find(*popup, PushPayload::kLinkKey);
    if (link && link->stringValue()) openPopupLink(*link->stringValue());
}

std::optional<pf::Dictionary> NotificationDelegate::popupDictionaryFromUserInfo(const pf::Dictionary& userInfo) {
    const pf::Value* payload = pf::find(userInfo, PushPayload::kPayloadKey);
    // Without a payload entry the user info itself is the candidate, so a popup at its top level
    // is found the same way.
    const pf::Value candidate = payload ? *payload : pf::Value(userInfo);
    if (auto text = candidate.stringValue()) {
        pf::Error error;
        auto parsed = pf::JSON::parse(*text, &error);
        // Payload text that parses to a dictionary settles the answer, even when it holds no
        // popup. Text that fails to parse, or parses to something else such as a list, leads to
        // the nested search instead.
        if (parsed && parsed->dictionary()) return popupOf(*parsed->dictionary());
        if (!parsed) pf::Log::write("**** Error parsing json string : " + error.localizedDescription());
        return findPopupInDictionary(userInfo);
    }
    if (candidate.dictionary()) return popupOf(*candidate.dictionary());
    return findPopupInDictionary(userInfo);
}

// Searches depth first, and a dictionary's own popup wins over nested ones. The outermost call has
// depth 0; a dictionary at depth 16 is still checked itself, but its children are not.
std::optional<pf::Dictionary> NotificationDelegate::findPopupInDictionary(const pf::Dictionary& dict, int depth) {
    if (auto popup = popupOf(dict)) return popup;
    if (depth >= kMaximumSearchDepth) return std::nullopt;
    for (const auto& [key, value] : dict) {
        if (!value.dictionary()) continue;
        if (auto popup = findPopupInDictionary(*value.dictionary(), depth + 1)) return popup;
    }
    return std::nullopt;
}

void NotificationDelegate::openPopupLink(const std::string& link) {
    auto delegate = AppDelegate::shared();
    if (!delegate) return;
    if (!PushPayload::isAcceptableLink(link, delegate->settings().webSite)) {
        pf::Log::write("push: link refused, only https (or http to the web site) up to 2 KB opens");
        return;
    }
    auto* root = delegate->rootViewController();
    if (!root) return;
    auto browser = std::make_shared<pf::ui::BrowserViewController>(link);
    browser->setModalPresentationStyle(pf::ui::ViewController::ModalPresentationStyle::PageSheet);
    // Whatever the root already presents goes first, without animation, so the browser takes its
    // place.
    if (root->presentedViewController()) root->dismissViewController(false);
    root->presentViewController(browser, true);
}

}  // namespace app
