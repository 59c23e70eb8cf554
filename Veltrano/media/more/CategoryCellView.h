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

// A row of the More tab: picture, title, description and an updated mark ("NewsCell" rows show
// it when the tab carries a badge).
class CategoryCellView : public pf::ui::TableViewCell {
public:
    static constexpr const char* kNewsCell = "NewsCell";
    static constexpr const char* kCategoryCell = "CategoryCell";

    explicit CategoryCellView(const std::string& reuseIdentifier = kCategoryCell);

    pf::ui::Label& titleLabel() const { return *titleLabel_; }
    pf::ui::Label& descriptionLabel() const { return *descriptionLabel_; }
    AsyncImageView& myImageView() const { return *myImageView_; }
    OVBadge& updatedLabel() const { return *updatedLabel_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<pf::ui::Label> titleLabel_;
    std::shared_ptr<pf::ui::Label> descriptionLabel_;
    std::shared_ptr<AsyncImageView> myImageView_;
    std::shared_ptr<OVBadge> updatedLabel_;
};

}  // namespace app
