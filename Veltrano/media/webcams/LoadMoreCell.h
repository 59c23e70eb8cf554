#pragma once

#include <memory>
#include <string>

#include "platform/ui/table/TableViewCell.h"

namespace pf::ui {
class ActivityIndicatorView;
class Label;
}  // namespace pf::ui

namespace app {

// The row that closes a list and loads more of it: a label and a spinner while it loads.
class LoadMoreCell : public pf::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "moreCellIdent";

    explicit LoadMoreCell(const std::string& reuseIdentifier = kReuseIdentifier);

    pf::ui::Label& textLabel() const { return *textLabel_; }
    pf::ui::ActivityIndicatorView& loadingActivityView() const { return *loadingActivityView_; }
    pf::ui::Label& descriptionLabel() const { return *descriptionLabel_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<pf::ui::Label> textLabel_;
    std::shared_ptr<pf::ui::ActivityIndicatorView> loadingActivityView_;
    std::shared_ptr<pf::ui::Label> descriptionLabel_;
};

}  // namespace app
