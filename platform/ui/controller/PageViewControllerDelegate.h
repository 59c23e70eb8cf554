#pragma once

#include <memory>
#include <vector>

namespace pf::ui {

class PageViewController;
class ViewController;

// Hears page turns the user makes: the pages about to come, and whether the turn completed
// (the user let go past the middle) or was cancelled, with the pages shown before it.
class PageViewControllerDelegate {
public:
    using Pages = std::vector<std::shared_ptr<ViewController>>;

    virtual ~PageViewControllerDelegate() = default;
    virtual void willTransitionTo(PageViewController& pages, const Pages& pending) { (void)pages, (void)pending; }
    virtual void didFinishAnimating(PageViewController& pages, bool finished, const Pages& previous, bool completed) {
        (void)pages, (void)finished, (void)previous, (void)completed;
    }
};

}  // namespace pf::ui
