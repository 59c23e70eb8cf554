#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Veltrano/forecast/common/StepRules.h"
#include "platform/ui/controller/TableViewController.h"

namespace pf {
class DateFormatter;
}
namespace vbase {
class OVAlertDescriptor;
}

namespace app {

// The warnings the user tapped on, one section per warning type headed by its title, one row per
// level (highest first) with the level badge, the level's title, every time span of that type
// and level and the warning text. Times are on the clock of the current location. Portrait only.
class AlertDetailViewController : public pf::ui::TableViewController {
public:
    using Group = std::vector<std::shared_ptr<vbase::OVAlertDescriptor>>;
    using Groups = std::vector<Group>;
    static constexpr double kEstimatedRowHeight = 100;

    AlertDetailViewController();
    ~AlertDetailViewController() override;

    // Replaces the content: each type's warnings grouped by level in list order, the groups
    // highest level first (a group of warnings without a level last).
    void setAlerts(const AlertGroups& alerts);
    const std::map<std::int64_t, Groups>& alerts() const { return alerts_; }
    // The level groups of the section's type.
    const Groups& contentArrayForSection(int section) const;

    void viewDidLoad() override;
    unsigned supportedInterfaceOrientations() const override;

    std::optional<int> numberOfSectionsInTableView(pf::ui::TableView& table) override;
    int numberOfRowsInSection(pf::ui::TableView& table, int section) override;
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                 const pf::ui::IndexPath& indexPath) override;
    std::shared_ptr<pf::ui::View> viewForHeaderInSection(pf::ui::TableView& table, int section) override;
    std::optional<double> heightForHeaderInSection(pf::ui::TableView& table, int section) override;
    std::optional<double> heightForRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;

private:
    void loadTextForCellAtIndexPath(pf::ui::TableViewCell& cell, const pf::ui::IndexPath& indexPath);

    std::unique_ptr<pf::DateFormatter> df_;
    std::map<std::int64_t, Groups> alerts_;
};

}  // namespace app
