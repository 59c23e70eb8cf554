#pragma once

#include <memory>

#include "platform/ui/view/View.h"

namespace pf::ui {
class SearchBar;
}

namespace app {

// Holds a search bar 16 points narrower than itself.
class SearchBarContainerView : public pf::ui::View {
public:
    static constexpr double kWidthReduction = 16;

    explicit SearchBarContainerView(std::shared_ptr<pf::ui::SearchBar> searchBar);
    // A plain search bar, then the frame.
    explicit SearchBarContainerView(const pf::Rect& frame);

    const std::shared_ptr<pf::ui::SearchBar>& searchBar() const { return searchBar_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<pf::ui::SearchBar> searchBar_;
};

}  // namespace app
