#include "Veltrano/station/charts/NAChartsSortViewController.h"

#include <algorithm>
#include <set>

#include <cmath>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/station/charts/StationChartOrder.h"
#include "Veltrano/station/charts/StationImages.h"
#include "platform/foundation/Bundle.h"
#include "Veltrano/wind/charts/sort/SettingsCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/presentation/PopoverPresentationController.h"
#include "platform/ui/presentation/PresentationController.h"

namespace app {

NAChartsSortViewController::NAChartsSortViewController() : TableViewController(pf::ui::TableView::Style::Plain) {}

void NAChartsSortViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    doInit();
    tableView().setBackgroundColor(Colors::background());
    tableView().setSeparatorColor(Colors::tableSeparator());
    setTitle(pf::Bundle::forDeliverable("Veltrano").localizedString("Sorting"));
    const auto stored = StationChartOrder::stored(pf::UserDefaults::standardUserDefaults());
    chartOrderArray_.clear();
    leftOut_.clear();
    std::set<std::string> listed;
    for (const std::string& key : stored.value_or(StationChartOrder::defaultOrder())) {
        if (chartConfigDict_.count(key) && listed.insert(key).second)
            chartOrderArray_.push_back(key);
        else if (std::find(leftOut_.begin(), leftOut_.end(), key) == leftOut_.end() && !listed.count(key))
            leftOut_.push_back(key);
    }
    setEditing(true);
}

void NAChartsSortViewController::doInit() {
    chartConfigDict_.clear();
    for (const StationChartOrder::Entry& entry : StationChartOrder::entries())
        chartConfigDict_[entry.key] = {StationChartOrder::title(entry, pf::UserDefaults::standardUserDefaults()), entry.icon};
    setPreferredContentSize({kWidth, kHeight});
    becomePresentationDelegate();
}

void NAChartsSortViewController::becomePresentationDelegate() {
    auto* navigation = navigationController();
    // Pushed onto a stack that is not presented there is no presentation to adapt.
    if (!navigation || (!navigation->presentingViewController() && navigation->modalPresentationStyle() !=
                                                                         pf::ui::ViewController::ModalPresentationStyle::Popover))
        return;
    const auto self = std::dynamic_pointer_cast<NAChartsSortViewController>(shared_from_this());
    navigation->presentationController().setDelegate(self);
    if (auto* popover = navigation->popoverPresentationController()) {
        popover->setDelegate(self);
        popover->setBackgroundColor(Colors::background());
    }
}

void NAChartsSortViewController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    // A screen loaded before it was wrapped and presented missed the presentation's questions.
    becomePresentationDelegate();
}

void NAChartsSortViewController::viewDidAppear(bool animated) {
    TableViewController::viewDidAppear(animated);
    // A table screen's view is its table, which passes on no layout: the height is known here.
    setRowHeight();
}

void NAChartsSortViewController::viewDidLayoutSubviews() {
    TableViewController::viewDidLayoutSubviews();
    setRowHeight();
}

void NAChartsSortViewController::setRowHeight() {
    // No rows: nothing to share the height between.
    if (chartOrderArray_.empty()) return;
    const double rows = static_cast<double>(chartOrderArray_.size());
    const double height = std::max(static_cast<double>(std::round(static_cast<float>((tableView().bounds().height + 1) / rows))),
                                   kMinimumRowHeight);
    if (height == tableView().rowHeight()) return;
    tableView().setRowHeight(height);
    tableView().reloadData();
}

void NAChartsSortViewController::viewWillDisappear(bool animated) {
    TableViewController::viewWillDisappear(animated);
    if (!wasChanged_) return;
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    // Keys this version does not know stay stored, after the listed kinds.
    pf::Array order;
    for (const std::string& key : chartOrderArray_) order.emplace_back(key);
    for (const std::string& key : leftOut_) order.emplace_back(key);
    defaults.setObject(pf::Value(std::move(order)), StationChartOrder::kSortingKey);
    defaults.synchronize();
    wasChanged_ = false;
    pf::NotificationCenter::defaultCenter().post(StationChartOrder::kWasSortedNotification, this);
}

