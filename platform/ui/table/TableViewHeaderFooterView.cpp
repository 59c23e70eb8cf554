/*
 * Shows a section title in one label, whose font, colour and line limit are set once from the
 * kind, while every layout pass places it afresh from the current bounds.
 */
#include "platform/ui/table/TableViewHeaderFooterView.h"

#include <algorithm>

#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableViewCell.h"

namespace pf::ui {
namespace {

const Color kPlainBand{0.97, 0.97, 0.97};
const Color kGroupedText{0.43, 0.43, 0.45};

}  // namespace

TableViewHeaderFooterView::TableViewHeaderFooterView(Kind kind, const std::string& title)
    : kind_(kind), label_(std::make_shared<Label>()) {
    label_->setText(title);
    label_->setNumberOfLines(kind == Kind::Footer ? 0 : 1);
    if (kind == Kind::PlainHeader) {
        setBackgroundColor(kPlainBand);
        label_->setFont(Font::boldSystemFontOfSize(17));
    } else {
        label_->setFont(Font::systemFontOfSize(13));
        label_->setTextColor(kGroupedText);
    }
    addSubview(label_);
}

void TableViewHeaderFooterView::layoutSubviews() {
    const Rect b = bounds();
    const double width = std::max(0.0, b.width - 2 * TableViewCell::kMargin);
    if (kind_ == Kind::PlainHeader) {
        label_->setFrame({TableViewCell::kMargin, 0, width, b.height});
        return;
    }
    const double h = std::min(b.height, label_->sizeThatFits({width, 0}).height);
    // Header text hangs from the bottom edge: 16-point text in a 40-point band starts at 40 - 16 -
    // 7 = 17. Footer text starts 7 below the top. A band too short for text and gap gives a
    // negative y, which becomes 0.
    const double y = kind_ == Kind::GroupedHeader ? b.height - h - kTitleGap : kTitleGap;
    label_->setFrame({TableViewCell::kMargin, std::max(0.0, y), width, h});
}

}  // namespace pf::ui
