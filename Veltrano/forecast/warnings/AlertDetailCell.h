#pragma once

#include <memory>
#include <string>

#include "platform/ui/table/TableViewCell.h"

namespace pf::ui {
class Label;
}

namespace app {

// A row of the warning detail: the level badge, the level's extended title, every time span of
// that type and level one per line, and the warning text. It takes the height its texts need.
class AlertDetailCell : public pf::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "AlertDetailCell";

    explicit AlertDetailCell(const std::string& reuseIdentifier = kReuseIdentifier);

    pf::ui::Label& levelLabel() const { return *levelLabel_; }
    pf::ui::Label& extendedTitleLabel() const { return *extendedTitleLabel_; }
    pf::ui::Label& dtgLabel() const { return *dtgLabel_; }
    pf::ui::Label& descriptionLabel() const { return *descriptionLabel_; }

    void layoutSubviews() override;
    pf::Size sizeThatFits(const pf::Size& size) const override;

private:
    struct Frames {
        pf::Rect level, title, dtg, text;
        double height = 0;
    };
    Frames framesFor(double width) const;

    std::shared_ptr<pf::ui::Label> levelLabel_;
    std::shared_ptr<pf::ui::Label> extendedTitleLabel_;
    std::shared_ptr<pf::ui::Label> dtgLabel_;
    std::shared_ptr<pf::ui::Label> descriptionLabel_;
};

}  // namespace app
