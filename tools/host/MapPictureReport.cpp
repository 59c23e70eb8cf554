#include "tools/host/MapPictureReport.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <optional>

#include "Veltrano/maps/globe/GloboraHandOver.h"
#include "Veltrano/maps/loader/WeatherMapTileLoader.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/Image.h"
#include "platform/ui/app/Application.h"
#include "tools/host/HostTexts.h"
#include "tools/host/PictureWriter.h"

namespace host {

namespace {

std::string fileNameFor(const vbase::LocationResult& location) {
    std::string name = location.name().value_or("place");
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::isalnum(c) ? std::tolower(c) : '-'; });
    return "map-picture-" + name + ".png";
}

}  // namespace

MapPictureReport::MapPictureReport(std::shared_ptr<vbase::LocationResult> location, std::filesystem::path folder,
                                   PictureWriter& pictures)
    : location_(std::move(location)), folder_(std::move(folder)), pictures_(pictures) {}

bool MapPictureReport::print(std::ostream& out) const {
    out << "\n" << HostTexts::text("Map picture") << "\n";
    auto& loader = app::WeatherMapTileLoader::sharedInstance();
    std::optional<app::MapParameterImage> got;
    loader.loadMapTileForLocation(location_, {kWidth, kHeight},
                                  [&](std::optional<app::MapParameterImage> picture) { got = std::move(picture); });
    pf::RunLoop::main().runUntil([&] { return got.has_value(); }, kLimitSeconds);
    if (!got || !got->image || !got->descriptor || !got->dtg) {
        std::cerr << "map picture: no picture of the place came from the map service\n";
        return false;
    }
    const auto file = folder_ / fileNameFor(*location_);
    pictures_.write(*got->image, file);
    pf::DateFormatter time;
    time.setDateFormat("yyyy-MM-dd HH:mm 'UTC'");
    time.setTimeZone(pf::TimeZone::utc());
    const auto& layer = *got->descriptor;
    out << "  " << HostTexts::format("Layer: %@ (%@), frame %@", layer.paramID().value_or("?"), layer.name().value_or("?"),
                                     time.stringFromDate(*got->dtg))
        << "\n";
    out << "  " << HostTexts::format("Picture: %@ x %@ pixels, written to %@", got->image->width(), got->image->height(),
                                     file.filename().string())
        << "\n";

    // The view the picture shows, handed to the globe application.
    const double lat = location_->latitude() ? location_->latitude()->doubleValue() : 0;
    const double lon = location_->longitude() ? location_->longitude()->doubleValue() : 0;
    const vbase::MapRect view = app::WeatherMapTileLoader::regionForLayer(layer, lat, lon);
    const vbase::MapRect bounds{view.origin, view.width, -view.height};
    const auto address = app::GloboraHandOver::sceneAddress(&layer, bounds);
    out << "  " << HostTexts::format("Globe address: %@", address ? address->absoluteString() : std::string("-")) << "\n";
    const auto probe = pf::URL::parse(app::GloboraHandOver::kProbeAddress);
    const bool installed = probe && pf::ui::Application::shared().canOpenURL(*probe);
    auto store = app::DataStore::current();
    const std::string storeID = store ? store->context().settings.globoraStoreID : app::AppSettings{}.globoraStoreID;
    out << "  "
        << (installed ? HostTexts::text("Globe application: installed, the scene opens there")
                      : HostTexts::format("Globe application: not installed, its store page (%@) follows after %@ s", storeID,
                                          app::GloboraHandOver::kStorePageDelay))
        << "\n";
    return true;
}

}  // namespace host
