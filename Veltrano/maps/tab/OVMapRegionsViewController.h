#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/controller/TableViewController.h"
#include "platform/ui/presentation/PopoverPresentationControllerDelegate.h"

namespace vbase {
class MapParameterDescriptor;
}

namespace app {

class OVMapRegionsViewControllerDelegate;

// The region list the map screen presents as a popover: the region names of the current layer
// under one "Available Regions" header. A locked map marks the row named like the layer's area
// with a lock, an unlocked one ticks the first row (the automatic choice). The chosen row goes to
// the delegate; the delegate dismisses the list. On a compact screen the list shows full screen
// with a stop button.
class OVMapRegionsViewController : public pf::ui::TableViewController,
                                   public pf::ui::PopoverPresentationControllerDelegate {
public:
    static constexpr const char* kCellIdentifier = "regionCell";
    static constexpr double kFontSize = 18;

    OVMapRegionsViewController();

    std::shared_ptr<OVMapRegionsViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<OVMapRegionsViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::vector<std::string>& regions() const { return regions_; }
    void setRegions(std::vector<std::string> regions) { regions_ = std::move(regions); }
    bool regionLocked() const { return regionLocked_; }
    void setRegionLocked(bool locked) { regionLocked_ = locked; }
    const std::shared_ptr<vbase::MapParameterDescriptor>& currentParameterDesc() const { return currentParameterDesc_; }
    void setCurrentParameterDesc(std::shared_ptr<vbase::MapParameterDescriptor> layer) {
        currentParameterDesc_ = std::move(layer);
    }

    void viewDidLoad() override;
    unsigned supportedInterfaceOrientations() const override;

    std::optional<int> numberOfSectionsInTableView(pf::ui::TableView& tableView) override { (void)tableView; return 1; }
    int numberOfRowsInSection(pf::ui::TableView& tableView, int section) override;
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& tableView,
                                                                 const pf::ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(pf::ui::TableView& tableView, int section) override;
    std::shared_ptr<pf::ui::View> viewForHeaderInSection(pf::ui::TableView& tableView, int section) override;
    std::optional<double> heightForHeaderInSection(pf::ui::TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(pf::ui::TableView& tableView, const pf::ui::IndexPath& indexPath) override;

    std::optional<Style> adaptivePresentationStyle(pf::ui::PresentationController& controller,
                                                   const pf::ui::TraitCollection& traits) override;
    std::shared_ptr<pf::ui::ViewController> viewControllerForAdaptivePresentationStyle(
        pf::ui::PresentationController& controller, Style style) override;
    void prepareForPopoverPresentation(pf::ui::PopoverPresentationController& controller) override { (void)controller; }

    // The accessory picture of a row: "tpl_lock-on", "ic-tick" or none.
    std::optional<std::string> accessoryImageName(int row) const;

private:
    std::weak_ptr<OVMapRegionsViewControllerDelegate> delegate_;
    std::vector<std::string> regions_;
    bool regionLocked_ = false;
    std::shared_ptr<vbase::MapParameterDescriptor> currentParameterDesc_;
};

}  // namespace app
