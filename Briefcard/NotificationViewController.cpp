/*
 * Fills the views of an expanded push and starts the load of its article page. loadView runs the
 * stored interface callback, which connects the outlets that viewDidLoad and the later calls read.
 * A push then passes from its user info through popupDictionary to a link, and from there through
 * ArticleLink to the web view. The web view reports back through the delegate methods, which start
 * and stop the spinner.
 */
#include "Briefcard/NotificationViewController.h"

#include <unicode/utf8.h>

#include "Briefcard/ArticleLink.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Label.h"

namespace briefcard {

namespace {

constexpr const char* kDeliverable = "Briefcard";
constexpr double kHeightPerWidth = 1.5;

// U8_NEXT indexes with 32-bit signed integers, so a text whose size does not survive the cast is
// refused before the loop. The macro advances i itself and sets c negative on an ill-formed
// sequence.
bool isValidUTF8(const std::string& text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    if (static_cast<std::size_t>(length) != text.size()) return false;
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

// The value under "popup" when it is a dictionary.
std::optional<pf::Dictionary> ownPopup(const pf::Dictionary& map) {
    auto found = map.find("popup");
    if (found == map.end()) return std::nullopt;
    if (const pf::Dictionary* popup = found->second.dictionary()) return *popup;
    return std::nullopt;
}

}  // namespace

void NotificationViewController::loadView() {
    if (!interfaceFile_) return pf::ui::ViewController::loadView();
    interfaceFile_(*this);
}

void NotificationViewController::viewDidLoad() {
    pf::ui::ViewController::viewDidLoad();
    if (auto footer = footerLabel()) footer->setText(pf::Bundle::forDeliverable(kDeliverable).localizedString(kFooterKey));
    const double width = view().bounds().width;
    // A view 320 wide asks for 480 of height.
    setPreferredContentSize({width, kHeightPerWidth * width});
}

void NotificationViewController::didReceiveNotification(const pf::UserNotification& notification) {
    const pf::NotificationContent& content = notification.request.content;
    // The title is set before the popup is looked for, so a push that names no page still shows
    // its text.
    if (auto title = titleLabel()) title->setText(content.body);
    const auto popup = popupDictionary(content.userInfo);
    if (!popup) return;
    auto link = popup->find("link");
    if (link == popup->end()) return;
    const auto url = ArticleLink::pageURL(link->second);
    if (!url) return;
    if (auto web = webView()) web->loadRequest(ArticleLink::request(*url));
}

void NotificationViewController::webViewDidStartLoad(pf::RecordingWebView&) {
    if (auto spinner = activityView()) spinner->startAnimating();
}

void NotificationViewController::webViewDidFinishLoad(pf::RecordingWebView&) {
    if (auto spinner = activityView()) spinner->stopAnimating();
}

void NotificationViewController::didFailLoadWithError(pf::RecordingWebView&, const pf::Error& error) {
    pf::Log::write(kLoadFailedPrefix + error.localizedDescription());
    if (auto spinner = activityView()) spinner->stopAnimating();
}

// A payload that is a dictionary, directly or as JSON text, settles the answer: without a popup of
// its own the result is none, with no wider search. The search of the whole user info is left for
// a payload that is absent, not text, not valid UTF-8, not parseable, or JSON of another kind.
std::optional<pf::Dictionary> NotificationViewController::popupDictionary(const pf::Dictionary& userInfo) {
    auto payload = userInfo.find("payload");
    if (payload == userInfo.end()) return findPopup(userInfo);
    if (const pf::Dictionary* dictionary = payload->second.dictionary()) return ownPopup(*dictionary);
    const auto text = payload->second.stringValue();
    if (!text || !isValidUTF8(*text)) return findPopup(userInfo);
    pf::Error error;
    // Fragments are allowed, so a bare number or string parses without a logged error and then
    // falls through to the search.
    const auto parsed = pf::JSON::parse(*text, pf::JSON::ReadOptions{.allowFragments = true}, &error);
    if (!parsed) {
        pf::Log::write(pf::format(kParseErrorFormat, error.localizedDescription()));
        return findPopup(userInfo);
    }
    if (const pf::Dictionary* dictionary = parsed->dictionary()) return ownPopup(*dictionary);
    return findPopup(userInfo);
}

std::optional<pf::Dictionary> NotificationViewController::findPopup(const pf::Dictionary& map) {
    if (auto popup = ownPopup(map)) return popup;
    // Only dictionaries are entered; a popup held inside a list is not found.
    for (const auto& [key, value] : map) {
        const pf::Dictionary* inner = value.dictionary();
        if (!inner) continue;
        if (auto popup = findPopup(*inner)) return popup;
    }
    return std::nullopt;
}

}  // namespace briefcard
