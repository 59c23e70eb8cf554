/*
 * Drives three favourites screens on a simulated phone and takes a picture of each once its data
 * has arrived. Every screen follows the same path: instantiate the controller, present it from an
 * empty root, wait for a visible sign of content, print a line, write the picture, dismiss. The
 * interface registration in print() comes first because the storyboard scenes, including the one
 * in writePinMap(), are looked up after it. The first failure ends the report, so later screens
 * are then not tried.
 */
#include "tools/host/FavouriteScreensReport.h"

#include <iostream>
#include <memory>

#include "Veltrano/favourites/detail/FavoriteDetailViewController.h"
#include "Veltrano/favourites/map/LocationAnnotation.h"
#include "Veltrano/favourites/map/MapViewController.h"
#include "Veltrano/favourites/map/NewLocation.h"
#include "Veltrano/favourites/screens/FavouritesScreens.h"
#include "Veltrano/favourites/search/AddCityViewController.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/wind/favourites/WindThemeFavoriteCell.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/map/MapView.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"
#include "tools/host/HostClock.h"
#include "tools/host/HostPhone.h"
#include "tools/host/HostTexts.h"
#include "tools/host/PictureWriter.h"

namespace host {
namespace {

// Returns false in every case, so that callers can report and leave in one statement.
bool fail(const char* what) {
    std::cerr << "host: " << what << "\n";
    return false;
}

// Adds up the rows of all sections: two sections with 2 and 3 rows give 5, and a table without
// sections gives 0.
int rowsOf(app::AddCityViewController& search) {
    int rows = 0;
    for (int s = 0; s < search.tableView().numberOfSections(); ++s) rows += search.tableView().numberOfRowsInSection(s);
    return rows;
}

}  // namespace

bool FavouriteScreensReport::print(std::ostream& out) const {
    out << "\n" << HostTexts::text("Add-city search and location detail") << "\n";
    auto store = app::DataStore::current();
    if (!store) return fail("favourites: no central store");
    app::FavouritesScreens::registerInterface(store->context().settings, {app::WindThemeFavoriteCell::favouritesRow()});
    HostPhone phone(pictures_);
    auto root = std::make_shared<pf::ui::ViewController>();
    phone.show(root);

    auto search = pf::ui::Storyboard::named(app::FavouritesScreens::kStoryboard)
                      ->instantiate<app::AddCityViewController>(app::FavouritesScreens::kAddCityIdentifier);
    if (!search) return fail("favourites: no add-city scene");
    root->presentViewController(std::make_shared<pf::ui::NavigationController>(search), false);
    phone.settle();
    // What typing asks for once its pause is over: the host's clock is real, so the search is
    // started as the delayed search starts it.
    search->searchBar()->setText("Ber");
    search->search("Ber");
    // Both conditions are needed: rows alone could be seen while a request is still running, and a
    // hidden indicator alone also fits a search without results.
    if (!phone.waitFor([&] { return !pf::ui::Application::shared().isNetworkActivityIndicatorVisible() && rowsOf(*search) > 0; },
                       kLimitSeconds))
        return fail("favourites: the search for \"Ber\" found nothing");
    out << "  " << HostTexts::format("Places for \"%@\": %@", "Ber", rowsOf(*search)) << "\n";
    if (!phone.write(out_ / "add-city.png")) return fail("favourites: add-city.png not written");
    // The root is freed of this screen before it presents the next one.
    root->dismissViewController(false);
    phone.settle();

    auto detail = app::FavoriteDetailViewController::fromNib();
    detail->setLocation(vbase::LocationResult::defaultSearchResult());
    root->presentViewController(std::make_shared<pf::ui::NavigationController>(detail), false);
    // The outlet may still be null, and "-" is taken as the label's placeholder, so only another
    // text counts as loaded.
    if (!phone.waitFor([&] { return detail->outlets().obsStation && detail->outlets().obsStation->text() != "-"; },
                       kLimitSeconds))
        return fail("favourites: no location information for Berlin");
    // The map fades in over 0.8 s: the host's clock runs ahead past it.
    HostClock::letTimePass(1);
    // The result is ignored on purpose of the flow: after 2 seconds the report goes on with
    // whatever alpha the map has reached.
    phone.waitFor([&] { return detail->outlets().mapview->alpha() >= 1; }, 2);
    out << "  " << HostTexts::format("Berlin's station: %@, %@", detail->outlets().obsStation->text(),
                                    detail->outlets().obsDistance->text())
        << "\n";
    if (!phone.write(out_ / "location-detail.png")) return fail("favourites: location-detail.png not written");
    root->dismissViewController(false);
    phone.settle();
    return writePinMap(out);
}

bool FavouriteScreensReport::writePinMap(std::ostream& out) const {
    // This screen gets a phone and a root of its own, apart from those print() used.
    HostPhone phone(pictures_);
    auto root = std::make_shared<pf::ui::ViewController>();
    phone.show(root);
    auto map = pf::ui::Storyboard::named(app::FavouritesScreens::kStoryboard)
                   ->instantiate<app::MapViewController>(app::FavouritesScreens::kMapIdentifier);
    if (!map) return fail("favourites: no pin-map scene");
    root->presentViewController(std::make_shared<pf::ui::NavigationController>(map), false);
    phone.settle();
    // A pin dropped and dragged near Potsdam, then its nearest places asked for.
    map->dropPin();
    std::shared_ptr<app::NewLocation> pin;
    // Picks the dropped pin out of the map's annotations by its type; if there were several, the
    // last one would be used.
    for (const auto& shown : map->mapview()->annotations())
        if (auto dropped = std::dynamic_pointer_cast<app::NewLocation>(shown)) pin = dropped;
    if (!pin) return fail("favourites: no pin dropped");
    // Setting the coordinate stands in for the drag, and it comes before the request for the
    // closest places so that the request can use it.
    pin->setCoordinate({52.40, 13.05});
    map->findClosestLocation();
    // Each cast that succeeds adds 1 and each other one 0, so 3 LocationAnnotation objects among 4
    // annotations give 3.
    const auto places = [&] {
        std::size_t count = 0;
        for (const auto& shown : map->mapview()->annotations()) count += std::dynamic_pointer_cast<app::LocationAnnotation>(shown) != nullptr;
        return count;
    };
    // The first place ends the wait. The printed count is taken again after the time has passed,
    // so places added in between are included.
    if (!phone.waitFor([&] { return places() > 0; }, kLimitSeconds)) return fail("favourites: no places near the pin");
    HostClock::letTimePass(1);  // the map's move to them
    out << "  " << HostTexts::format("Places near the pin: %@", places()) << "\n";
    if (!phone.write(out_ / "pin-map.png")) return fail("favourites: pin-map.png not written");
    root->dismissViewController(false);
    phone.settle();
    return true;
}

}  // namespace host
