/*
 * Makes a table section header whose height, colours and font are chosen once, from the table's
 * style at construction. layoutSubviews afterwards only places the title, so a table of another
 * style needs a new header.
 */
#include "Veltrano/shell/interface/OVTableSectionView.h"

#include "Veltrano/shell/appearance/Colors.h"
#include "platform/ui/controls/Label.h"

namespace app {

std::shared_ptr<OVTableSectionView> OVTableSectionView::tableSectionViewWithTitle(const std::string& title,
                                                                                 const pf::ui::TableView& tableView) {
    return std::make_shared<OVTableSectionView>(title, tableView);
}

double OVTableSectionView::heightForTableViewStyle(pf::ui::TableView::Style style) {
    // The constructor takes its height from here too, so a caller that asks for the height gets
    // the one the view is made with.
    return style == pf::ui::TableView::Style::Plain ? kPlainHeight : kOtherHeight;
}

OVTableSectionView::OVTableSectionView(const std::string& title, const pf::ui::TableView& tableView)
    : View({0, 0, tableView.bounds().width, heightForTableViewStyle(tableView.style())}),
      titleLabel_(std::make_shared<pf::ui::Label>()) {
    addSubview(titleLabel_);
    // The superview's margins flow into layoutMargins(), which layoutSubviews reads to place the
    // title.
    setPreservesSuperviewLayoutMargins(true);
    titleLabel_->setText(title);
    titleLabel_->setBackgroundColor(std::nullopt);
    titleLabel_->setTextColor(pf::Color::whiteColor());
    if (tableView.style() == pf::ui::TableView::Style::Plain) {
        setBackgroundColor(Colors::header());
        titleLabel_->setFont(pf::Font::systemFontOfSize(16));
    } else {
        setBackgroundColor(std::nullopt);
        titleLabel_->setFont(pf::Font::systemFontOfSize(17));
        titleLabel_->setAdjustsFontSizeToFitWidth(true);
        // A long title may shrink from 17 to 8.5 points before it is cut off.
        titleLabel_->setMinimumScaleFactor(0.5);
    }
}

void OVTableSectionView::layoutSubviews() {
    // Leading edge on the leading margin, trailing edge on the header's edge, centred vertically.
    const pf::Rect area = bounds();
    const double leading = layoutMargins().left;
    const double height = titleLabel_->intrinsicContentSize().height;
    // In a header of 320 by 40 with a margin of 16, a title 20 points high gets the frame 16, 10,
    // 304, 20. The maximum keeps the width from going negative when the header is narrower than
    // its margin.
    titleLabel_->setFrame({leading, (area.height - height) / 2, std::max(0.0, area.width - leading), height});
}

}  // namespace app
