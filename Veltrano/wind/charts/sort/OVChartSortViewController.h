#pragma once

#include <memory>
#include <string>

#include "Veltrano/shell/charts/ChartSortTableViewController.h"

namespace app {

// The chart rows of one look as a table that can only be reordered. Every move counts; the order
// is stored, and "OVChartWasSorted" posted once, when the screen goes after at least one move.
class OVChartSortViewController : public ChartSortTableViewController {
public:
    static constexpr const char* kStoryboardIdentifier = "chartSortViewController";
    static constexpr double kWidth = 320;
    static constexpr double kStandardHeight = 460;
    static constexpr double kWindThemeHeight = 400;
    static constexpr double kMinimumRowHeight = 55;

    OVChartSortViewController();

    bool isWindThemeMode() const { return isWindThemeMode_; }
    void setIsWindThemeMode(bool windTheme) { isWindThemeMode_ = windTheme; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

protected:
    std::shared_ptr<const pf::Image> iconNamed(const std::string& name) const override;

private:
    void doInit();

    bool isWindThemeMode_ = false;
};

}  // namespace app
