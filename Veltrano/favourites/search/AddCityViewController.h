#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/location/Location.h"
#include "platform/ui/controller/TableViewController.h"
#include "platform/ui/controls/SearchBar.h"

namespace pf {
class Timer;
}
namespace vbase {
class GeoService;
class LocationResult;
}  // namespace vbase

namespace app {

// Finds a place by name, or around the device's position when one is handed over before the
// view loads, lists cities and points of interest, and adds the tapped row to the favourites.
// A row's accessory opens the place's details. The search field also takes a few hidden
// commands. Shown in portrait, inside a navigation controller presented modally.
class AddCityViewController : public pf::ui::TableViewController, public pf::ui::SearchBarDelegate {
public:
    using Section = std::vector<std::shared_ptr<vbase::LocationResult>>;

    static constexpr int kNotFoundLabelTag = 1313;
    static constexpr const char* kCellIdentifier = "Cell";
    static constexpr double kRowHeight = 44;
    static constexpr double kSearchDelay = 0.5;
    static constexpr std::size_t kMinimumLength = 2;

    explicit AddCityViewController(pf::ui::TableView::Style style = pf::ui::TableView::Style::Plain);
    ~AddCityViewController() override;

    const std::optional<pf::Location>& currentLocation() const { return currentLocation_; }
    void setCurrentLocation(std::optional<pf::Location> location) { currentLocation_ = std::move(location); }

    vbase::GeoService& geoService() const { return *geoService_; }
    pf::ui::SearchBar* searchBar() const { return searchBar_.get(); }
    const std::vector<Section>& searchResults() const { return searchResults_; }
    const std::vector<std::string>& titles() const { return titles_; }

    void search(const std::string& text);
    // Shows the service's result dictionary: its cities, then its points of interest.
    void processSearchResult(const pf::Dictionary& result);
    void dismiss();
    void showPushToken();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;

    void textDidChange(pf::ui::SearchBar& bar, const std::string& text) override;
    void searchButtonClicked(pf::ui::SearchBar& bar) override;

    std::optional<int> numberOfSectionsInTableView(pf::ui::TableView& table) override;
    int numberOfRowsInSection(pf::ui::TableView& table, int section) override;
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                 const pf::ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(pf::ui::TableView& table, int section) override;
    std::shared_ptr<pf::ui::View> viewForHeaderInSection(pf::ui::TableView& table, int section) override;
    void didSelectRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;
    void accessoryButtonTappedForRowWithIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;

private:
    void searchNear(const pf::Location& fix);
    // A request's number: only the newest request's answer reaches the table.
    std::uint64_t beginRequest();
    bool endRequest(std::uint64_t request);
    void showSearchError(const pf::Error& error);
    void showNotFoundLabel();
    void removeNotFoundLabel();
    void runCommand(int command);
    void showBetaAlert(const std::string& onOrOff);
    void sharePushToken(const std::string& token);
    std::shared_ptr<vbase::LocationResult> recordAt(const pf::ui::IndexPath& indexPath) const;
    std::shared_ptr<AddCityViewController> self();

    std::optional<pf::Location> currentLocation_;
    std::shared_ptr<vbase::GeoService> geoService_;
    std::shared_ptr<pf::ui::SearchBar> searchBar_;
    std::vector<Section> searchResults_;
    std::vector<std::string> titles_;
    std::shared_ptr<pf::Timer> delayedSearch_;
    std::uint64_t requests_ = 0;
    bool focusOnAppear_ = false;
};

}  // namespace app
