/*
 * Checks the address on construction, lists it on a static screen when the view loads, and reports
 * closing to a weakly held delegate.
 */
#include "platform/ui/web/BrowserViewController.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/URL.h"
#include "platform/ui/web/BrowserViewControllerDelegate.h"
#include "platform/ui/view/View.h"
#include "platform/ui/web/RecorderScreen.h"

namespace pf::ui {

BrowserViewController::BrowserViewController(std::string url) : url_(std::move(url)) {
    const auto parsed = URL::parse(url_);
    if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https")) {
        // The message reads url_ because the parameter has been moved from.
        throw Exception(kInvalidArgumentException, "the in-app browser opens only http and https addresses: " + url_);
    }
}

void BrowserViewController::loadView() {
    ViewController::loadView();
    RecorderScreen::build(view(), "Browser", "Done", {url_});
}

// The flag is set before dismissing, so a repeated or re-entrant call does nothing and the
// delegate hears at most once.
void BrowserViewController::finish() {
    if (finished_) return;
    finished_ = true;
    if (presentingViewController()) dismissViewController(true);
    if (const std::shared_ptr<BrowserViewControllerDelegate> listener = delegate_.lock()) {
        listener->browserViewControllerDidFinish(*this);
    }
}

}  // namespace pf::ui
