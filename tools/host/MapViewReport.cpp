#include "tools/host/MapViewReport.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iostream>

#include "Veltrano/maps/badges/OVMapWeatherDetailView.h"
#include "Veltrano/maps/tiled/CATiledLayerX.h"
#include "Veltrano/maps/tiled/CitiesResource.h"
#include "Veltrano/maps/tiled/MapBackgroundView.h"
#include "Veltrano/maps/tiled/MapCityMarkers.h"
#include "Veltrano/maps/tiled/MapScrollView.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoBaseFramework/maps/menu/BoundingRect.h"
#include "VeltranoBaseFramework/maps/menu/MapArea.h"
#include "VeltranoBaseFramework/maps/pictures/OVMapCityAnnotation.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controls/Label.h"
#include "tools/host/HostClock.h"
#include "tools/host/HostTexts.h"
#include "tools/host/MainLoopWait.h"
#include "tools/host/PictureWriter.h"

namespace host {
namespace {

using Cities = app::MapScrollView::Cities;

// A badge reaches about half a degree from its city at the map's largest zoom: the second city
// keeps this far from the first, so that the two badges stay clear of each other.
constexpr double kBadgeSeparation = 1.0;
// Degrees around a badged city that its badge covers at the largest zoom.
constexpr double kUnderBadge = 0.4;
// Degrees from the place to the demo's weather station.
constexpr double kStationOffset = 0.3;

// The city with an identifier nearest the place and the next nearest clear of it (on the flat
// map, which is near enough).
Cities nearestTwo(const Cities& cities, const vbase::LocationCoordinate2D& place) {
    Cities named;
    std::copy_if(cities.begin(), cities.end(), std::back_inserter(named), [](const auto& c) {
        return c->uid() && c->uid()->integerValue() >= 1 && c->longitude() && c->latitude();
    });
    const auto distance = [&](const auto& c) {
        return std::hypot(c->longitude()->doubleValue() - place.longitude, c->latitude()->doubleValue() - place.latitude);
    };
    std::sort(named.begin(), named.end(), [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
    if (named.empty()) return named;
    Cities two{named.front()};
    const double lon = named.front()->longitude()->doubleValue(), lat = named.front()->latitude()->doubleValue();
    for (const auto& c : named) {
        if (std::hypot(c->longitude()->doubleValue() - lon, c->latitude()->doubleValue() - lat) < kBadgeSeparation) continue;
        two.push_back(c);
        break;
    }
    return two;
}

bool loadMenu(vbase::MapService& service) {
    auto answered = std::make_shared<std::atomic<bool>>(false);
    service.startMapParameterMenuDownload([answered](std::optional<pf::Array>) { *answered = true; });
    return MainLoopWait::until([&] { return answered->load(); }, MapViewReport::kLimitSeconds, "the map menu");
}

// Each city's newest observation, fetched now.
void fetchObservations(const Cities& cities) {
    auto left = std::make_shared<std::atomic<int>>(static_cast<int>(cities.size()));
    for (const auto& city : cities) {
        const bool started = vbase::WeatherService::sharedManager().updateWeatherFromServerForLocation(
            city, vbase::WeatherService::kModuleObservation, [left](bool, const pf::Error&) { --*left; });
        if (!started) --*left;
    }
    MainLoopWait::until([&] { return left->load() <= 0; }, MapViewReport::kLimitSeconds, "the badges' observations");
    pf::RunLoop::main().runUntilIdle();
}

std::string badgeLine(const app::MapScrollView& map) {
    std::string line;
    const auto& views = map.cities().locationViews();
    for (std::size_t i = 0; i < views.size(); ++i) {
        auto* badge = dynamic_cast<app::OVMapWeatherDetailView*>(app::MapCityMarkers::badgeOf(*views[i]));
        if (!badge) continue;
        if (!line.empty()) line += ", ";
        const std::string shown = badge->tt().text().empty() ? "-" : badge->tt().text();
        line += map.locations()[i]->name().value_or("?") + " " + shown;
    }
    return line.empty() ? HostTexts::text("none") : line;
}

}  // namespace

MapViewReport::MapViewReport(std::shared_ptr<vbase::LocationResult> location, std::filesystem::path folder,
                             std::weak_ptr<vbase::MapServiceDelegate> delegate, PictureWriter& pictures)
    : location_(std::move(location)), folder_(std::move(folder)), delegate_(std::move(delegate)), pictures_(pictures) {}

bool MapViewReport::print(std::ostream& out) const {
    auto service = std::make_shared<vbase::MapService>();
    service->setServiceDelegate(delegate_);
    if (!loadMenu(*service)) return false;
    const vbase::LocationCoordinate2D place = location_->coordinate();

    auto map = std::make_shared<app::MapScrollView>(pf::Rect{0, 0, kWidth, kHeight});
    map->setMapService(service);
    map->setTileSize({512, 512});
    map->setMinimumResolution(0);
    map->setMaximumResolution(5);
    map->setZoomScale(1.0);
    map->setContentSize({1024, 512});
    auto corner = std::make_shared<vbase::BoundingRect>();
    corner->setLongitude1(place.longitude);
    corner->setLatitude1(place.latitude);
    corner->setLongitude2(place.longitude);
    corner->setLatitude2(place.latitude);
    auto area = std::make_shared<vbase::MapArea>();
    area->setBoundingRects(std::make_shared<vbase::BoundingRects>(vbase::BoundingRects{corner}));
    map->setVisibleArea(area, false, true);
    pf::RunLoop::main().runUntilIdle();
    map->layoutIfNeeded();
    // The user's weather station, a little north-east of the place, so that the city's badge
    // does not hide it.
    map->setStationLocation({place.longitude + kStationOffset, place.latitude + kStationOffset});

    Cities cities = app::readCitiesResource();
    const Cities weather = nearestTwo(cities, place);
    // The markers are tested for room before the badges come, and a badge reaches further than
    // the room it is tested for: cities right under a badge are left out, as the map screen may.
    std::erase_if(cities, [&](const auto& city) {
        if (std::find(weather.begin(), weather.end(), city) != weather.end() || !city->longitude() || !city->latitude()) return false;
        return std::any_of(weather.begin(), weather.end(), [&](const auto& badged) {
            return std::fabs(city->longitude()->doubleValue() - badged->longitude()->doubleValue()) < kUnderBadge &&
                   std::fabs(city->latitude()->doubleValue() - badged->latitude()->doubleValue()) < kUnderBadge;
        });
    });
    fetchObservations(weather);
    map->addLocations(cities, weather);
    // The markers' fade has run its course when the picture is taken.
    HostClock::letTimePass(1);

    const auto file = std::filesystem::absolute(folder_ / kFileName);
    const pf::Error error = pictures_.writeSnapshot(*map, 2, file);
    pf::RunLoop::main().runUntil([&] { return !service->hasPendingDownloads(); }, kLimitSeconds);
    if (error) {
        std::cerr << "host: no map view picture: " << error.description() << "\n";
        return false;
    }
    const pf::Rect visible = map->convertRectToView(map->bounds(), &map->tileContainerView());
    const auto tiles = map->tileContainerView().tiledLayer().tilesFor(visible, map->zoomScale());
    // The markers in the picture; those placed beyond its edges are on the map as well.
    std::size_t shown = 0, labelled = 0;
    for (const auto& marker : map->cities().locationViews()) {
        if (!marker->frame().intersects(map->bounds())) continue;
        ++shown;
        labelled += app::MapCityMarkers::labelOf(*marker) ? 1 : 0;
    }
    out << "\n" << HostTexts::format("Map view: %@", file.string()) << "\n";
    out << "  " << HostTexts::format("level %@, %@ background tiles, %@ city markers (%@ named), station marker %@",
                                     std::to_string(map->resolution()), std::to_string(tiles.size()),
                                     std::to_string(shown), std::to_string(labelled),
                                     map->stationView().isHidden() ? HostTexts::text("hidden") : HostTexts::text("shown"))
        << "\n";
    out << "  " << HostTexts::format("badges: %@", badgeLine(*map)) << "\n";
    return true;
}

}  // namespace host
