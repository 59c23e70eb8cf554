/*
 * Turns the stored chart order into table rows and writes it back when the screen goes after a
 * move. Loading splits the stored keys between the rows and leftOut_, and leaving joins the two
 * again, so both ends must change together. The notification goes out after the write, so whoever
 * rereads the order then finds the new one.
 */
#include "Veltrano/station/charts/NAChartsSortViewController.h"

#include <algorithm>
#include <set>

#include "Veltrano/station/charts/StationChartOrder.h"
#include "Veltrano/station/charts/StationImages.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

namespace app {

NAChartsSortViewController::NAChartsSortViewController() : ChartSortTableViewController(kMinimumRowHeight) {}

void NAChartsSortViewController::viewDidLoad() {
    ChartSortTableViewController::viewDidLoad();
    // Fills chartConfigDict_, which the loop below needs to tell known keys from unknown ones.
    doInit();
    setTitle(pf::Bundle::forDeliverable("Veltrano").localizedString("Sorting"));
    const auto stored = StationChartOrder::stored(pf::UserDefaults::standardUserDefaults());
    chartOrderArray_.clear();
    leftOut_.clear();
    std::set<std::string> listed;
    // A known key becomes a row at its first sight and its repeats are dropped; an unknown key is
    // kept once. With only A known, a stored A, X, A, X gives the row A and X in leftOut_.
    for (const std::string& key : stored.value_or(StationChartOrder::defaultOrder())) {
        if (chartConfigDict_.count(key) && listed.insert(key).second)
            chartOrderArray_.push_back(key);
        else if (std::find(leftOut_.begin(), leftOut_.end(), key) == leftOut_.end() && !listed.count(key))
            leftOut_.push_back(key);
    }
    setUpTable();
}

void NAChartsSortViewController::doInit() {
    chartConfigDict_.clear();
    for (const StationChartOrder::Entry& entry : StationChartOrder::entries())
        chartConfigDict_[entry.key] = {StationChartOrder::title(entry, pf::UserDefaults::standardUserDefaults()), entry.icon};
    setPreferredContentSize({kWidth, kHeight});
    becomePresentationDelegate();
}

void NAChartsSortViewController::viewWillDisappear(bool animated) {
    ChartSortTableViewController::viewWillDisappear(animated);
    if (!wasChanged_) return;
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    // Keys this version does not know stay stored, after the listed kinds.
    pf::Array order;
    for (const std::string& key : chartOrderArray_) order.emplace_back(key);
    for (const std::string& key : leftOut_) order.emplace_back(key);
    defaults.setObject(pf::Value(std::move(order)), StationChartOrder::kSortingKey);
    defaults.synchronize();
    // Without this, going away a second time with no new move would write and post again.
    wasChanged_ = false;
    pf::NotificationCenter::defaultCenter().post(StationChartOrder::kWasSortedNotification, this);
}

std::shared_ptr<const pf::Image> NAChartsSortViewController::iconNamed(const std::string& name) const {
    return StationImages::named(name);
}

}  // namespace app
