#pragma once

#include <memory>

#include "platform/graphics/EdgeInsets.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/View.h"

namespace pf::ui {

class Event;
class EventDispatcher;
class ViewController;

// The root of a view tree, shown on a screen: its frame starts as the screen's bounds, its views
// draw at the screen's scale, and it is where events come in. Its display pass, run on the main
// loop after anything below it asks (layout marks, redraw requests, tree changes), lays out what
// needs it and has the tiled layers it shows draw the tiles they lack.
class Window : public View {
public:
    // On the main screen when none is given.
    explicit Window(std::shared_ptr<Screen> screen = nullptr);
    ~Window() override;

    Screen& screen() const;
    void setScreen(std::shared_ptr<Screen> screen);
    // The screen's safe-area insets (or those set here).
    EdgeInsets windowSafeAreaInsets() const;
    void setWindowSafeAreaInsets(const std::optional<EdgeInsets>& insets);

    void makeKeyAndVisible();
    bool isKeyWindow() const { return key_; }

    // The controller whose view fills the window: its view takes the window's bounds below
    // what is presented, the appearance proxies reach it, its traits come from the window's size
    // and screen, and it appears (the one it replaces disappears) while the window is key.
    ViewController* rootViewController() const { return rootViewController_.get(); }
    const std::shared_ptr<ViewController>& rootViewControllerPtr() const { return rootViewController_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);
    // Hands the window's traits to the root controller and what is presented on it.
    void layoutSubviews() override;

    // The one entry of events: the touch driver and the host hand every event to it. Touches go
    // to the recognisers and views they hit, motion to the first responder (see EventDispatcher).
    virtual void sendEvent(const Event& event);

    // The responder that has the focus, if any; responders come and go through
    // becomeFirstResponder and resignFirstResponder.
    Responder* firstResponder() const { return firstResponder_; }
    // Resigns the first responder when it is `root` or a view inside it; `force` makes it go even
    // when it would refuse. True when no responder inside `root` is first any more.
    bool endEditingIn(const View& root, bool force);
    // For responders: take the focus (the one before resigns first) and give it up.
    bool makeFirstResponder(Responder* responder);
    void forgetFirstResponder(Responder* responder);

    // Runs the display pass now, whether or not one was asked for.
    void displayIfNeeded();
    bool isDisplayPassScheduled() const { return *scheduled_; }

    void layerTreeNeedsDisplayPass(Layer& root) override;

private:
    void requestTiles(Layer& layer, double zoom);

    std::shared_ptr<Screen> screen_;
    std::shared_ptr<ViewController> rootViewController_;
    std::optional<EdgeInsets> safeAreaInsets_;
    bool key_ = false;
    Responder* firstResponder_ = nullptr;
    std::unique_ptr<EventDispatcher> dispatcher_;
    // Shared with the pass posted to the main loop, which may outlive the window.
    std::shared_ptr<bool> scheduled_ = std::make_shared<bool>(false);
};

}  // namespace pf::ui
