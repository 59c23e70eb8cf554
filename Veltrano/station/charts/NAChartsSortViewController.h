#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Veltrano/shell/charts/ChartSortTableViewController.h"

namespace app {

// The station chart kinds as a table that can only be reordered. Every move counts; the order is
// stored under "NAchartSorting", and "NAChartWasSorted" posted once, when the screen goes after at
// least one move. It lists each known kind of the stored order once, kinds the device lacks too.
class NAChartsSortViewController : public ChartSortTableViewController {
public:
    static constexpr double kWidth = 320;
    static constexpr double kHeight = 510;
    static constexpr double kMinimumRowHeight = 50;

    NAChartsSortViewController();

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

protected:
    std::shared_ptr<const pf::Image> iconNamed(const std::string& name) const override;

private:
    void doInit();

    // What the stored order held beyond the listed kinds; written back after them.
    std::vector<std::string> leftOut_;
};

}  // namespace app
