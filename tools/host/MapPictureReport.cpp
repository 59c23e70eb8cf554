/*
 * Asks the shared tile loader for one small picture of the location, turns the main loop until the
 * answer or the time limit, and prints what came. An answer without a descriptor leads to a second
 * request, for the map menu, which tells a place beyond the layers (a success) from a failed load.
 * The descriptor of a complete picture, with the location's coordinates, then gives the view from
 * which the address for the globe application is made.
 */
#include "tools/host/MapPictureReport.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <memory>
#include <optional>

#include "Veltrano/maps/globe/GloboraHandOver.h"
#include "Veltrano/shell/mappictures/WeatherMapTileLoader.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/Image.h"
#include "platform/ui/app/Application.h"
#include "tools/host/HostTexts.h"
#include "tools/host/PictureWriter.h"

namespace host {

namespace {

// Letters and digits stay, in lower case, and any other byte becomes a hyphen, so a name cannot
// bring in a path separator: "New York" gives "map-picture-new-york.png". Names that differ only
// in such characters share one file. The lambda takes unsigned char because isalnum is undefined
// for negative values.
std::string fileNameFor(const vbase::LocationResult& location) {
    std::string name = location.name().value_or("place");
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::isalnum(c) ? std::tolower(c) : '-'; });
    return "map-picture-" + name + ".png";
}

}  // namespace

// Whether the loader's own choice finds a layer for the place in the map menu.
bool MapPictureReport::hasLayerForPlace(app::WeatherMapTileLoader& loader) const {
    // Held by the block too, which may answer twice (a kept menu, then a new one) and after the wait.
    auto menu = std::make_shared<std::optional<pf::Array>>();
    loader.mapService()->startMapParameterMenuDownload([menu](std::optional<pf::Array> answer) {
        // An empty answer is dropped, so a menu that came first is not lost when a later one
        // fails.
        if (answer) *menu = std::move(answer);
    });
    pf::RunLoop::main().runUntil([&] { return menu->has_value(); }, kLimitSeconds);
    // Without a menu the choice is unknown: the missing picture is the failure it looks like.
    return !menu->has_value() || !loader.filterDescriptors(**menu, *location_).empty();
}

// The location must not be null, since print dereferences it, and the picture writer is held by
// reference and must outlive the report.
MapPictureReport::MapPictureReport(std::shared_ptr<vbase::LocationResult> location, std::filesystem::path folder,
                                   PictureWriter& pictures)
    : location_(std::move(location)), folder_(std::move(folder)), pictures_(pictures) {}

bool MapPictureReport::print(std::ostream& out) const {
    out << "\n" << HostTexts::text("Map picture") << "\n";
    auto& loader = app::WeatherMapTileLoader::sharedInstance();
    // Held by the block too, which may still answer after the wait has given up.
    struct Answer {
        // Kept apart from the picture, because an empty picture is an answer too and has to end
        // the wait.
        bool came = false;
        std::optional<app::MapParameterImage> picture;
    };
    const auto answer = std::make_shared<Answer>();
    loader.loadMapTileForLocation(location_, {kWidth, kHeight}, [answer](std::optional<app::MapParameterImage> picture) {
        answer->came = true;
        answer->picture = std::move(picture);
    });
    // The result of the wait is not needed: after a timeout `came` is still false, so the menu is
    // not asked and the check for a complete picture below reports the failure.
    pf::RunLoop::main().runUntil([&] { return answer->came; }, kLimitSeconds);
    const auto& got = answer->picture;
    const auto file = folder_ / fileNameFor(*location_);
    // For a place no layer covers the loader answers its placeholder, as for a failure.
    if (answer->came && (!got || !got->descriptor) && !hasLayerForPlace(loader)) {
        out << "  " << HostTexts::format("No map layer covers %@", location_->name().value_or(HostTexts::text("the location")))
            << "\n";
        return true;
    }
    // All three parts are used below: the image for the file, the descriptor for the layer line
    // and the view, the time for the frame.
    if (!got || !got->image || !got->descriptor || !got->dtg) {
        std::cerr << "map picture: no picture of the place came from the map service\n";
        return false;
    }
    pictures_.write(*got->image, file);
    pf::DateFormatter time;
    // The quotes make UTC plain text in the pattern, so the label is true only together with the
    // time zone set next.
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
    // The hand-over gets the view with its height negated: a view 6 wide and 4 high goes over as 6
    // by -4 from the same origin.
    const vbase::MapRect bounds{view.origin, view.width, -view.height};
    const auto address = app::GloboraHandOver::sceneAddress(&layer, bounds);
    out << "  " << HostTexts::format("Globe address: %@", address ? address->absoluteString() : std::string("-")) << "\n";
    const auto probe = pf::URL::parse(app::GloboraHandOver::kProbeAddress);
    // This only asks whether the address could be opened. A probe address that does not parse
    // counts as not installed.
    const bool installed = probe && pf::ui::Application::shared().canOpenURL(*probe);
    auto store = app::DataStore::current();
    // Without a current store the identifier comes from default settings, so the line can be
    // printed either way.
    const std::string storeID = store ? store->context().settings.globoraStoreID : app::AppSettings{}.globoraStoreID;
    out << "  "
        << (installed ? HostTexts::text("Globe application: installed, the scene opens there")
                      : HostTexts::format("Globe application: not installed, its store page (%@) follows after %@ s", storeID,
                                          app::GloboraHandOver::kStorePageDelay))
        << "\n";
    return true;
}

}  // namespace host
