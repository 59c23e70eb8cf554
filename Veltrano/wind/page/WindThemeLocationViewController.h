#pragma once

#include <memory>
#include <string>

#include "Veltrano/forecast/page/WeatherViewController.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "platform/foundation/NotificationToken.h"
#include "platform/graphics/MemoryCache.h"
#include "platform/ui/controller/NavigationControllerDelegate.h"

namespace pf::ui {
class Button;
class View;
}  // namespace pf::ui
namespace vbase {
class WSHour;
}

namespace app {

class HorizontalBarCollectionViewController;

// The weather page of one place in the wind look. It keeps the standard page's loading, refresh
// policy, timers and notices, and shows instead: the newest observation with colour bars and a
// map picture, the hourly bar strip, and one row per forecast day with the day's top wind hour.
// A day row opens the wind day screen; the info button opens the wind settings as help.
class WindThemeLocationViewController : public WeatherViewController, public pf::ui::NavigationControllerDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = keys::kThemeWind;
    static constexpr const char* kDaySegue = "windtheme_showday";
    static constexpr const char* kHelpSegue = "windtheme_showhelp";
    static constexpr const char* kHelpNavigationIdentifier = "windThemeHelpNavigation";
    static constexpr const char* kBarCellIdentifier = "barCell";
    enum WindSection { WindObsSection = 0, WindBarSection = 1, WindDaySection = 2, kWindSections = 3 };

    WindThemeLocationViewController();
    ~WindThemeLocationViewController() override;

    void setLocation(std::shared_ptr<vbase::LocationResult> location) override;
    void loadData() override;
    // The day's strongest-wind step, from the cache or computed again; none without one.
    std::shared_ptr<vbase::WSHour> topHourForIndex(int dayIndex);
    void windSettingsDidChange();
    void dismissHelp();

    const std::shared_ptr<pf::ui::View>& header() const { return header_; }
    void setHeader(std::shared_ptr<pf::ui::View> header) { header_ = std::move(header); }
    const std::shared_ptr<HorizontalBarCollectionViewController>& barController() const { return barController_; }
    pf::ui::Button& infoButton() const { return *infoButton_; }
    // Top hours by day index; the system may empty it at any time.
    pf::MemoryCache<std::shared_ptr<vbase::WSHour>>& topHourCache() const { return *topHourCache_; }

    void viewDidLoad() override;
    void prepareForSegue(pf::ui::StoryboardSegue& segue, const void* sender) override;
    bool shouldPerformSegue(const std::string& identifier, const void* sender) override;

    std::optional<int> numberOfSectionsInTableView(pf::ui::TableView& table) override;
    int numberOfRowsInSection(pf::ui::TableView& table, int section) override;
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                 const pf::ui::IndexPath& indexPath) override;
    void willDisplayCell(pf::ui::TableView& table, pf::ui::TableViewCell& cell, const pf::ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(pf::ui::TableView& table, int section) override;
    std::shared_ptr<pf::ui::View> viewForHeaderInSection(pf::ui::TableView& table, int section) override;
    void didSelectRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;

private:
    int windRows(int section) const;
    void fillBarCell(pf::ui::TableViewCell& cell);
    void fillDayCell(pf::ui::TableViewCell& cell, int row);
    void unitsDidChange();
    void openHelp(pf::ui::StoryboardSegue& segue);

    std::shared_ptr<pf::ui::View> header_;
    std::unique_ptr<pf::MemoryCache<std::shared_ptr<vbase::WSHour>>> topHourCache_;
    std::shared_ptr<HorizontalBarCollectionViewController> barController_;
    std::shared_ptr<pf::ui::Button> infoButton_;
    std::vector<pf::NotificationToken> windObservers_;
};

}  // namespace app
