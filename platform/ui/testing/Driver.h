#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Point.h"
#include "platform/ui/table/IndexPath.h"
#include "platform/ui/testing/TouchDriver.h"

namespace pf::ui {
class PreviewingContext;
class View;
class ViewController;
class Window;
}  // namespace pf::ui

namespace pf::ui::testing {

// Drives a window's screens as a person would, for tests and the demo host: the touch driver's
// gestures, firm presses on registered preview sources, taps on bar buttons and tabs found by
// their titles, alert actions, going back, and the clock. Buttons and tabs are tapped where
// they show, through the window's event entry. Asking for something that is not on screen
// raises pf::Exception "DriverMissingElement" naming what is there, which fails the test.
class Driver {
public:
    explicit Driver(Window& window) : window_(window), touches_(window) {}

    Window& window() const { return window_; }
    TouchDriver& touches() { return touches_; }
    void tap(const Point& at) { touches_.tap(at); }
    void tap(const View& view) { touches_.tap(view); }
    void drag(const Point& from, const Point& to, double duration = 0.25) { touches_.drag(from, to, duration); }
    void swipe(const Point& from, const Point& to) { touches_.swipe(from, to); }

    // A firm press: the first previewing registration (topmost screen first) whose source view
    // holds the point is asked for a controller; answers it. Without one the press is an ordinary
    // tap there, and the answer is null.
    std::shared_ptr<ViewController> firmPress(const Point& at);
    // Pressing through the preview shown: the delegate commits the previewed controller.
    void commitPreview();
    const std::shared_ptr<ViewController>& previewedController() const { return previewed_; }

    // A tap on the shown bar button item (navigation bars and toolbars) with that title.
    void tapBarButton(const std::string& title);
    // A tap on the tab with that title.
    void tapTab(const std::string& title);
    // A tap on the row of the table shown (the visible controller's, else the topmost on screen),
    // scrolled into view first.
    void selectRow(const IndexPath& indexPath);
    // Presses the action of the alert on top.
    void pressAlertAction(const std::string& title);
    // The back button of the navigation controller shown.
    void goBack();

    // Moves the virtual clock on, then runs the main loop until idle.
    void advance(double seconds);
    void runUntilIdle();

    // The screen a person sees: the top of what is presented, down through the containers to
    // the navigation controller's top, the selected tab, the detail column or the page shown.
    ViewController* visibleController() const;

private:
    std::vector<ViewController*> controllersOnScreen() const;
    std::shared_ptr<ViewController> askForPreview(const Point& at);

    Window& window_;
    TouchDriver touches_;
    std::shared_ptr<ViewController> previewed_;
    std::shared_ptr<PreviewingContext> previewContext_;
};

}  // namespace pf::ui::testing
