/*
 * Sets up an unselectable row without separator inset or margins of its own, and derives the row
 * height from the stored bar mode at each call.
 */
#include "Veltrano/wind/settings/WindHorizontalBarCellView.h"

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/wind/common/WindThemeHelpers.h"

namespace app {

WindHorizontalBarCellView::WindHorizontalBarCellView() : TableViewCell(Style::Default, "barCell") {
    setSelectionStyle(SelectionStyle::None);
    awakeFromNib();
}

double WindHorizontalBarCellView::cellHeight() {
    const long long mode = WindThemeHelpers::colorBarMode();
    // Mode 0 and numbers outside the choices get the height for both bars.
    return mode == 1 || mode == 2 ? 64 : 90;
}

void WindHorizontalBarCellView::awakeFromNib() {
    TableViewCell::awakeFromNib();
    setBackgroundColor(Colors::background());
    setSeparatorInset({});
    setLayoutMargins({});
    setPreservesSuperviewLayoutMargins(false);
}

}  // namespace app
