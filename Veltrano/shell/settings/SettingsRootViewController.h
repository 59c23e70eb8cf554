#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controller/TableViewController.h"

namespace pf {
class UserDefaults;
}
namespace pf::ui {
class Switch;
}

namespace app {

class DataStore;

// The root of the settings tree: "Program Settings" rows open their screens in the same
// navigation stack, "System" rows carry switches that take effect at once. The weather page hears
// of row-set changes through "SettingsUpdate" and the store's reload flag.
class SettingsRootViewController : public pf::ui::TableViewController {
public:
    static constexpr const char* kStoryboardName = "settings";
    static constexpr const char* kStoryboardIdentifier = "SettingsViewController";
    static constexpr const char* kSettingsUpdateNotification = "SettingsUpdate";
    static constexpr const char* kNotificationCategory = "WeatherUpdate";
    static constexpr double kNotificationDelay = 10;
    // Switch tags.
    enum Tag : int { kLocalWeather = 0, kSensorData = 1, kNotificationCenter = 2, kParallax = 3, kAppAnalytics = 4, kMapPreview = 5 };
    enum class SectionKind { ProgramSettings, System };

    SettingsRootViewController();
    ~SettingsRootViewController() override;

    // The central store it reads and changes; the shared one unless set before the view loads.
    void setStore(std::shared_ptr<DataStore> store) { store_ = std::move(store); }
    const std::vector<SectionKind>& pTableSectionsArray() const { return sections_; }
    // The System items without "Sensor Data" on a device without an altitude sensor.
    static std::vector<std::string> filterSystemSectionsItems(const std::vector<std::string>& items);

    void switchValueChanged(pf::ui::Switch& control);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;

    std::optional<int> numberOfSectionsInTableView(pf::ui::TableView& tableView) override;
    int numberOfRowsInSection(pf::ui::TableView& tableView, int section) override;
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& tableView,
                                                                 const pf::ui::IndexPath& indexPath) override;
    std::shared_ptr<pf::ui::View> viewForHeaderInSection(pf::ui::TableView& tableView, int section) override;
    std::optional<double> heightForHeaderInSection(pf::ui::TableView& tableView, int section) override;
    std::optional<std::optional<pf::ui::IndexPath>> willSelectRowAtIndexPath(pf::ui::TableView& tableView,
                                                                             const pf::ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(pf::ui::TableView& tableView, const pf::ui::IndexPath& indexPath) override;

private:
    DataStore& store();
    std::optional<SectionKind> kindOf(int section) const;
    std::optional<int> sectionOf(SectionKind kind) const;
    std::vector<std::string> systemItems() const;
    void configureSwitchCell(pf::ui::TableViewCell& cell, const std::string& item);
    void updateLastSmartFavorite();
    void openSettingsItem(int row);
    void changeLocalWeather(pf::ui::Switch& control);
    void changeNotificationCenter(bool on);
    void changeAnalytics(bool on);
    void scheduleNotification();
    std::optional<std::string> lastObservationJson();
    void postSettingsUpdate();

    std::shared_ptr<DataStore> store_;
    pf::UserDefaults* defaults_ = nullptr;
    std::vector<SectionKind> sections_;
};

}  // namespace app
