#include "Veltrano/favourites/screens/FavouritesScreens.h"

#include "Veltrano/favourites/detail/FavoriteDetailViewController.h"
#include "Veltrano/favourites/map/MapViewController.h"
#include "Veltrano/favourites/search/AddCityViewController.h"
#include "Veltrano/favourites/search/SearchResultsCell.h"
#include "Veltrano/shell/store/AppSettings.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/map/MapView.h"
#include "platform/ui/storyboard/Nib.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"

namespace app {

void FavouritesScreens::registerInterface(const AppSettings&) {
    using pf::ui::NibBuilder;
    FavoriteDetailViewController::registerNib();
    pf::ui::Storyboard::registerScene<AddCityViewController>(
        kStoryboard, kAddCityIdentifier,
        {.view = [](AddCityViewController& search, pf::ui::View&, NibBuilder&) {
            search.tableView().registerCell(
                AddCityViewController::kCellIdentifier,
                pf::ui::Nib::prototype<SearchResultsCell>([](NibBuilder& builder) {
                    auto cell = builder.make<SearchResultsCell>(AddCityViewController::kCellIdentifier);
                    cell->setAccessoryType(pf::ui::TableViewCell::AccessoryType::DetailDisclosureButton);
                    return cell;
                }));
        }});
    registerMap();
}

void FavouritesScreens::registerMap() {
    using pf::ui::NibBuilder;
    pf::ui::Storyboard::registerScene<MapViewController>(
        kStoryboard, kMapIdentifier,
        {.view = [](MapViewController& map, pf::ui::View& root, NibBuilder& builder) {
            std::weak_ptr<MapViewController> weak = std::dynamic_pointer_cast<MapViewController>(map.shared_from_this());
            auto mapview = builder.make<pf::ui::MapView>(root.bounds());
            mapview->setAutoresizingMask(pf::ui::View::FlexibleWidth | pf::ui::View::FlexibleHeight);
            root.addSubview(mapview);
            map.setMapview(mapview);
            auto switcher = builder.make<pf::ui::SegmentedControl>(
                std::vector<pf::ui::SegmentedControl::Item>{{"Map", nullptr}, {"Satellite", nullptr}, {"Hybrid", nullptr}});
            switcher->setSelectedSegmentIndex(0);
            switcher->sizeToFit();
            switcher->addTarget(pf::ui::Control::ValueChanged, [weak](pf::ui::Control& control, const pf::ui::Event*) {
                auto screen = weak.lock();
                auto* segments = dynamic_cast<pf::ui::SegmentedControl*>(&control);
                if (screen && segments) screen->mapSwitched(*segments);
            });
            map.setMapSwitcher(switcher);
            map.setDoneButton(pf::ui::BarButtonItem::withSystemItem(pf::ui::BarButtonItem::SystemItem::Done, [weak](auto&) {
                if (auto screen = weak.lock()) screen->dismiss();
            }));
            auto find = pf::ui::BarButtonItem::withSystemItem(pf::ui::BarButtonItem::SystemItem::Search, [weak](auto&) {
                if (auto screen = weak.lock()) screen->findClosestLocation();
            });
            find->setEnabled(false);
            map.setFindStationButton(find);
            map.navigationItem().setRightBarButtonItem(find);
        }});
}

}  // namespace app
