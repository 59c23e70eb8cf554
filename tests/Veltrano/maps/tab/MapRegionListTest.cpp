/*
 * Tests the list of map regions that a user picks from. The parameterised test gives the
 * controller its names, the lock flag and a layer with a named area, then compares the mark of
 * each row with the expected one. The later tests present the list and choose rows to see what
 * reaches the delegate, and ask it directly how it adapts from a popover to a full screen.
 */
#include <gtest/gtest.h>

#include "Veltrano/maps/screen/OVMapRegionsViewControllerDelegate.h"
#include "Veltrano/maps/tab/MapTabImages.h"
#include "Veltrano/maps/tab/MapTabTexts.h"
#include "Veltrano/maps/tab/OVMapRegionsViewController.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "VeltranoBaseFramework/maps/menu/MapArea.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/presentation/PresentationController.h"
#include "platform/ui/table/TableView.h"
#include "tests/Veltrano/maps/screen/MapScreenWorld.h"

namespace {

using app::OVMapRegionsViewController;

// Writes down each call in two parallel lists, so a test can check which list reported and which
// row was chosen. It dismisses nothing, which lets a test see whether the list closes by itself.
class Recorder : public app::OVMapRegionsViewControllerDelegate {
public:
    void didSelectRowAtIndex(pf::ui::ViewController& list, std::int64_t index) override {
        lists.push_back(&list);
        rows.push_back(index);
    }
    // Plain pointers kept for comparing identity; they do not keep a list alive.
    std::vector<pf::ui::ViewController*> lists;
    std::vector<std::int64_t> rows;
};

// The area's name is the one thing set, as it is what a locked list compares with its region
// names.
std::shared_ptr<vbase::MapParameterDescriptor> layerOf(const std::string& area) {
    auto layer = std::make_shared<vbase::MapParameterDescriptor>();
    auto mapArea = std::make_shared<vbase::MapArea>();
    mapArea->setName(area);
    layer->setMapArea(mapArea);
    return layer;
}

// One situation and the marks it must produce. The three entries of `marks` stand for the three
// regions in order, and nullopt means a row without an accessory.
struct MarkCase {
    const char* name;
    bool locked;
    const char* area;
    std::vector<std::optional<std::string>> marks;
};

class MapRegionListTest : public ::testing::TestWithParam<MarkCase> {};

TEST_P(MapRegionListTest, MarksTheLockedRegionOrTicksTheFirstRow) {
    const MarkCase& c = GetParam();
    auto list = std::make_shared<OVMapRegionsViewController>();
    // The names, the lock and the layer are all in place before the view loads, so the first
    // layout already shows the final marks.
    list->setRegions({"Automatic", "Alps", "Germany"});
    list->setRegionLocked(c.locked);
    list->setCurrentParameterDesc(layerOf(c.area));
    list->loadViewIfNeeded();
    auto& table = list->tableView();
    // Cells are asked from the table itself below, so it needs a size and a layout pass for its
    // three rows to exist.
    table.setFrame({0, 0, 320, 200});
    table.layoutIfNeeded();
    for (int row = 0; row < 3; ++row) {
        // The image name and the view in the cell are checked separately: the first says which
        // mark is chosen, the second that the row really carries one.
        EXPECT_EQ(list->accessoryImageName(row), c.marks[static_cast<std::size_t>(row)]) << c.name << " row " << row;
        auto cell = table.cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->accessoryView() != nullptr, c.marks[static_cast<std::size_t>(row)].has_value());
    }
    // A row beyond the list: no text, no mark when locked.
    auto beyond = list->cellForRowAtIndexPath(table, {0, 5});
    EXPECT_EQ(beyond->textLabel().text(), "");
    // Checked for the locked cases alone; what an unlocked list answers for such a row is left
    // open here.
    if (c.locked) {
        EXPECT_FALSE(list->accessoryImageName(5));
    }
}

