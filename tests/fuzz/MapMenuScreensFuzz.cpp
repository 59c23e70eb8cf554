// Feeds arbitrary bytes to the map menu reader and shows the menu in the maps tab's layer menu:
// every row's cell and height with the panel closed and open, every header, and the selection of
// every row from outside. Whatever the menu holds, rows are counted from it and nothing outside
// it is touched.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Veltrano/maps/screen/MapScreens.h"
#include "Veltrano/maps/tab/MapLayerTableViewController.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuFeedParser.h"
#include "VeltranoBaseFramework/maps/menu/MapParserDelegate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"

namespace {

class Consumer : public vbase::MapParserDelegate {
public:
    pf::Array menu;
    void didFinishDownloadWithResult(const pf::Object& /*parser*/, const pf::Array& result) override { menu = result; }
};

std::shared_ptr<app::MapLayerTableViewController> makeMenu() {
    static const bool registered = [] {
        app::MapScreens::registerInterface();
        return true;
    }();
    (void)registered;
    auto menu = pf::ui::Storyboard::named(app::MapScreens::kStoryboard)
                    ->instantiate<app::MapLayerTableViewController>(app::MapLayerTableViewController::kStoryboardIdentifier);
    menu->loadViewIfNeeded();
    menu->tableView().setFrame({0, 0, 320, 480});
    return menu;
}

void walk(app::MapLayerTableViewController& menu) {
    pf::ui::TableView& table = menu.tableView();
    const int sections = menu.numberOfSectionsInTableView(table).value_or(1);
    for (int section = 0; section <= sections; ++section) {
        (void)menu.viewForHeaderInSection(table, section);
        const int rows = section < sections ? menu.numberOfRowsInSection(table, section) : 0;
        if (rows < 0) __builtin_trap();
        // One row past the end as well: it has no item and no action.
        for (int row = 0; row <= rows && row < 64; ++row) {
            const pf::ui::IndexPath path{section, row};
            const double height = menu.heightForRowAtIndexPath(table, path).value_or(0);
            if (!(height >= app::MapLayerTableViewController::kRowHeight)) __builtin_trap();
            if (row == rows) {
                if (menu.itemAt(path) || menu.exists(path)) __builtin_trap();
                continue;
            }
            (void)menu.cellForRowAtIndexPath(table, path);
            if (section > 0) menu.selectRow(row, section - 1);
            if (section > 0 && menu.currentSelection() != path) __builtin_trap();
        }
    }
    table.layoutIfNeeded();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parser = std::make_shared<vbase::MapMenuFeedParser>();
    auto consumer = std::make_shared<Consumer>();
    parser->setDelegate(consumer);
    parser->parseData(pf::Data(data, data + size));
    pf::RunLoop::main().runUntilIdle();

    auto menu = makeMenu();
    menu->setMenuContent(consumer->menu);
    walk(*menu);
    menu->setIsOpen(true);
    walk(*menu);
    pf::RunLoop::main().runUntilIdle();
    return 0;
}
