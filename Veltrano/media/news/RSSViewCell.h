/*
 * Declares a row that its controller fills through references to the parts, while the cell itself
 * handles their placement.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/ui/table/TableViewCell.h"

namespace pf::ui {
class Label;
}

namespace app {

class AsyncImageView;
class OVBadge;

// A news item's row: picture, title, description, date and the "New" mark, which a selected row
// hides.
class RSSViewCell : public pf::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "RSSViewCell";
    // The layout ends the description at 66 and starts the date 22 above the bottom, at 70 for
    // this height; a lower row would make them overlap.
    static constexpr double kHeight = 92;

    explicit RSSViewCell(const std::string& reuseIdentifier = kReuseIdentifier);

    // These references stay valid only as long as the cell, which owns the parts.
    pf::ui::Label& titleLabel() const { return *titleLabel_; }
    pf::ui::Label& descriptionLabel() const { return *descriptionLabel_; }
    AsyncImageView& myImageView() const { return *myImageView_; }
    OVBadge& updatedLabel() const { return *updatedLabel_; }
    pf::ui::Label& dateLabel() const { return *dateLabel_; }

    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

private:
    std::shared_ptr<pf::ui::Label> titleLabel_;
    std::shared_ptr<pf::ui::Label> descriptionLabel_;
    std::shared_ptr<AsyncImageView> myImageView_;
    std::shared_ptr<OVBadge> updatedLabel_;
    std::shared_ptr<pf::ui::Label> dateLabel_;
};

}  // namespace app
