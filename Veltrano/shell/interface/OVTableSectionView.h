#pragma once

#include <memory>
#include <string>

#include "platform/ui/table/TableView.h"
#include "platform/ui/view/View.h"

namespace pf::ui {
class Label;
}

namespace app {

// A table's section header with one white title: 22 points on the palette's header colour for a
// plain table, 40 points on clear for any other style. Always made for a table.
class OVTableSectionView : public pf::ui::View {
public:
    static constexpr double kPlainHeight = 22;
    static constexpr double kOtherHeight = 40;

    static std::shared_ptr<OVTableSectionView> tableSectionViewWithTitle(const std::string& title,
                                                                         const pf::ui::TableView& tableView);
    OVTableSectionView(const std::string& title, const pf::ui::TableView& tableView);

    static double height() { return kPlainHeight; }
    static double heightForTableViewStyle(pf::ui::TableView::Style style);

    pf::ui::Label& titleLabel() const { return *titleLabel_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<pf::ui::Label> titleLabel_;
};

}  // namespace app
