#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/presentation/PopoverPresentationControllerDelegate.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/table/TableViewDelegate.h"

namespace pf {
class DateFormatter;
}
namespace pf::ui {
class Button;
class Label;
class TableView;
}  // namespace pf::ui
namespace vbase {
class LocationResult;
class OVAlertDescriptor;
}  // namespace vbase

namespace app {

// The warnings of one location for today and the next two days, one row per warning type in the
// order the types first appear, under a header in the colour of the highest level with the
// three weekday names. A row opens the warning detail of its type; the footer button opens the
// sister severe-weather application on the list's location, or its store page.
class AlertListTableController : public pf::ui::ViewController,
                                 public pf::ui::TableViewDataSource,
                                 public pf::ui::TableViewDelegate,
                                 public pf::ui::PopoverPresentationControllerDelegate {
public:
    using Warnings = std::vector<std::shared_ptr<vbase::OVAlertDescriptor>>;
    // The rows: each type with its warnings, in the order the types first appear.
    using CombinedAlerts = std::vector<std::pair<std::int64_t, Warnings>>;

    static constexpr const char* kSisterScheme = "stormbell://";
    static constexpr const char* kSisterLinkFormat = "stormbell://?location=%@";
    static constexpr double kWidth = 320;
    static constexpr double kHeaderHeight = 44;
    static constexpr double kFooterHeight = 64;
    static constexpr double kRowHeight = 100;

    AlertListTableController();
    ~AlertListTableController() override;

    void setLocation(std::shared_ptr<vbase::LocationResult> location);
    const std::shared_ptr<vbase::LocationResult>& location() const { return location_; }
    void setAlerts(const pf::Array& alerts);
    const pf::Array& alerts() const { return alerts_; }
    const CombinedAlerts& combinedAlerts() const { return combinedAlerts_; }
    // The link to the sister application for the list's location; none when it cannot be made.
    std::optional<std::string> sisterLink() const;

    void stormbellButtonAction();
    void dismiss();

    // ---- Outlets ----
    pf::ui::TableView& tableView() const { return *tableView_; }
    pf::ui::View& headerView() const { return *headerView_; }
    pf::ui::Label& headerTitleLabel() const { return *headerTitleLabel_; }
    pf::ui::View& headerDayContainer() const { return *headerDayContainer_; }
    pf::ui::Label& headerLabel(int index) const { return *headerLabels_.at(static_cast<std::size_t>(index)); }
    pf::ui::Button& closeButton() const { return *closeButton_; }
    pf::ui::View* footerView() const { return footerView_.get(); }
    pf::ui::Button* stormbellButton() const { return stormbellButton_.get(); }

    // ---- Screen ----
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    unsigned supportedInterfaceOrientations() const override;

    // ---- Table ----
    int numberOfRowsInSection(pf::ui::TableView& table, int section) override;
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                 const pf::ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;

    // ---- Presentation ----
    std::optional<Style> adaptivePresentationStyle(pf::ui::PresentationController& controller,
                                                   const pf::ui::TraitCollection& traits) override;
    void prepareForPopoverPresentation(pf::ui::PopoverPresentationController& controller) override;

private:
    void becomePresentationDelegate();
    void addStopButton(pf::ui::ViewController& screen);
    void updateHeader(std::int64_t level);
    void updateWeekdays();
    static pf::ui::ViewController* firstScreenOf(pf::ui::ViewController& presented);

    std::shared_ptr<vbase::LocationResult> location_;
    pf::Array alerts_;
    CombinedAlerts combinedAlerts_;
    std::unique_ptr<pf::DateFormatter> df_;

    std::shared_ptr<pf::ui::TableView> tableView_;
    std::shared_ptr<pf::ui::View> headerView_;
    std::shared_ptr<pf::ui::Label> headerTitleLabel_;
    std::shared_ptr<pf::ui::View> headerDayContainer_;
    std::vector<std::shared_ptr<pf::ui::Label>> headerLabels_;
    std::shared_ptr<pf::ui::Button> closeButton_;
    bool closeButtonWired_ = false;
    std::shared_ptr<pf::ui::View> footerView_;
    std::shared_ptr<pf::ui::Button> stormbellButton_;
};

}  // namespace app