// With the lock on, "Alps" matches row 1 and gets the lock, while "Europe" matches nothing and
// leaves all rows bare. Unlocked, the same "Alps" layer has no influence and row 0 gets the tick.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapRegionListTest,
    ::testing::Values(MarkCase{"locked on the Alps", true, "Alps", {std::nullopt, "tpl_lock-on", std::nullopt}},
                      MarkCase{"locked, no region of that name", true, "Europe", {std::nullopt, std::nullopt, std::nullopt}},
                      MarkCase{"unlocked: the first row whatever its name", false, "Alps", {"ic-tick", std::nullopt, std::nullopt}}),
    [](const auto& info) {
        // Test names may not contain blanks or punctuation, so "locked on the Alps" becomes
        // "locked_on_the_Alps". The cast is needed because isalnum is undefined for negative char
        // values.
        std::string name = info.param.name;
        for (char& ch : name) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(MapRegionList, TellsTheDelegateAndLeavesTheDismissalToIt) {
    mapstest::MapScreenWorld world;
    auto recorder = std::make_shared<Recorder>();
    auto list = std::make_shared<OVMapRegionsViewController>();
    list->setRegions({"Alps", "Germany"});
    list->setDelegate(recorder);
    auto presenter = std::make_shared<pf::ui::ViewController>();
    mapstest::Device device(presenter);
    list->setModalPresentationStyle(pf::ui::ViewController::ModalPresentationStyle::Popover);
    presenter->presentViewController(list, false);
    device.settle();
    ASSERT_TRUE(presenter->presentedViewController());
    // Chooses the row as a user would, so the call passes through the table to the controller and
    // on to the delegate.
    list->tableView().selectRowFromUser({0, 1});
    // The delegate gets the row alone, without the section: path {0, 1} arrives as 1. An
    // assertion, since the next line reads the first entry.
    ASSERT_EQ(recorder->rows, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(recorder->lists.front(), list.get());
    device.settle();
    // Time was given for a dismissal, and the list is still up: closing it is the delegate's task.
    EXPECT_TRUE(presenter->presentedViewController());
    // Without a delegate a choice goes nowhere.
    list->setDelegate({});
    list->tableView().selectRowFromUser({0, 0});
    // The count is still 1 from the first choice, so the second one reached nobody.
    EXPECT_EQ(recorder->rows.size(), 1u);
}

TEST(MapRegionList, LooksAndAdaptsToAFullScreenWithAStopButton) {
    mapstest::MapScreenWorld world;
    auto list = std::make_shared<OVMapRegionsViewController>();
    list->setRegions({"Alps"});
    list->loadViewIfNeeded();
    EXPECT_EQ(list->title(), app::MapTabTexts::localized("Regions"));
    auto& table = list->tableView();
    EXPECT_EQ(list->heightForHeaderInSection(table, 0), app::OVTableSectionView::height());
    auto header = std::dynamic_pointer_cast<app::OVTableSectionView>(list->viewForHeaderInSection(table, 0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->titleLabel().text(), app::MapTabTexts::localized("Available Regions"));
    auto cell = list->cellForRowAtIndexPath(table, {0, 0});
    EXPECT_EQ(cell->reuseIdentifier(), "regionCell");
    EXPECT_DOUBLE_EQ(cell->textLabel().font().pointSize(), 18);
    EXPECT_EQ(list->supportedInterfaceOrientations(), pf::ui::InterfaceOrientationMaskPortrait);

    // Built by hand so the adaptation can be asked for without presenting anything.
    pf::ui::PresentationController presentation(*list);
    EXPECT_EQ(list->adaptivePresentationStyle(presentation, {}), pf::ui::ViewController::ModalPresentationStyle::FullScreen);
    // As a popover the list needs no wrapper, so null is returned; the full screen gets a
    // navigation controller, whose bar can hold the stop button.
    EXPECT_FALSE(list->viewControllerForAdaptivePresentationStyle(presentation, pf::ui::ViewController::ModalPresentationStyle::Popover));
    auto wrapped = std::dynamic_pointer_cast<pf::ui::NavigationController>(
        list->viewControllerForAdaptivePresentationStyle(presentation, pf::ui::ViewController::ModalPresentationStyle::FullScreen));
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->viewControllers().front(), list);
    // Read after the wrapping above, from the list's own navigation item, which the wrapper's bar
    // displays.
    auto stop = list->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(stop);
}

}  // namespace
