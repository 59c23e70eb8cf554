#pragma once

#include <memory>
#include <string>

#include "platform/ui/controller/ViewController.h"

namespace pf::ui {

class BrowserViewControllerDelegate;

// The platform's in-app browser for one address. Nothing is fetched here: the screen shows the
// address it was opened with, and a test (standing in for the user) reads it and closes the
// browser with finish, which dismisses it and tells the delegate. Like the platform's, it opens
// only http and https addresses: any other raises "NSInvalidArgumentException".
class BrowserViewController : public ViewController {
public:
    static constexpr const char* kInvalidArgumentException = "NSInvalidArgumentException";

    explicit BrowserViewController(std::string url);

    const std::string& url() const { return url_; }
    std::shared_ptr<BrowserViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<BrowserViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // The user's "Done": dismissed (animated) when presented, then the delegate hears of it.
    void finish();
    bool isFinished() const { return finished_; }

    void loadView() override;

private:
    std::string url_;
    std::weak_ptr<BrowserViewControllerDelegate> delegate_;
    bool finished_ = false;
};

}  // namespace pf::ui
