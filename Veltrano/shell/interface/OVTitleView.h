#pragma once

#include <memory>

#include "platform/ui/view/View.h"

namespace pf::ui {
class Label;
}

namespace app {

// A navigation title of two labels that the owning screen connects and fills: a location's name
// in `title`, a date in `detail`.
class OVTitleView : public pf::ui::View {
public:
    using View::View;

    const std::shared_ptr<pf::ui::Label>& title() const { return title_; }
    void setTitle(std::shared_ptr<pf::ui::Label> label) { title_ = std::move(label); }
    const std::shared_ptr<pf::ui::Label>& detail() const { return detail_; }
    void setDetail(std::shared_ptr<pf::ui::Label> label) { detail_ = std::move(label); }

private:
    std::shared_ptr<pf::ui::Label> title_;
    std::shared_ptr<pf::ui::Label> detail_;
};

}  // namespace app
