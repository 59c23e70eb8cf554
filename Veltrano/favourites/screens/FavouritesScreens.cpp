#include "Veltrano/favourites/screens/FavouritesScreens.h"

#include "Veltrano/favourites/detail/FavoriteDetailViewController.h"
#include "Veltrano/favourites/search/AddCityViewController.h"
#include "Veltrano/favourites/search/SearchResultsCell.h"
#include "Veltrano/shell/store/AppSettings.h"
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
}

}  // namespace app
