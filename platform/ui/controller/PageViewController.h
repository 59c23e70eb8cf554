#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/controller/PageViewControllerDataSource.h"
#include "platform/ui/controller/PageViewControllerDelegate.h"
#include "platform/ui/controller/ViewController.h"

namespace pf::ui {

class PanGestureRecognizer;

// Pages the user turns by swiping: the data source names the page before and after the one
// shown, the delegate hears each turn. A pan that ends past half the width, or with a flick,
// turns the page; one that ends short brings the old page back (cancelled). Without a data
// source swipes do nothing; pages set in code (setViewControllers) do not reach the delegate.
class PageViewController : public ViewController {
public:
    using Pages = std::vector<std::shared_ptr<ViewController>>;
    enum class TransitionStyle { PageCurl, Scroll };
    enum class NavigationOrientation { Horizontal, Vertical };
    enum class NavigationDirection { Forward, Reverse };

    explicit PageViewController(TransitionStyle style = TransitionStyle::Scroll,
                                NavigationOrientation orientation = NavigationOrientation::Horizontal);

    TransitionStyle transitionStyle() const { return style_; }
    NavigationOrientation navigationOrientation() const { return orientation_; }
    const Pages& viewControllers() const { return pages_; }
    void setViewControllers(Pages pages, NavigationDirection direction, bool animated,
                            std::function<void(bool finished)> completion = {});

    std::shared_ptr<PageViewControllerDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<PageViewControllerDataSource> source) { dataSource_ = std::move(source); }
    std::shared_ptr<PageViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PageViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // A swipe towards the next page (Forward) or the previous one, let go past the middle
    // (`completes`) or not. Answers whether a turn began (a data source gave a page).
    bool swipe(NavigationDirection direction, bool completes = true);

    void loadView() override;
    void viewDidLoad() override;
    void layoutContainedViews() override;

private:
    void show(const std::shared_ptr<ViewController>& page);
    void panned(PanGestureRecognizer& pan);

    TransitionStyle style_;
    NavigationOrientation orientation_;
    Pages pages_;
    std::weak_ptr<PageViewControllerDataSource> dataSource_;
    std::weak_ptr<PageViewControllerDelegate> delegate_;
};

}  // namespace pf::ui
