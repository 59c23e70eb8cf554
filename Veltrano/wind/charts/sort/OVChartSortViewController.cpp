/*
 * Loads one look's row order into the sort table and writes it back when the screen goes. Loading
 * fills the titles and icons first, then the order, and sets up the table last. The look has to be
 * set before the view loads and left alone afterwards, because the titles, the size and the order
 * come from it at loading and the key to store under is chosen from it again at the end.
 */
#include "Veltrano/wind/charts/sort/OVChartSortViewController.h"

#include "Veltrano/shell/charts/ChartImages.h"
#include "Veltrano/wind/charts/sort/ChartOrder.h"
#include "Veltrano/wind/graph/ChartTexts.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

namespace app {

OVChartSortViewController::OVChartSortViewController() : ChartSortTableViewController(kMinimumRowHeight) {}

void OVChartSortViewController::viewDidLoad() {
    ChartSortTableViewController::viewDidLoad();
    doInit();
    setTitle(ChartTexts::localized("Sorting"));
    chartOrderArray_ = ChartOrder::read(isWindThemeMode_, pf::UserDefaults::standardUserDefaults());
    setUpTable();
}

void OVChartSortViewController::doInit() {
    chartConfigDict_.clear();
    for (const auto& identifier : ChartOrder::defaultOrder(isWindThemeMode_)) {
        const auto entry = ChartOrder::entryFor(identifier, isWindThemeMode_);
        if (entry) chartConfigDict_[identifier] = {ChartTexts::localized(entry->titleKey), entry->icon};
    }
    setPreferredContentSize({kWidth, isWindThemeMode_ ? kWindThemeHeight : kStandardHeight});
    becomePresentationDelegate();
}

void OVChartSortViewController::viewWillDisappear(bool animated) {
    ChartSortTableViewController::viewWillDisappear(animated);
    if (!wasChanged_) return;
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    // Stored before the notification is posted, so an observer that reads the defaults finds the
    // new order.
    ChartOrder::store(chartOrderArray_, isWindThemeMode_, defaults);
    defaults.synchronize();
    // Cleared so that another disappearance without a new move neither stores nor posts again.
    wasChanged_ = false;
    pf::NotificationCenter::defaultCenter().post(ChartOrder::kWasSortedNotification, this);
}

std::shared_ptr<const pf::Image> OVChartSortViewController::iconNamed(const std::string& name) const {
    return ChartImages::named(name);
}

}  // namespace app
