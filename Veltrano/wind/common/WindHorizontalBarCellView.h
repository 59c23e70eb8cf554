#pragma once

#include <string>

#include "platform/ui/table/TableViewCell.h"

namespace app {

// The row that holds the hourly bar strip: the wind settings' preview and the wind page's strip
// row share its height, which follows the colour-bar choice.
class WindHorizontalBarCellView : public pf::ui::TableViewCell {
public:
    static constexpr double kSingleBarHeight = 64;
    static constexpr double kBothBarsHeight = 90;

    explicit WindHorizontalBarCellView(const std::string& reuseIdentifier = {});

    // One bar (wind or gusts only) needs less room than both; any other choice counts as both.
    static double cellHeight();

    void awakeFromNib() override;
};

}  // namespace app
