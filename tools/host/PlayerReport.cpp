#include "tools/host/PlayerReport.h"

#include <iostream>
#include <utility>

#include "Veltrano/maps/player/OVPicXMLLoad.h"
#include "Veltrano/maps/player/OVSlider.h"
#include "Veltrano/maps/player/PlayerViewController.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/maps/legacy/ImageDescriptor.h"
#include "VeltranoBaseFramework/maps/legacy/ImageList.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "tools/host/HostTexts.h"
#include "tools/host/MainLoopWait.h"

namespace host {

namespace {

std::string timeOf(pf::Date date) {
    pf::DateFormatter formatter;
    formatter.setDateFormat("HH:mm");
    return formatter.stringFromDate(date);
}

bool snapshot(pf::ui::Window& window, const std::filesystem::path& file, std::ostream& out) {
    for (int i = 0; i < 3; ++i) {
        pf::RunLoop::main().runUntilIdle();
        window.layoutIfNeeded();
    }
    if (const pf::Error error = pf::ui::writeSnapshotPNG(window, 2, file)) {
        std::cerr << "host: " << file.string() << " not written: " << error.description() << "\n";
        return false;
    }
    out << "  " << HostTexts::format("Wrote %@", file.filename().string()) << "\n";
    return true;
}

}  // namespace

PlayerReport::PlayerReport(std::shared_ptr<vbase::LocationResult> location, std::string server,
                           std::filesystem::path folder)
    : location_(std::move(location)), server_(std::move(server)), folder_(std::move(folder)) {}

bool PlayerReport::print(std::ostream& out) const {
    out << "\n" << HostTexts::text("Radar and satellite player") << "\n";
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    defaults.setInteger(kNumProgImg, app::OVPicXMLLoad::kNumProgImgKey);
    defaults.setObject(pf::Value(app::PlayerViewController::kRadar), app::PlayerViewController::kImgTypeKey);
    const auto address = app::OVPicXMLLoad::addressForLocation(*location_, app::PlayerViewController::kRadar, server_);
    out << "  " << HostTexts::format("Feed address: %@", address.value_or("-")) << "\n";

    auto store = app::DataStore::sharedPointer();
    auto player = std::make_shared<app::PlayerViewController>();
    player->setStore(store);
    auto window = std::make_shared<pf::ui::Window>(std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, 375, 667}, 2));
    window->setRootViewController(std::make_shared<pf::ui::NavigationController>(player));
    window->makeKeyAndVisible();
    const bool listed = MainLoopWait::until(
        [&] {
            const auto list = player->iList();
            return list && !list->images().empty() && player->imgType() == app::PlayerViewController::kRadar &&
                   player->outlets().sliderOut->xstart() < 1;
        },
        kLimitSeconds, "the picture-list feed");
    if (!listed) {
        window->setRootViewController(nullptr);
        return false;
    }
    for (const char* type : {"radar", "progradar", "precradar", "progprecradar", "satellit"}) {
        const auto found = store->availableImagesForCountry(49, type).at(app::PlayerViewController::kDescriptorsKey);
        const auto list = found.objectAs<vbase::ImageList>();
        out << "  " << HostTexts::format("Pictures stored, %@: %@", type, list ? list->images().size() : 0) << "\n";
    }
    out << "  "
        << HostTexts::format("Forecast start: %@ (picture %@ of %@)", pf::format("%0.2f", player->outlets().sliderOut->xstart()),
                             player->currentPic() + 1, player->iList()->images().size())
        << "\n";
    bool written = snapshot(*window, folder_ / kFileName, out);
    player->respondToForwardClick();
    player->respondToForwardClick();
    written = snapshot(*window, folder_ / kForecastFileName, out) && written;
    std::string ticks;
    for (int tick = 0; tick < 3; ++tick) {
        player->moveon();
        const auto index = static_cast<std::size_t>(player->outlets().sliderOut->value());
        ticks += (ticks.empty() ? "" : ", ") + timeOf(player->tsDates()[index]);
    }
    out << "  " << HostTexts::format("Three ticks: %@", ticks) << "\n";
    player->changeMapType();
    written = snapshot(*window, folder_ / kSatelliteFileName, out) && written;
    window->setRootViewController(nullptr);
    return written;
}

}  // namespace host
