#pragma once

#include <memory>
#include <string>

#include "platform/ui/table/TableViewCell.h"

namespace pf::ui {
class Label;
}

namespace app {

class AsyncImageView;
class OVButton;

// A row of the layer menu: the icon in the 46-point strip that stays in view when the panel is
// closed, the title beside it and, for the selected row of the open panel, the description under
// the title. The selection shows through the selected-background view only.
class MapLayerCell : public pf::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MapLayerCell";
    static constexpr double kIconX = 7;
    static constexpr double kIconSide = 32;
    // Title and description start here; both are fitted at the row's width less twice this.
    static constexpr double kTextX = 46;
    static constexpr double kTitleY = 12;
    static constexpr double kTitleHeight = 20;
    static constexpr double kDescriptionY = 38;

    explicit MapLayerCell(const std::string& reuseIdentifier = kReuseIdentifier);
    // A description label as a row holds it, hidden until its row is the open panel's selection.
    static std::shared_ptr<pf::ui::Label> makeDescriptionLabel();

    AsyncImageView& rightImage() const { return *rightImage_; }
    pf::ui::Label& titleLabel() const { return *titleLabel_; }
    pf::ui::Label& descLabel() const { return *descLabel_; }
    OVButton& infoButton() const { return *infoButton_; }

    void awakeFromNib() override;
    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

private:
    void doInit();

    std::shared_ptr<AsyncImageView> rightImage_;
    std::shared_ptr<pf::ui::Label> titleLabel_;
    std::shared_ptr<pf::ui::Label> descLabel_;
    std::shared_ptr<OVButton> infoButton_;
};

}  // namespace app
