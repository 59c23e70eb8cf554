#pragma once

namespace pf::ui {

class BrowserViewController;

// Told when the user closes the in-app browser.
class BrowserViewControllerDelegate {
public:
    virtual ~BrowserViewControllerDelegate() = default;
    virtual void browserViewControllerDidFinish(BrowserViewController& controller) { (void)controller; }
};

}  // namespace pf::ui
