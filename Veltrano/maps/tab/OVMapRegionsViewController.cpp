/*
 * Fills a one-section table from state handed in beforehand: the region names, the lock flag and
 * the current layer. The setters only store these values, so a row shows whatever they held when
 * the table asked for its cell. Each cell takes its text from the name list and its picture from
 * the accessory rule, which weighs the lock flag against the layer's area. A tap travels out as a
 * bare row index through a weakly held delegate. For a full-screen presentation the list wraps
 * itself in a navigation controller.
 */
#include "Veltrano/maps/tab/OVMapRegionsViewController.h"

#include "Veltrano/maps/screen/OVMapRegionsViewControllerDelegate.h"
#include "Veltrano/maps/tab/MapTabImages.h"
#include "Veltrano/maps/tab/MapTabTexts.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "VeltranoBaseFramework/maps/menu/MapArea.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Device.h"

namespace app {

using pf::ui::IndexPath;
using pf::ui::TableView;

OVMapRegionsViewController::OVMapRegionsViewController() : TableViewController(TableView::Style::Plain) {}

void OVMapRegionsViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    setTitle(MapTabTexts::localized("Regions"));
    TableView& table = tableView();
    auto background = std::make_shared<pf::ui::View>();
    background->setBackgroundColor(Colors::background());
    table.setBackgroundView(background);
    view().setBackgroundColor(Colors::background());
    table.setSeparatorColor(Colors::tableSeparator());
}

unsigned OVMapRegionsViewController::supportedInterfaceOrientations() const {
    return pf::ui::Device::currentDevice().userInterfaceIdiom() == pf::ui::Device::UserInterfaceIdiom::Pad
               ? pf::ui::InterfaceOrientationMaskAll
               : pf::ui::InterfaceOrientationMaskPortrait;
}

int OVMapRegionsViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(regions_.size()); }

// Unlocked, only the position counts; locked, only the name does. With the regions "Europe" and
// "Germany" and a layer whose area is "Germany", a locked map gives row 0 nothing and row 1 the
// lock, while an unlocked one gives row 0 the tick and row 1 nothing.
std::optional<std::string> OVMapRegionsViewController::accessoryImageName(int row) const {
    if (!regionLocked_) {
        if (row == 0) return MapTabImages::kTick;
        return std::nullopt;
    }
    if (row < 0 || static_cast<std::size_t>(row) >= regions_.size() || !currentParameterDesc_) return std::nullopt;
    // Both the area and its name may be absent, so each is tested before it is dereferenced. The
    // comparison is exact, and names that occur twice would both carry the lock.
    const auto& area = currentParameterDesc_->mapArea();
    if (!area || !area->name() || *area->name() != regions_[static_cast<std::size_t>(row)]) return std::nullopt;
    return MapTabImages::kLockOn;
}

std::shared_ptr<pf::ui::TableViewCell> OVMapRegionsViewController::cellForRowAtIndexPath(TableView& table,
                                                                                       const IndexPath& indexPath) {
    // A recycled cell keeps its colours, font and selection view, so these are set only on
    // creation. Text and accessory depend on the row and must be set on every pass.
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = std::make_shared<pf::ui::TableViewCell>(pf::ui::TableViewCell::Style::Default, kCellIdentifier);
        cell->setBackgroundColor(Colors::background());
        cell->textLabel().setTextColor(pf::Color::whiteColor());
        cell->textLabel().setBackgroundColor(pf::Color::clearColor());
        cell->textLabel().setFont(pf::Font::systemFontOfSize(kFontSize));
        auto selected = std::make_shared<pf::ui::View>();
        selected->setBackgroundColor(Colors::select());
        cell->setSelectedBackgroundView(selected);
    }
    const bool inList = indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < regions_.size();
    cell->textLabel().setText(inList ? regions_[static_cast<std::size_t>(indexPath.row)] : std::string());
    const auto image = accessoryImageName(indexPath.row);
    // Passing null clears the accessory; without that a recycled cell would carry another row's
    // tick or lock.
    cell->setAccessoryView(image ? std::make_shared<pf::ui::ImageView>(MapTabImages::named(*image)) : nullptr);
    return cell;
}

std::optional<std::string> OVMapRegionsViewController::titleForHeaderInSection(TableView&, int) {
    return MapTabTexts::localized("Available Regions");
}

std::shared_ptr<pf::ui::View> OVMapRegionsViewController::viewForHeaderInSection(TableView& table, int) {
    return OVTableSectionView::tableSectionViewWithTitle(MapTabTexts::localized("Available Regions"), table);
}

std::optional<double> OVMapRegionsViewController::heightForHeaderInSection(TableView&, int) {
    return OVTableSectionView::height();
}

// The index is the position in the region list as it was set. If the delegate is gone, the tap has
// no further effect.
void OVMapRegionsViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    // The delegate decides what happens to the list, dismissal included.
    if (auto told = delegate()) told->didSelectRowAtIndex(*this, indexPath.row);
}

std::optional<OVMapRegionsViewController::Style> OVMapRegionsViewController::adaptivePresentationStyle(
    pf::ui::PresentationController&, const pf::ui::TraitCollection&) {
    return Style::FullScreen;
}

std::shared_ptr<pf::ui::ViewController> OVMapRegionsViewController::viewControllerForAdaptivePresentationStyle(
    pf::ui::PresentationController&, Style style) {
    if (style != Style::FullScreen) return nullptr;
    auto self = shared_from_this();
    auto navigation = std::make_shared<pf::ui::NavigationController>(self);
    // The list's own navigation item holds the button and its handler, so a strong capture here
    // would keep the list alive through itself.
    std::weak_ptr<pf::ui::ViewController> weak = self;
    navigationItem().setLeftBarButtonItem(
        pf::ui::BarButtonItem::withSystemItem(pf::ui::BarButtonItem::SystemItem::Stop, [weak](pf::ui::BarButtonItem&) {
            if (auto list = weak.lock()) list->dismissViewController(true);
        }));
    return navigation;
}

}  // namespace app