unsigned NAChartsSortViewController::supportedInterfaceOrientations() const {
    return pf::ui::InterfaceOrientationMaskAllButUpsideDown;
}

int NAChartsSortViewController::numberOfRowsInSection(pf::ui::TableView&, int) {
    return static_cast<int>(chartOrderArray_.size());
}

std::shared_ptr<pf::ui::TableViewCell> NAChartsSortViewController::cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                                        const pf::ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<SettingsCell>(table.dequeueReusableCellWithIdentifier(SettingsCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<SettingsCell>(pf::ui::TableViewCell::Style::Default, SettingsCell::kReuseIdentifier);
    const auto row = static_cast<std::size_t>(indexPath.row);
    const Config* config = nullptr;
    if (row < chartOrderArray_.size()) {
        const auto found = chartConfigDict_.find(chartOrderArray_[row]);
        if (found != chartConfigDict_.end()) config = &found->second;
    }
    cell->textLabel()->setText(config ? config->title : std::string());
    cell->icon()->setImage(config ? StationImages::named(config->icon) : nullptr);
    return cell;
}

std::optional<bool> NAChartsSortViewController::canMoveRowAtIndexPath(pf::ui::TableView&, const pf::ui::IndexPath&) {
    return true;
}

void NAChartsSortViewController::moveRowAtIndexPath(pf::ui::TableView&, const pf::ui::IndexPath& from, const pf::ui::IndexPath& to) {
    const auto size = chartOrderArray_.size();
    if (from.row < 0 || to.row < 0 || static_cast<std::size_t>(from.row) >= size || static_cast<std::size_t>(to.row) >= size) return;
    const std::string moved = chartOrderArray_[static_cast<std::size_t>(from.row)];
    chartOrderArray_.erase(chartOrderArray_.begin() + from.row);
    chartOrderArray_.insert(chartOrderArray_.begin() + to.row, moved);
    wasChanged_ = true;
}

std::optional<pf::ui::TableViewCell::EditingStyle> NAChartsSortViewController::editingStyleForRowAtIndexPath(
    pf::ui::TableView&, const pf::ui::IndexPath&) {
    return pf::ui::TableViewCell::EditingStyle::None;
}

std::optional<bool> NAChartsSortViewController::shouldIndentWhileEditingRowAtIndexPath(pf::ui::TableView&,
                                                                                      const pf::ui::IndexPath&) {
    return false;
}

pf::ui::ViewController* NAChartsSortViewController::firstScreenOf(pf::ui::ViewController& presented) {
    if (auto* navigation = dynamic_cast<pf::ui::NavigationController*>(&presented)) {
        return navigation->viewControllers().empty() ? nullptr : navigation->viewControllers().front().get();
    }
    return &presented;
}

std::optional<pf::ui::AdaptivePresentationControllerDelegate::Style> NAChartsSortViewController::adaptivePresentationStyle(
    pf::ui::PresentationController& controller, const pf::ui::TraitCollection&) {
    pf::ui::ViewController* first = firstScreenOf(controller.presentedViewController());
    if (first && first->navigationItem().leftBarButtonItems().empty()) {
        std::weak_ptr<pf::ui::ViewController> weak = shared_from_this();
        first->navigationItem().setLeftBarButtonItem(
            pf::ui::BarButtonItem::withSystemItem(pf::ui::BarButtonItem::SystemItem::Stop, [weak](pf::ui::BarButtonItem&) {
                if (auto screen = std::dynamic_pointer_cast<NAChartsSortViewController>(weak.lock())) screen->dismiss();
            }));
    }
    return Style::FullScreen;
}

void NAChartsSortViewController::prepareForPopoverPresentation(pf::ui::PopoverPresentationController& controller) {
    if (pf::ui::ViewController* first = firstScreenOf(controller.presentedViewController())) {
        first->navigationItem().setLeftBarButtonItem(nullptr);
    }
}

void NAChartsSortViewController::dismiss() {
    dismissViewController(true);
}

}  // namespace app
