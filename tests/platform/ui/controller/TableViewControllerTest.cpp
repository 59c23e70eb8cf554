/*
 * Drives a table of twelve rows inside a navigation controller: selecting a row pushes a screen
 * titled after it, and going back clears the selection. HourList supplies the cells and handles
 * the selection, while the Driver selects rows and reports the visible controller.
 */
#include "platform/ui/controller/TableViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/foundation/Exception.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/testing/Driver.h"
#include "tests/platform/ui/controller/ControllerJournal.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::ui::IndexPath;
using pf::ui::TableView;

// Twelve hours; selecting one opens its screen.
class HourList : public pf::ui::TableViewController {
public:
    int numberOfRowsInSection(TableView&, int) override { return 12; }
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) override {
        // A reused cell may still show another row's hour, so the text is set whether the cell is
        // new or not. New cells carry the same identifier, or they could not be found again.
        auto cell = table.dequeueReusableCellWithIdentifier("hour");
        if (!cell) cell = std::make_shared<pf::ui::TableViewCell>(pf::ui::TableViewCell::Style::Default, "hour");
        cell->textLabel().setText(std::to_string(indexPath.row) + ":00");
        return cell;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) override {
        auto hour = std::make_shared<pf::ui::ViewController>();
        hour->setTitle("Hour " + std::to_string(indexPath.row));
        navigationController()->pushViewController(hour, true);
    }
};

TEST(TableViewControllerTest, ARowTheDriverSelectsOpensItsScreenAndTheSelectionClearsOnTheWayBack) {
    testsupport::TestEnvironment env;
    auto list = std::make_shared<HourList>();
    auto navigation = std::make_shared<pf::ui::NavigationController>(list);
    auto window = controllertest::showInWindow(navigation);
    EXPECT_EQ(list->tableView().dataSource(), list.get());
    EXPECT_EQ(list->view().frame(), (pf::Rect{0, 64, 375, 603}));

    pf::ui::testing::Driver driver(*window);
    // Row 11 is the last of the twelve. Its selection stays while the pushed screen is on top and
    // is cleared by the way back. Row 12 is one past the end and raises.
    driver.selectRow(IndexPath::forRow(11, 0));
    ASSERT_NE(driver.visibleController(), list.get());
    EXPECT_EQ(driver.visibleController()->title(), "Hour 11");
    EXPECT_EQ(list->tableView().indexPathForSelectedRow(), IndexPath::forRow(11, 0));
    driver.goBack();
    EXPECT_EQ(driver.visibleController(), list.get());
    EXPECT_EQ(list->tableView().indexPathForSelectedRow(), std::nullopt);
    EXPECT_THROW(driver.selectRow(IndexPath::forRow(12, 0)), pf::Exception);
}

}  // namespace
