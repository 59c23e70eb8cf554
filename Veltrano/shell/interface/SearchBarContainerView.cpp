/*
 * Gives a search bar its wrapper's full height, and the wrapper's width less 16 points, on every
 * layout pass.
 */
#include "Veltrano/shell/interface/SearchBarContainerView.h"

#include <algorithm>

#include "platform/ui/controls/SearchBar.h"

namespace app {

SearchBarContainerView::SearchBarContainerView(std::shared_ptr<pf::ui::SearchBar> searchBar)
    : View(pf::Rect{}), searchBar_(std::move(searchBar)) {
    if (searchBar_) addSubview(searchBar_);
}

SearchBarContainerView::SearchBarContainerView(const pf::Rect& frame)
    : SearchBarContainerView(std::make_shared<pf::ui::SearchBar>()) {
    setFrame(frame);
}

void SearchBarContainerView::layoutSubviews() {
    View::layoutSubviews();
    if (!searchBar_) return;
    pf::Rect area = bounds();
    // A container 10 points wide gives max(0, -6) = 0, so the bar's frame never gets a negative
    // width.
    area.width = std::max(0.0, area.width - kWidthReduction);
    searchBar_->setFrame(area);
}

}  // namespace app
