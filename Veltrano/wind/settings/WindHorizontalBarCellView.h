#pragma once

#include "platform/ui/table/TableViewCell.h"

namespace app {

// The row that hosts the hourly bar strip: 90 points with both bars, 64 with one.
class WindHorizontalBarCellView : public pf::ui::TableViewCell {
public:
    WindHorizontalBarCellView();

    static double cellHeight();
    void awakeFromNib() override;
};

}  // namespace app
