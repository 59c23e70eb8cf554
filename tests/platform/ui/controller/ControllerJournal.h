/*
 * Lets controller tests record appearance calls and put a controller on screen with one call.
 * Recorded wraps a controller class and, after the base class has handled a call, adds a line to a
 * Journal that several controllers can share, which gives one order across them. showInWindow
 * returns a window that is already laid out.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"

namespace controllertest {

// The appearance calls controllers heard, in order, as "<name> <call>".
struct Journal {
    std::vector<std::string> lines;
    void clear() { lines.clear(); }
};

// A controller of class Base that writes its appearance calls into a journal.
template <class Base>
class Recorded : public Base {
public:
    // The journal is held by pointer and must outlive the controller. The title is set from name_
    // because name has been moved from by then.
    template <class... Args>
    Recorded(Journal& journal, std::string name, Args&&... args)
        : Base(std::forward<Args>(args)...), journal_(&journal), name_(std::move(name)) {
        this->setTitle(name_);
    }
    void viewDidLoad() override {
        Base::viewDidLoad();
        note("didLoad");
    }
    void viewWillAppear(bool animated) override {
        Base::viewWillAppear(animated);
        note("willAppear");
    }
    void viewDidAppear(bool animated) override {
        Base::viewDidAppear(animated);
        note("didAppear");
    }
    void viewWillDisappear(bool animated) override {
        Base::viewWillDisappear(animated);
        note("willDisappear");
    }
    void viewDidDisappear(bool animated) override {
        Base::viewDidDisappear(animated);
        note("didDisappear");
    }
    // Loading is left out of the journal unless this is switched on, so expected lists can hold
    // appearance calls alone. Switch it on before the view loads, or that call is missed.
    void noteLoads(bool loads) { loads_ = loads; }

private:
    void note(const std::string& call) {
        if (call == "didLoad" && !loads_) return;
        journal_->lines.push_back(name_ + " " + call);
    }

    Journal* journal_;
    std::string name_;
    bool loads_ = false;
};

using Page = Recorded<pf::ui::ViewController>;
using Navigation = Recorded<pf::ui::NavigationController>;
using Tabs = Recorded<pf::ui::TabBarController>;

// The top inset of 20 is what moves bars and screens down in the expected frames.
inline std::shared_ptr<pf::ui::Screen> phoneScreen() {
    return std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, 375, 667}, 2, pf::EdgeInsets{20, 0, 0, 0});
}

inline std::shared_ptr<pf::ui::Screen> tabletScreen() {
    return std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, 768, 1024}, 2, pf::EdgeInsets{20, 0, 0, 0});
}

// A key window showing `root`.
inline std::shared_ptr<pf::ui::Window> showInWindow(std::shared_ptr<pf::ui::ViewController> root,
                                                    std::shared_ptr<pf::ui::Screen> screen = phoneScreen()) {
    auto window = std::make_shared<pf::ui::Window>(std::move(screen));
    window->setRootViewController(std::move(root));
    // Layout comes last, so callers can read frames at once.
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    return window;
}

}  // namespace controllertest
