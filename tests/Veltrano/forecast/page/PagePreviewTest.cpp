/*
 * Presses firmly on rows of the forecast page and checks which screen is previewed, what it is
 * given and what committing does. The page sits in a phone window whose driver sends the press,
 * and inRow turns a row into the point to press. Downloads and layout settle before a press, so
 * that the rows are in place. The last test follows the page's registration as it is covered,
 * shown again and built without firm presses.
 */
#include <gtest/gtest.h>

#include "Veltrano/forecast/day/WeatherDayViewController.h"
#include "Veltrano/forecast/page/WeatherViewController.h"
#include "platform/ui/controller/PreviewingContext.h"
#include "platform/ui/table/TableView.h"
#include "tests/Veltrano/forecast/page/PageWorld.h"

namespace {

using app::WeatherViewController;
using pagetest::kHour;
using pagetest::PageWorld;
using pagetest::Phone;

class PagePreviewTest : public ::testing::Test {
protected:
    // Pages register when shown, so the capability has to be on before a test puts one in a
    // window.
    void SetUp() override { pf::ui::Device::currentDevice().setFirmPressCapable(true); }
    void TearDown() override { pf::ui::Device::currentDevice().setFirmPressCapable(false); }

    // A point inside the row, in window coordinates.
    static pf::Point inRow(WeatherViewController& page, const pf::ui::IndexPath& row) {
        // The rectangle lies in the table's scrolling content; the conversion below also accounts
        // for how far the table is scrolled.
        const pf::Rect rect = page.tableView().rectForRowAtIndexPath(row);
        return page.tableView().convertPointToView({rect.x + 60, rect.y + rect.height / 2}, nullptr);
    }

    PageWorld world_;
    std::shared_ptr<vbase::LocationResult> berlin_ = PageWorld::berlin();
};

TEST_F(PagePreviewTest, AFirmPressOnADayRowPreviewsThatDayAndCommitsTheSameScreen) {
    world_.setWarnings({{PageWorld::berlinDay(0) + 14 * kHour, PageWorld::berlinDay(0) + 20 * kHour, 2}});
    ASSERT_TRUE(world_.download(berlin_));
    auto page = world_.page(berlin_);
    Phone phone(page);
    PageWorld::settle();
    phone.settle();
    const pf::ui::IndexPath third{WeatherViewController::DaySection, 2};
    // A row outside the visible part would give a point off the screen.
    page->tableView().scrollToRowAtIndexPath(third, pf::ui::TableView::ScrollPosition::Middle, false);
    phone.settle();
    auto day = std::dynamic_pointer_cast<app::WeatherDayViewController>(phone.driver().firmPress(inRow(*page, third)));
    ASSERT_TRUE(day);
    EXPECT_EQ(day->selectedDay(), 2);
    EXPECT_EQ(day->location(), berlin_);
    // The only warning is for today, yet the preview of day 2 carries it: the list is not cut down
    // to the selected day.
    EXPECT_EQ(day->alerts().size(), 1u);
    EXPECT_EQ(day->ws(), page->ws());
    ASSERT_TRUE(page->previewingContext());
    EXPECT_EQ(page->previewingContext()->sourceRect(), page->tableView().cellForRowAtIndexPath(third)->frame());
    EXPECT_EQ(day->preferredContentSize(), pf::Size{});

    phone.driver().commitPreview();
    phone.settle();
    // Compares addresses, so the previewed object itself has to be pushed, not a second screen for
    // the same day.
    EXPECT_EQ(phone.navigation().topViewController(), day.get());
}

TEST_F(PagePreviewTest, OtherRowsPreviewNothing) {
    ASSERT_TRUE(world_.download(berlin_));
    auto page = world_.page(berlin_);
    Phone phone(page);
    PageWorld::settle();
    phone.settle();
    for (const int section : {WeatherViewController::ObsSection, WeatherViewController::OverviewSection}) {
        // An empty section has no row to aim at.
        if (page->tableView().numberOfRowsInSection(section) == 0) continue;
        EXPECT_FALSE(phone.driver().firmPress(inRow(*page, {section, 0}))) << section;
    }
    // Below the last row.
    EXPECT_FALSE(phone.driver().firmPress({10, 2000}));
}

TEST_F(PagePreviewTest, ThePageRegistersForEachShowingOnlyWhereFirmPressesExist) {
    auto page = world_.page(berlin_);
    Phone phone(page);
    ASSERT_EQ(page->previewingContexts().size(), 1u);
    phone.navigation().pushViewController(std::make_shared<pf::ui::ViewController>(), false);
    phone.settle();
    EXPECT_TRUE(page->previewingContexts().empty());
    EXPECT_FALSE(page->previewingContext());
    phone.navigation().popViewController(false);
    phone.settle();
    // One again, not two: registrations do not add up over repeated showings.
    EXPECT_EQ(page->previewingContexts().size(), 1u);

    pf::ui::Device::currentDevice().setFirmPressCapable(false);
    auto plain = world_.page(berlin_);
    Phone other(plain);
    EXPECT_TRUE(plain->previewingContexts().empty());
}

}  // namespace
