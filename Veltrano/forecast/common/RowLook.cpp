/*
 * Gives a table row the shared look; each call makes a new selection view for its row.
 */
#include "Veltrano/forecast/common/RowLook.h"

#include <memory>

#include "Veltrano/shell/appearance/Colors.h"
#include "platform/ui/table/TableViewCell.h"

namespace app {

void RowLook::apply(pf::ui::TableViewCell& row) {
    auto selected = std::make_shared<pf::ui::View>();
    selected->setBackgroundColor(Colors::select());
    row.setSelectedBackgroundView(selected);
    row.setSeparatorInset({});
    row.setLayoutMargins({});
    // Otherwise the superview's margins could widen the zero ones.
    row.setPreservesSuperviewLayoutMargins(false);
}

}  // namespace app
