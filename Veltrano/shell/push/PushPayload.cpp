/*
 * Turns a received push into a question to the user or a web page shown straight away.
 * handlePushWithContent finds the dictionary holding the popup and picks the timing: at once while
 * the application is active, otherwise after a delay. analyzePushCustomUserInfo decides between
 * alert and page, and presentPopup, called directly or from the alert's "View" button, checks the
 * link, shows the page and clears the badge. Closures that run later hold the delegate weakly and
 * carry their own copy of the data.
 */
#include "Veltrano/shell/push/PushPayload.h"

#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/watch/WatchHelp.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/services/TopicMessaging.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/presentation/AlertAction.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/view/Device.h"

namespace app {

namespace {

std::string localized(const char* key) { return pf::Bundle::forDeliverable("Veltrano").localizedString(key); }

std::optional<std::string> text(const pf::Dictionary& dict, const char* key) {
    const pf::Value* value = pf::find(dict, key);
    return value ? value->stringValue() : std::nullopt;
}

// The limit itself still counts: 10 seconds after the activation gives true, 10.5 gives false.
// Without a recorded activation the answer is false.
bool recentlyActivated(const AppDelegate& delegate) {
    auto since = delegate.latestActivation();
    return since && pf::Date::now().timeIntervalSince1970() - since->timeIntervalSince1970() <=
                        PushPayload::kQuietAfterActivation;
}

}  // namespace

bool PushPayload::isAcceptableLink(const std::string& link, const std::string& webSite) {
    // Counted in bytes and checked before parsing: 2048 passes, 2049 does not.
    if (link.size() > kMaximumLinkLength) return false;
    auto url = pf::URL::parse(link);
    if (!url || url->host().empty()) return false;
    if (url->scheme() == "https") return true;
    auto site = pf::URL::parse(webSite);
    // The hosts must be equal, so a subdomain of the web site is refused, while the site's own
    // scheme and path play no part. A web site that does not parse lets no http link through.
    return url->scheme() == "http" && site && url->host() == site->host();
}

std::optional<pf::Dictionary> PushPayload::dictionaryForKey(const std::string& key, const pf::Dictionary& dict) {
    const pf::Value* value = pf::find(dict, key);
    if (!value) return std::nullopt;
    if (value->dictionary()) return *value->dictionary();
    auto json = value->stringValue();
    if (!json) return std::nullopt;
    auto parsed = pf::JSON::parse(*json);
    if (!parsed || !parsed->dictionary()) return std::nullopt;
    return *parsed->dictionary();
}

std::optional<pf::Dictionary> PushPayload::containerOf(const pf::Dictionary& content) {
    // The key alone decides here; the popup's type is checked in analyzePushCustomUserInfo. With
    // both keys present the payload is not read, and a payload without a popup is still returned,
    // to be dropped there.
    if (pf::find(content, kPopupKey)) return content;
    if (pf::find(content, kPayloadKey)) return dictionaryForKey(kPayloadKey, content);
    return std::nullopt;
}

void PushPayload::handlePushWithContent(AppDelegate& delegate, pf::ui::Application& application,
                                        const pf::Dictionary& content) {
    // Comes before the popup check, so the messaging service hears of pushes without a popup too.
    pf::TopicMessaging::messaging().appDidReceiveMessage(content);
    auto container = containerOf(content);
    if (!container) {
        pf::Log::write("push: no popup in the notification");
        return;
    }
    if (application.applicationState() == pf::ui::Application::State::Active) {
        analyzePushCustomUserInfo(delegate, *container, true);
        return;
    }
    // A weak hold keeps the waiting call from prolonging the delegate's life; if it is gone after
    // the 1.5 seconds, nothing is shown. The container is copied because the local one no longer
    // exists by then.
    std::weak_ptr<AppDelegate> weak = delegate.weak_from_this();
    pf::DispatchQueue::main().after(kDelay, [weak, container = *container] {
        if (auto self = weak.lock()) analyzePushCustomUserInfo(*self, container, false);
    });
}

void PushPayload::analyzePushCustomUserInfo(AppDelegate& delegate, const pf::Dictionary& container, bool showAlert) {
    const pf::Value* value = pf::find(container, kPopupKey);
    if (!value || !value->dictionary()) return;
    const pf::Dictionary popup = *value->dictionary();
    auto title = text(popup, kTitleKey);
    // The question needs all four conditions; otherwise the page comes at once. A titled push 4
    // seconds after activation, for example, skips the alert even with showAlert true.
    if (!(title && showAlert && !delegate.didEnterBackground() && !recentlyActivated(delegate))) {
        presentPopup(delegate, popup);
        return;
    }
    auto* root = delegate.rootViewController();
    // Without a loaded view to present on, the method ends before presentPopup, so the badge keeps
    // its number.
    if (!root || !root->isViewLoaded()) return;
    auto alert = std::make_shared<pf::ui::AlertController>(localized("Information"), *title);
    alert->addAction(std::make_shared<pf::ui::AlertAction>(localized("Cancel"), pf::ui::AlertAction::Style::Default));
    std::weak_ptr<AppDelegate> weak = delegate.weak_from_this();
    // The popup is captured by value, since the button may be tapped long after this method has
    // returned.
    alert->addAction(std::make_shared<pf::ui::AlertAction>(
        localized("View"), pf::ui::AlertAction::Style::Default, [weak, popup](pf::ui::AlertAction&) {
            if (auto self = weak.lock()) presentPopup(*self, popup);
        }));
    root->presentViewController(alert, true);
}

void PushPayload::presentPopup(AppDelegate& delegate, const pf::Dictionary& popup) {
    auto link = text(popup, kLinkKey);
    auto* root = delegate.rootViewController();
    const auto& neighbours = delegate.neighbours();
    // A popup without a link takes neither branch and only has the badge cleared.
    if (link && !isAcceptableLink(*link, delegate.settings().webSite)) {
        pf::Log::write("push: link refused, only https (or http to the web site) up to 2 KB opens");
    } else if (link && root && root->isViewLoaded() && neighbours.makeWebPage) {
        if (auto page = neighbours.makeWebPage(WatchHelp::kNibName)) {
            page->setTitle(text(popup, kTitleKey).value_or(""));
            // The dereference relies on isAcceptableLink above, which has already parsed this same
            // text successfully.
            page->setCurrentRequest(*pf::URL::parse(*link));
            page->setEnablePageScaling(true);
            auto navigation = std::make_shared<pf::ui::NavigationController>(page);
            if (pf::ui::Device::currentDevice().userInterfaceIdiom() == pf::ui::Device::UserInterfaceIdiom::Pad) {
                navigation->setModalTransitionStyle(pf::ui::ViewController::ModalTransitionStyle::CoverVertical);
                navigation->setModalPresentationStyle(pf::ui::ViewController::ModalPresentationStyle::FormSheet);
            }
            root->presentViewController(navigation, true);
        }
    }
    // Reached on every path through this method, refused and missing links included.
    pf::ui::Application::shared().setApplicationIconBadgeNumber(0);
}

}  // namespace app
