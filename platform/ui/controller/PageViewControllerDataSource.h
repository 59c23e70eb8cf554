#pragma once

#include <memory>

namespace pf::ui {

class PageViewController;
class ViewController;

// The pages around the one shown; null: there is none that way.
class PageViewControllerDataSource {
public:
    virtual ~PageViewControllerDataSource() = default;
    virtual std::shared_ptr<ViewController> viewControllerBefore(PageViewController& pages, ViewController& page) = 0;
    virtual std::shared_ptr<ViewController> viewControllerAfter(PageViewController& pages, ViewController& page) = 0;
};

}  // namespace pf::ui
