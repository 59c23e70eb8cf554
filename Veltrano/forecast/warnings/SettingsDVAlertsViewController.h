#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/controller/TableViewController.h"

namespace pf::ui {
class Switch;
}
namespace vbase {
class OVWarnInfoDescriptor;
}

namespace app {

// The warning settings: a master switch ("alertsDisabled") in the header, and below it every
// level of every warning type the warning service knows, grouped by type, each ticked or not;
// the tick button ticks or unticks all. The choices are kept in "AlertConfig.plist" in the
// documents folder, written whole and atomically after each change, which the warning service
// reads to drop the warnings the user turned off. A file that holds no list of choices is kept
// aside when the screen reads it, before a tap writes a fresh list.
class SettingsDVAlertsViewController : public pf::ui::TableViewController {
public:
    using Descriptors = std::vector<std::shared_ptr<vbase::OVWarnInfoDescriptor>>;

    static constexpr const char* kClassName = "SettingsDVAlertsViewController";
    static constexpr const char* kNibName = "SettingsDVAlerts";
    static constexpr const char* kCellIdentifier = "DescriptorCell";
    static constexpr const char* kFileName = "AlertConfig.plist";
    static constexpr double kOverlayDuration = 0.3;

    SettingsDVAlertsViewController();
    ~SettingsDVAlertsViewController() override;

    // The interface file's header with its label and switch.
    std::shared_ptr<pf::ui::View> headerView;

    void loadDescriptorConfig();
    // The held descriptions; while none are held it asks the warning service's text source again.
    const Descriptors& descriptors();
    const pf::Array& descriptorConfig() const { return descriptorConfig_; }
    const std::vector<std::int64_t>& sectionIds() const { return sectionIds_; }
    const std::vector<std::string>& sectionTitles() const { return sectionTitles_; }
    // The documents folder, or none.
    static std::optional<std::filesystem::path> getRootDirectory();

    void tickPressed();
    void switchValueChanged(pf::ui::Switch& control);
    void toggleOverlayAnimated(bool animated);
    const std::shared_ptr<pf::ui::View>& darkOverlay() const { return darkOverlay_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // Places the overlay below the header over the rows, in front; the table calls it at each layout.
    void viewWillLayoutSubviews() override;

    std::optional<int> numberOfSectionsInTableView(pf::ui::TableView& table) override;
    int numberOfRowsInSection(pf::ui::TableView& table, int section) override;
    std::optional<std::string> titleForHeaderInSection(pf::ui::TableView& table, int section) override;
    std::shared_ptr<pf::ui::View> viewForHeaderInSection(pf::ui::TableView& table, int section) override;
    std::optional<double> heightForHeaderInSection(pf::ui::TableView& table, int section) override;
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                 const pf::ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;

private:
    Descriptors rowsOf(std::int64_t type);
    // The position in descriptorConfig of the row's entry; none without one.
    std::optional<std::size_t> entryIndexFor(const pf::ui::IndexPath& indexPath);
    void showTick(pf::ui::TableViewCell& cell, bool ticked) const;
    void save() const;

    Descriptors descriptors_;
    pf::Array descriptorConfig_;
    std::vector<std::int64_t> sectionIds_;
    std::vector<std::string> sectionTitles_;
    std::shared_ptr<pf::ui::View> darkOverlay_;
};

}  // namespace app
