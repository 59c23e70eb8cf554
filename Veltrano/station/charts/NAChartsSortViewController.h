#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/ui/controller/TableViewController.h"
#include "platform/ui/presentation/PopoverPresentationControllerDelegate.h"

namespace app {

// The station chart kinds as a table that can only be reordered. Every move counts; the order is
// stored under "NAchartSorting", and "NAChartWasSorted" posted once, when the screen goes after at
// least one move. It lists each known kind of the stored order once, kinds the device lacks too.
class NAChartsSortViewController : public pf::ui::TableViewController, public pf::ui::PopoverPresentationControllerDelegate {
public:
    static constexpr double kWidth = 320;
    static constexpr double kHeight = 510;
    static constexpr double kMinimumRowHeight = 50;

    struct Config {
        std::string title;
        std::string icon;
    };

    NAChartsSortViewController();

    const std::vector<std::string>& chartOrderArray() const { return chartOrderArray_; }
    const std::map<std::string, Config>& chartConfigDict() const { return chartConfigDict_; }
    bool wasChanged() const { return wasChanged_; }

    void setRowHeight();
    void dismiss();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;

    int numberOfRowsInSection(pf::ui::TableView& table, int section) override;
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                 const pf::ui::IndexPath& indexPath) override;
    std::optional<bool> canMoveRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;
    void moveRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& from, const pf::ui::IndexPath& to) override;
    std::optional<pf::ui::TableViewCell::EditingStyle> editingStyleForRowAtIndexPath(pf::ui::TableView& table,
                                                                                   const pf::ui::IndexPath& indexPath) override;
    std::optional<bool> shouldIndentWhileEditingRowAtIndexPath(pf::ui::TableView& table,
                                                               const pf::ui::IndexPath& indexPath) override;

    std::optional<Style> adaptivePresentationStyle(pf::ui::PresentationController& controller,
                                                   const pf::ui::TraitCollection& traits) override;
    void prepareForPopoverPresentation(pf::ui::PopoverPresentationController& controller) override;

private:
    void doInit();
    void becomePresentationDelegate();
    static pf::ui::ViewController* firstScreenOf(pf::ui::ViewController& presented);

    std::vector<std::string> chartOrderArray_;
    std::map<std::string, Config> chartConfigDict_;
    bool wasChanged_ = false;
    // What the stored order held beyond the listed kinds; written back after them.
    std::vector<std::string> leftOut_;
};

}  // namespace app
