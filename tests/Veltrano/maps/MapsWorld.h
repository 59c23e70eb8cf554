/*
 * Gives map tests a world with a second feed server for imagery and a map service that reads from
 * it, and two recorders that stand in for the owners of a map view. A test builds a MapsWorld, may
 * call loadMenu so that tiles can be addressed, and hands the service and a TileSource to mapView.
 * The view then asks the source for tiles and reports to a MapListener, and the test compares the
 * recorded lists with what it expects. Small factories build the rectangles, areas and cities that
 * such tests feed in.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Veltrano/maps/tiled/MapScrollView.h"
#include "Veltrano/maps/tiled/MapTile.h"
#include "Veltrano/maps/tiled/TiledScrollViewDataSource.h"
#include "Veltrano/maps/tiled/TiledScrollViewDelegate.h"
#include "VeltranoBaseFramework/data/location/Location.h"
#include "VeltranoBaseFramework/maps/menu/BoundingRect.h"
#include "VeltranoBaseFramework/maps/menu/MapArea.h"
#include "VeltranoBaseFramework/maps/pictures/OVMapCityAnnotation.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/ImageRenderer.h"
#include "tests/Veltrano/forecast/ForecastWorld.h"
#include "tests/support/TestServiceDelegate.h"
#include "tools/feed-server/FeedServer.h"
#include "tests/support/MapServiceIdle.h"

namespace mapstest {

// The forecast tests' world (sandbox at a fixed moment, virtual clock, weather feed, central
// store) with the feed server's map imagery beside it: the map menu and the background tiles
// drawn from the world atlas, read through a map service whose delegate answers as the map
// screen does.
class MapsWorld : public forecasttest::ForecastWorld {
public:
    // The delegate takes its address from the maps server while the members are being initialised,
    // so maps has to be declared before mapDelegate. The service gets the delegate in the body,
    // before a test can start a download.
    MapsWorld()
        : mapDelegate(std::make_shared<testsupport::TestServiceDelegate>(maps.baseURL())),
          service(std::make_shared<vbase::MapService>()) {
        mapDelegate->setPathFor<vbase::MapService>("");
        service->setServiceDelegate(mapDelegate);
    }
    // The body runs before the members are destroyed, so the server, the delegate and the service
    // are still there while cancelled downloads wind down. The wait for an idle service lasts at
    // most 15 seconds, and the last run lets callbacks already queued on the main loop finish
    // before their targets go.
    ~MapsWorld() {
        service->cancelAllPendingDownloads();
        pf::RunLoop::main().runUntil([this] { return testsupport::mapServiceIdle(*service); }, 15.0);
        pf::RunLoop::main().runUntilIdle();
    }

    // The menu, so that the background tiles have their address.
    bool loadMenu() {
        // The callback shares ownership of the flag, so an answer that comes after the 15 second
        // limit still writes to live memory and not to a local that is gone.
        auto answered = std::make_shared<std::atomic<bool>>(false);
        // The callback does not look at the optional array. A true result of loadMenu therefore
        // says that an answer came, not that it held a menu.
        service->startMapParameterMenuDownload([answered](std::optional<pf::Array>) { *answered = true; });
        return pf::RunLoop::main().runUntil([&] { return answered->load(); }, 15.0);
    }

    // A map view set up as the map screen sets it up.
    static std::shared_ptr<app::MapScrollView> mapView(const pf::Rect& frame = {0, 0, 375, 600},
                                                       app::TiledScrollViewDataSource* source = nullptr,
                                                       std::shared_ptr<vbase::MapService> mapService = nullptr) {
        // The source is handed on as a raw pointer, so the caller keeps ownership and has to keep
        // it alive while the view uses it. With these sizes the content is 1024 / 512 = 2 tiles
        // wide and 512 / 512 = 1 tile high at zoom 1.
        auto map = std::make_shared<app::MapScrollView>(frame);
        map->setDataSource(source);
        map->setMapService(std::move(mapService));
        map->setTileSize({512, 512});
        map->setMinimumResolution(0);
        map->setMaximumResolution(5);
        map->setZoomScale(1.0);
        map->setContentSize({1024, 512});
        return map;
    }

    // The first corner is the north-west one, the second the south-east one. For example rect(5,
    // 55, 15, 47) sets longitude1 to 5, latitude1 to 55, longitude2 to 15 and latitude2 to 47. The
    // order of the values is not checked.
    static std::shared_ptr<vbase::BoundingRect> rect(double west, double north, double east, double south) {
        auto r = std::make_shared<vbase::BoundingRect>();
        r->setLongitude1(west);
        r->setLatitude1(north);
        r->setLongitude2(east);
        r->setLatitude2(south);
        return r;
    }
    static std::shared_ptr<vbase::MapArea> area(std::vector<std::shared_ptr<vbase::BoundingRect>> rects,
                                                std::optional<std::int64_t> minZoom, std::optional<std::int64_t> maxZoom) {
        auto a = std::make_shared<vbase::MapArea>();
        a->setBoundingRects(std::make_shared<vbase::BoundingRects>(std::move(rects)));
        // The test is for presence, not for the number: a limit of 0 is set like another value,
        // while nullopt leaves the area's limit untouched.
        if (minZoom) a->setMinZoom(vbase::MenuNumber::fromValue(pf::Value(*minZoom)));
        if (maxZoom) a->setMaxZoom(vbase::MenuNumber::fromValue(pf::Value(*maxZoom)));
        return a;
    }

    // Without a uid the setter is not called, which gives a city that has none. The time zone is
    // Europe/Berlin whatever the coordinates are.
    static std::shared_ptr<vbase::OVMapCityAnnotation> city(std::optional<std::int64_t> uid, const std::string& name,
                                                             double lat, double lon, int level) {
        auto c = std::make_shared<vbase::OVMapCityAnnotation>();
        if (uid) c->setUid(vbase::Number(*uid));
        c->setName(name);
        c->setLatitude(vbase::Number(lat));
        c->setLongitude(vbase::Number(lon));
        c->setLevel(level);
        c->setTimezone(std::string("Europe/Berlin"));
        return c;
    }

    // These three depend on their order. They are built from top to bottom and destroyed in
    // reverse, so the service goes before its delegate and the delegate before the server.
    tools::FeedServer maps;
    std::shared_ptr<testsupport::TestServiceDelegate> mapDelegate;
    std::shared_ptr<vbase::MapService> service;
};

// A data source that writes down what it is asked and answers pooled tiles of one colour; chosen
// places get no tile or a throw.
class TileSource : public app::TiledScrollViewDataSource {
public:
    struct Ask {
        std::int64_t row;
        std::int64_t column;
        std::int64_t resolution;
        bool allowBackgroundLoad;
    };

    std::shared_ptr<app::MapTile> tileForRow(app::MapScrollView& view, std::int64_t row, std::int64_t column,
                                             std::int64_t resolution, bool allowBackgroundLoad) override {
        // The ask is recorded before the outcome is chosen, so places that throw or stay empty
        // show up in asks as well.
        asks.push_back({row, column, resolution, allowBackgroundLoad});
        // Places are matched by row and column alone, so a chosen place fails at each resolution.
        // A place that is in both sets throws, because this check comes first.
        if (throwing.contains({row, column})) throw std::runtime_error("tile source broke");
        if (empty.contains({row, column})) return nullptr;
        auto tile = view.dequeueReusableTile();
        tile->setBackgroundImage(picture());
        return tile;
    }
    void resolutionWillChangeTo(app::MapScrollView&, std::int64_t resolution) override { levels.push_back(resolution); }

    // Repeated asks and asks at several resolutions fall together: (0, 1) asked at resolution 0
    // and again at 1 gives one entry.
    std::set<std::pair<std::int64_t, std::int64_t>> places() const {
        std::set<std::pair<std::int64_t, std::int64_t>> out;
        for (const Ask& ask : asks) out.insert({ask.row, ask.column});
        return out;
    }

    static std::shared_ptr<const pf::Image> picture() {
        // The static local is drawn on the first call and then shared, so the tiles hold the same
        // image object and tests can compare pointers. The fill has an alpha of 0.5, so what lies
        // behind a tile shows through.
        static const auto made = std::make_shared<const pf::Image>(*pf::ImageRenderer({64, 64}, 1).image([](pf::GraphicsContext& c) {
            c.setFillColor(pf::Color{0.2, 0.4, 0.9, 0.5});
            c.fillRect({0, 0, 64, 64});
        }));
        return made;
    }

    std::vector<Ask> asks;
    std::vector<std::int64_t> levels;
    std::set<std::pair<std::int64_t, std::int64_t>> empty;
    std::set<std::pair<std::int64_t, std::int64_t>> throwing;
};

// Writes down what the map view tells its owner.
class MapListener : public app::TiledScrollViewDelegate {
public:
    void mapBoundDidChangeToRect(app::MapScrollView&, const vbase::MapRect& bounds) override { reports.push_back(bounds); }
    void tiledScrollViewDidEndZooming(app::MapScrollView&) override { ++zoomEnds; }
    void presentWeatherForLocation(app::MapScrollView&, const std::shared_ptr<vbase::Location>& location,
                                   pf::ui::View& marker) override {
        // The location is kept alive by the shared pointer, but the marker is kept by address
        // only. The pointer is good for comparing and must not be followed once the view is gone.
        presented.emplace_back(location, &marker);
    }
    void handleSingleTapAtPoint(app::MapScrollView&, const pf::Point& point) override { taps.push_back(point); }

    std::vector<vbase::MapRect> reports;
    int zoomEnds = 0;
    std::vector<std::pair<std::shared_ptr<vbase::Location>, pf::ui::View*>> presented;
    std::vector<pf::Point> taps;
};

}  // namespace mapstest
