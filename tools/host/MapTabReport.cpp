#include "tools/host/MapTabReport.h"

#include <iostream>
#include <utility>

#include "Veltrano/maps/screen/MapScreens.h"
#include "Veltrano/maps/screen/OVMapViewController.h"
#include "Veltrano/maps/tab/MapLayerTableViewController.h"
#include "Veltrano/maps/tab/OVMapViewContainer.h"
#include "Veltrano/shell/appearance/ShellAppearance.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"
#include "tools/host/HostClock.h"
#include "tools/host/HostPhone.h"
#include "tools/host/HostTexts.h"
#include "tools/host/MapCoverage.h"
#include "tools/host/PictureWriter.h"

namespace host {

MapTabReport::MapTabReport(std::shared_ptr<vbase::LocationResult> location, std::filesystem::path folder,
                           PictureWriter& pictures)
    : location_(std::move(location)), folder_(std::move(folder)), pictures_(pictures) {}

bool MapTabReport::print(std::ostream& out) const {
    out << "\n" << HostTexts::text("Maps tab") << "\n";
    app::MapScreens::registerInterface();
    app::ShellAppearance::setupAppearance(nullptr);
    app::DataStore::sharedPointer()->setCityObject(location_);
    auto tab = std::dynamic_pointer_cast<app::OVMapViewContainer>(
        pf::ui::Storyboard::named(app::MapScreens::kStoryboard)->instantiateInitialViewController());
    if (!tab) {
        std::cerr << "host: the maps storyboard has no tab container\n";
        return false;
    }
    auto tabs = std::make_shared<pf::ui::TabBarController>();
    tabs->setViewControllers({tab});
    HostPhone phone(pictures_);
    phone.show(tabs);
    auto& menu = *tab->mapLayerTableController();
    auto& screen = *tab->mapViewController();
    // The menu only: the screen's first choice of a group is made once per process, so after the map
    // screen's step it makes none here, and the jump below chooses.
    if (!phone.waitFor([&] { return menu.hasMenu() && !screen.parameters().empty(); }, kLimitSeconds)) {
        std::cerr << "host: the maps tab got no menu in " << kLimitSeconds << " s\n";
        return false;
    }
    const auto radar = MapCoverage::radarGroup(screen.parameters());
    if (!radar) {
        std::cerr << "host: the maps tab's menu has no radar group\n";
        return false;
    }
    if (!MapCoverage::covers(*radar, location_->coordinate())) {
        // No radar frame can come; an earlier run's pictures of another place go.
        std::error_code ignored;
        for (const char* file : {kOpenFileName, kClosedFileName}) std::filesystem::remove(folder_ / file, ignored);
        out << "  "
            << HostTexts::format("No radar at %@, which lies outside the radar's areas (%@)",
                                 location_->name().value_or(HostTexts::text("the location")), MapCoverage::areaNames(*radar))
            << "\n";
        return true;
    }
    // The radar over the place, as the shell's jump to the map asks for it (the screen's own
    // first choice is made once per process and may have fallen to an earlier map).
    screen.zoomToLocation(*location_, kRadarLayer);
    if (!phone.waitFor([&] { return screen.currentGroup() && screen.currentGroup()->groupID() == std::string("rad") &&
                                    !screen.dtgs().empty(); }, kLimitSeconds)) {
        std::cerr << "host: the maps tab did not show the radar in " << kLimitSeconds << " s\n";
        return false;
    }
    auto& table = menu.tableView();
    out << "  " << HostTexts::format("Menu: %@ sections, %@ rows in the first group", table.numberOfSections(),
                                     table.numberOfRowsInSection(1))
        << "\n";

    tab->showLayerView();
    // The slide and the fade, on the host's clock run ahead, and the icons from the server.
    HostClock::letTimePass(1);
    phone.settle();
    const auto chosen = menu.currentSelection();
    out << "  " << HostTexts::format("Chosen row: %@ (%@)", menu.titleAt(chosen), screen.currentGroup()->groupID().value_or("-"))
        << "\n";
    out << "  " << HostTexts::format("Its description: %@", menu.descriptionAt(chosen)) << "\n";
    if (!phone.write(folder_ / kOpenFileName)) return false;
    out << "  " << HostTexts::format("Wrote %@", kOpenFileName) << "\n";

    tab->hideLayerView();
    HostClock::letTimePass(1);
    phone.settle();
    if (!phone.write(folder_ / kClosedFileName)) return false;
    out << "  " << HostTexts::format("Wrote %@", kClosedFileName) << "\n";
    return true;
}

}  // namespace host
