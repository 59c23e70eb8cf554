// Feeds arbitrary bytes to the map menu reader and shows the menu in the maps tab's layer menu:
// every row's cell and height with the panel closed and open, every header, and the selection of
// every row from outside. Whatever the menu holds, rows are counted from it and nothing outside
// it is touched. Then the map picture loader chooses the layers of the same menu for three
// places (Berlin, one at (0, 0), one in the open Pacific), without the network: a place at
// (0, 0) gets none; every chosen layer has an id, lies in one picture group of the menu, bears
// that group's name and covers the place by its country list or by its area's rectangles.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "Veltrano/maps/screen/MapScreens.h"
#include "Veltrano/maps/tab/MapLayerTableViewController.h"
#include "Veltrano/shell/mappictures/WeatherMapTileLoader.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/maps/menu/BoundingRect.h"
#include "VeltranoBaseFramework/maps/menu/MapArea.h"
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuFeedParser.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuUtilities.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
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

// Coordinates a float holds exactly, as the loader reads a place's coordinates in single precision.
std::shared_ptr<vbase::LocationResult> place(std::int64_t uid, double latitude, double longitude,
                                             std::optional<std::int64_t> country) {
    auto made = std::make_shared<vbase::LocationResult>();
    made->setUid(vbase::Number(uid));
    made->setLatitude(vbase::Number(latitude));
    made->setLongitude(vbase::Number(longitude));
    if (country) made->setCountry(vbase::Number(*country));
    return made;
}

// The west and south edges lie inside a rectangle, the east and north edges outside.
bool covers(const vbase::MapParameterDescriptor& layer, double latitude, double longitude) {
    const auto& area = layer.mapArea();
    if (!area || !area->boundingRects()) return false;
    return std::ranges::any_of(*area->boundingRects(), [&](const auto& rect) {
        if (!rect) return false;
        const double west = std::min(rect->longitude1(), rect->longitude2());
        const double east = std::max(rect->longitude1(), rect->longitude2());
        const double south = std::min(rect->latitude1(), rect->latitude2());
        const double north = std::max(rect->latitude1(), rect->latitude2());
        return longitude >= west && longitude < east && latitude >= south && latitude < north;
    });
}

void checkChoice(const app::WeatherMapTileLoader& loader, const pf::Array& menu, const vbase::LocationResult& where,
                 double latitude, double longitude) {
    const vbase::MapLayers chosen = loader.filterDescriptors(menu, where);
    if (latitude == 0 && longitude == 0 && !chosen.empty()) __builtin_trap();
    if (chosen.empty()) return;
    // The picture group that holds the chosen layers.
    std::shared_ptr<vbase::MapGroupDescriptor> holder;
    vbase::MapLayers held;
    for (const auto& group : vbase::MapMenuUtilities::filterParameterList(menu, 1)) {
        if (!group->items()) continue;
        vbase::MapLayers layers = vbase::MapMenuUtilities::ungroupParameterList(*group->items());
        if (std::ranges::find(layers, chosen.front()) == layers.end()) continue;
        holder = group;
        held = std::move(layers);
        break;
    }
    if (!holder) __builtin_trap();
    const std::optional<std::string> code = where.country() ? std::optional(std::to_string(where.country()->integerValue()))
                                                            : std::nullopt;
    for (const auto& layer : chosen) {
        if (!layer || !layer->paramID()) __builtin_trap();
        if (std::ranges::find(held, layer) == held.end()) __builtin_trap();
        if (layer->name() != holder->name()) __builtin_trap();
        if (const auto& codes = layer->countryCodes()) {
            if (!code || std::ranges::find(*codes, *code) == codes->end()) __builtin_trap();
        } else if (!covers(*layer, latitude, longitude)) {
            __builtin_trap();
        }
    }
    // Asked again, the loader chooses the same.
    if (loader.filterDescriptors(menu, where) != chosen) __builtin_trap();
}

void choose(const pf::Array& menu) {
    // One loader for the run: it only reads the menu here and asks no server.
    static const auto loader = app::WeatherMapTileLoader::create();
    struct Place {
        std::shared_ptr<vbase::LocationResult> where;
        double latitude;
        double longitude;
    };
    static const Place places[] = {{place(2950159, 52.5, 13.375, 276), 52.5, 13.375},
                                   {place(1, 0, 0, 276), 0, 0},
                                   {place(2, -40.5, -140.25, std::nullopt), -40.5, -140.25}};
    for (const Place& p : places) checkChoice(*loader, menu, *p.where, p.latitude, p.longitude);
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

    choose(consumer->menu);
    return 0;
}
