#pragma once

#include <memory>
#include <string>

#include "Veltrano/shell/menu/SideViewModel.h"
#include "platform/ui/controller/TableViewController.h"

namespace pf::ui {
class ImageView;
}

namespace app {

// The side menu: a modal table of functions (share, search, news, settings, help, contact, legal
// pages, imprint), built anew each time it opens so it shows the featured content of the moment.
// Its model answers every table question; a tapped row's screen or block follows the menu's
// dismissal, and a row that yields nothing leaves the menu open.
class SideViewController : public pf::ui::TableViewController {
public:
    static constexpr const char* kNavigationIdentifier = "SideViewNavigation";
    static constexpr const char* kIdentifier = "SideViewController";

    // Registers the navigation scene kNavigationIdentifier (with this screen at its root) in
    // `storyboard`, the news list's placeholder until the news subsystem registers its own, and
    // the imprint page's interface.
    static void registerScenes(const std::string& storyboard, const std::string& imprintAddress);

    explicit SideViewController(SideMenuSource source = SideMenuSource::standard());

    SideViewModel& cm() { return cm_; }
    pf::ui::ImageView* titleImage() const { return titleImage_.lock().get(); }
    void setTitleImage(std::weak_ptr<pf::ui::ImageView> image) { titleImage_ = std::move(image); }
    void dismiss();

    void viewDidLoad() override;
    unsigned supportedInterfaceOrientations() const override;

    std::optional<int> numberOfSectionsInTableView(pf::ui::TableView& tableView) override;
    int numberOfRowsInSection(pf::ui::TableView& tableView, int section) override;
    std::optional<double> heightForRowAtIndexPath(pf::ui::TableView& tableView, const pf::ui::IndexPath& indexPath) override;
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& tableView,
                                                                 const pf::ui::IndexPath& indexPath) override;
    std::shared_ptr<pf::ui::View> viewForHeaderInSection(pf::ui::TableView& tableView, int section) override;
    std::optional<double> heightForHeaderInSection(pf::ui::TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(pf::ui::TableView& tableView, const pf::ui::IndexPath& indexPath) override;

private:
    void addCloseControl();

    SideViewModel cm_;
    std::weak_ptr<pf::ui::ImageView> titleImage_;
};

}  // namespace app
