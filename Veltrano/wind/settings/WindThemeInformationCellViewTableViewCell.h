#pragma once

#include "platform/ui/table/TableViewCell.h"

namespace app {

// A tall information row of the wind settings family.
class WindThemeInformationCellViewTableViewCell : public pf::ui::TableViewCell {
public:
    using TableViewCell::TableViewCell;

    static double cellHeight() { return 200; }
};

}  // namespace app
