#include "Veltrano/wind/charts/sort/OVChartSortViewController.h"

#include <cmath>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/wind/charts/sort/ChartOrder.h"
#include "Veltrano/wind/charts/sort/SettingsCell.h"
#include "Veltrano/wind/charts/views/ChartImages.h"
#include "Veltrano/wind/graph/ChartTexts.h"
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

OVChartSortViewController::OVChartSortViewController() : TableViewController(pf::ui::TableView::Style::Plain) {}

void OVChartSortViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    doInit();
    tableView().setBackgroundColor(Colors::background());
    tableView().setSeparatorColor(Colors::tableSeparator());
    setTitle(ChartTexts::localized("Sorting"));
    chartOrderArray_ = ChartOrder::read(isWindThemeMode_, pf::UserDefaults::standardUserDefaults());
    setEditing(true);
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

void OVChartSortViewController::becomePresentationDelegate() {
    auto* navigation = navigationController();
    // Pushed onto the chart screen's stack there is no presentation to adapt.
    if (!navigation || (!navigation->presentingViewController() && navigation->modalPresentationStyle() !=
                                                                         pf::ui::ViewController::ModalPresentationStyle::Popover))
        return;
    const auto self = std::dynamic_pointer_cast<OVChartSortViewController>(shared_from_this());
    navigation->presentationController().setDelegate(self);
    if (auto* popover = navigation->popoverPresentationController()) {
        popover->setDelegate(self);
        popover->setBackgroundColor(Colors::background());
    }
}

void OVChartSortViewController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    // A screen loaded before it was wrapped and presented missed the presentation's questions.
    becomePresentationDelegate();
}

void OVChartSortViewController::viewDidAppear(bool animated) {
    TableViewController::viewDidAppear(animated);
    // A table screen's view is its table, which passes on no layout: the height is known here.
    setRowHeight();
}

void OVChartSortViewController::viewDidLayoutSubviews() {
    TableViewController::viewDidLayoutSubviews();
    setRowHeight();
}

void OVChartSortViewController::setRowHeight() {
    // No rows: nothing to share the height between.
    if (chartOrderArray_.empty()) return;
    const double rows = static_cast<double>(chartOrderArray_.size());
    const double height = std::max(static_cast<double>(std::round(static_cast<float>((tableView().bounds().height + 1) / rows))),
                                   kMinimumRowHeight);
    if (height == tableView().rowHeight()) return;
    tableView().setRowHeight(height);
    tableView().reloadData();
}

void OVChartSortViewController::viewWillDisappear(bool animated) {
    TableViewController::viewWillDisappear(animated);
    if (!wasChanged_) return;
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    ChartOrder::store(chartOrderArray_, isWindThemeMode_, defaults);
    defaults.synchronize();
    wasChanged_ = false;
    pf::NotificationCenter::defaultCenter().post(ChartOrder::kWasSortedNotification, this);
}

unsigned OVChartSortViewController::supportedInterfaceOrientations() const {
    return pf::ui::InterfaceOrientationMaskAllButUpsideDown;
}

int OVChartSortViewController::numberOfRowsInSection(pf::ui::TableView&, int) {
    return static_cast<int>(chartOrderArray_.size());
}

std::shared_ptr<pf::ui::TableViewCell> OVChartSortViewController::cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                                        const pf::ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<SettingsCell>(table.dequeueReusableCellWithIdentifier(SettingsCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<SettingsCell>(pf::ui::TableViewCell::Style::Default, SettingsCell::kReuseIdentifier);
    const auto row = static_cast<std::size_t>(indexPath.row);
    const Config* config = nullptr;
    if (row < chartOrderArray_.size()) {
        const auto found = chartConfigDict_.find(chartOrderArray_[row]);
        if (found != chartConfigDict_.end()) config = &found->second;
    }
    // A row this look does not know keeps an empty title and no icon.
    cell->textLabel()->setText(config ? config->title : std::string());
    cell->icon()->setImage(config ? ChartImages::named(config->icon) : nullptr);
    return cell;
}

std::optional<bool> OVChartSortViewController::canMoveRowAtIndexPath(pf::ui::TableView&, const pf::ui::IndexPath&) {
    return true;
}

void OVChartSortViewController::moveRowAtIndexPath(pf::ui::TableView&, const pf::ui::IndexPath& from, const pf::ui::IndexPath& to) {
    const auto size = chartOrderArray_.size();
    if (from.row < 0 || to.row < 0 || static_cast<std::size_t>(from.row) >= size || static_cast<std::size_t>(to.row) >= size) return;
    const std::string moved = chartOrderArray_[static_cast<std::size_t>(from.row)];
    chartOrderArray_.erase(chartOrderArray_.begin() + from.row);
    chartOrderArray_.insert(chartOrderArray_.begin() + to.row, moved);
    wasChanged_ = true;
}

std::optional<pf::ui::TableViewCell::EditingStyle> OVChartSortViewController::editingStyleForRowAtIndexPath(
    pf::ui::TableView&, const pf::ui::IndexPath&) {
    return pf::ui::TableViewCell::EditingStyle::None;
}

std::optional<bool> OVChartSortViewController::shouldIndentWhileEditingRowAtIndexPath(pf::ui::TableView&,
                                                                                      const pf::ui::IndexPath&) {
    return false;
}

pf::ui::ViewController* OVChartSortViewController::firstScreenOf(pf::ui::ViewController& presented) {
    if (auto* navigation = dynamic_cast<pf::ui::NavigationController*>(&presented)) {
        return navigation->viewControllers().empty() ? nullptr : navigation->viewControllers().front().get();
    }
    return &presented;
}

std::optional<pf::ui::AdaptivePresentationControllerDelegate::Style> OVChartSortViewController::adaptivePresentationStyle(
    pf::ui::PresentationController& controller, const pf::ui::TraitCollection&) {
    pf::ui::ViewController* first = firstScreenOf(controller.presentedViewController());
    if (first && first->navigationItem().leftBarButtonItems().empty()) {
        std::weak_ptr<pf::ui::ViewController> weak = shared_from_this();
        first->navigationItem().setLeftBarButtonItem(
            pf::ui::BarButtonItem::withSystemItem(pf::ui::BarButtonItem::SystemItem::Stop, [weak](pf::ui::BarButtonItem&) {
                if (auto screen = std::dynamic_pointer_cast<OVChartSortViewController>(weak.lock())) screen->dismiss();
            }));
    }
    return Style::FullScreen;
}

void OVChartSortViewController::prepareForPopoverPresentation(pf::ui::PopoverPresentationController& controller) {
    if (pf::ui::ViewController* first = firstScreenOf(controller.presentedViewController())) {
        first->navigationItem().setLeftBarButtonItem(nullptr);
    }
}

void OVChartSortViewController::dismiss() {
    dismissViewController(true);
}

}  // namespace app
