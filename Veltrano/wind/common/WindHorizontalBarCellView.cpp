/*
 * Gives the bar strip's table row its height by colour-bar mode and, once loaded from its nib, its
 * background and zero insets.
 */
#include "Veltrano/wind/common/WindHorizontalBarCellView.h"

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/wind/common/WindThemeHelpers.h"

namespace app {

WindHorizontalBarCellView::WindHorizontalBarCellView(const std::string& reuseIdentifier)
    : pf::ui::TableViewCell(Style::Default, reuseIdentifier) {}

double WindHorizontalBarCellView::cellHeight() {
    const long long mode = WindThemeHelpers::colorBarMode();
    // Modes 1 and 2 give 64; 0, 3 or an unknown value gives 90.
    return mode == 1 || mode == 2 ? kSingleBarHeight : kBothBarsHeight;
}

void WindHorizontalBarCellView::awakeFromNib() {
    TableViewCell::awakeFromNib();
    setBackgroundColor(Colors::background());
    setSeparatorInset({0, 0, 0, 0});
    setLayoutMargins({0, 0, 0, 0});
    // Otherwise the superview's margins could still widen the zero margins set above.
    setPreservesSuperviewLayoutMargins(false);
}

}  // namespace app
