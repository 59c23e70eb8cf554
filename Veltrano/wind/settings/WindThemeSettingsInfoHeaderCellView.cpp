/*
 * Lays out a bold heading over a smaller explanation and leaves both texts for the screen to fill
 * in. The labels stack without a gap, 8 to 30 and 30 to 66, which leaves 8 points free below in
 * the 74 point frame.
 */
#include "Veltrano/wind/settings/WindThemeSettingsInfoHeaderCellView.h"

#include "Veltrano/shell/appearance/Colors.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Label.h"

namespace app {

WindThemeSettingsInfoHeaderCellView::WindThemeSettingsInfoHeaderCellView()
    : TableViewCell(Style::Default, "headerCell"),
      header1Label_(std::make_shared<pf::ui::Label>(pf::Rect{10, 8, 300, 22})),
      header2Label_(std::make_shared<pf::ui::Label>(pf::Rect{10, 30, 300, 36})) {
    setFrame({0, 0, 320, 74});
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Colors::background());
    header1Label_->setFont(pf::Font::boldSystemFontOfSize(17));
    header2Label_->setFont(pf::Font::systemFontOfSize(13));
    // Zero lifts the line limit, so the text wraps inside its 36 points.
    header2Label_->setNumberOfLines(0);
    for (const auto& label : {header1Label_, header2Label_}) {
        label->setTextColor(pf::Color::whiteColor());
        label->setAutoresizingMask(pf::ui::View::FlexibleWidth);
        contentView().addSubview(label);
    }
}

}  // namespace app
