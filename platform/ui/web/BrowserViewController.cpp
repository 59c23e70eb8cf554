#include "platform/ui/web/BrowserViewController.h"

#include "platform/ui/web/BrowserViewControllerDelegate.h"
#include "platform/ui/view/View.h"
#include "platform/ui/web/RecorderScreen.h"

namespace pf::ui {

BrowserViewController::BrowserViewController(std::string url) : url_(std::move(url)) {}

void BrowserViewController::loadView() {
    ViewController::loadView();
    RecorderScreen::build(view(), "Browser", "Done", {url_});
}

void BrowserViewController::finish() {
    if (finished_) return;
    finished_ = true;
    if (presentingViewController()) dismissViewController(true);
    if (const std::shared_ptr<BrowserViewControllerDelegate> listener = delegate_.lock()) {
        listener->browserViewControllerDidFinish(*this);
    }
}

}  // namespace pf::ui
