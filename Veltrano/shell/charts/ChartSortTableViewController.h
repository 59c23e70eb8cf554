#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/controller/TableViewController.h"
#include "platform/ui/presentation/PopoverPresentationControllerDelegate.h"

namespace app {

// What both chart-order screens share: a plain table, always editing, whose rows (a
// `SettingsCell` each: title and icon) can only be moved; every move counts. Rows share the
// table's height down to a least height. Presented full screen, the first screen of the
// navigation controller shown gets a stop button that closes it; in a popover it has none.
// Subclasses read and store the order and fill `chartConfigDict_`.
class ChartSortTableViewController : public pf::ui::TableViewController, public pf::ui::PopoverPresentationControllerDelegate {
public:
    struct Config {
        std::string title;
        std::string icon;
    };

    explicit ChartSortTableViewController(double minimumRowHeight);

    const std::vector<std::string>& chartOrderArray() const { return chartOrderArray_; }
    const std::map<std::string, Config>& chartConfigDict() const { return chartConfigDict_; }
    bool wasChanged() const { return wasChanged_; }

    void setRowHeight();
    void dismiss();

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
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

protected:
    // The table's colours and the editing mode, as both screens show them.
    void setUpTable();
    // Becomes the delegate of the presentation of the navigation controller showing it, if any.
    void becomePresentationDelegate();
    // The row icon of that name.
    virtual std::shared_ptr<const pf::Image> iconNamed(const std::string& name) const = 0;

    std::vector<std::string> chartOrderArray_;
    std::map<std::string, Config> chartConfigDict_;
    bool wasChanged_ = false;

private:
    static pf::ui::ViewController* firstScreenOf(pf::ui::ViewController& presented);

    double minimumRowHeight_;
};

}  // namespace app
