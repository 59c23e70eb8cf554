/*
 * Gives a table row the app background and separators without insets, applied both on construction
 * and on loading from a nib.
 */
#include "Veltrano/forecast/hours/HourCellView.h"

#include "Veltrano/shell/appearance/Colors.h"

namespace app {

HourCellView::HourCellView(const std::string& reuseIdentifier) : TableViewCell(Style::Default, reuseIdentifier) { setLook(); }

void HourCellView::awakeFromNib() {
    TableViewCell::awakeFromNib();
    setLook();
}

void HourCellView::setLook() {
    setBackgroundColor(Colors::background());
    setSeparatorInset({});
    setLayoutMargins({});
    // Otherwise the parent's margins could still widen the zero margins.
    setPreservesSuperviewLayoutMargins(false);
}

}  // namespace app
