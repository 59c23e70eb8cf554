/*
 * Checks how the map screen chooses, labels and badges cities, and how its legend, locate button,
 * parallax and hand-over to the globe behave. The first two tests call static functions of the
 * screen's class with plain values. The others drive a real screen: the fixture sets up canned
 * server answers, stores a city, makes the screen, puts it into a simulated device and waits until
 * its frames are listed. Downloads and filtered labels arrive through the main run loop, so a test
 * acts, runs the loop until a condition holds or a time limit passes, and then looks at the
 * screen. User defaults, the analytics sink and the screen scale are shared objects, which is why
 * tests restore settings and compare counts with a count taken before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>

#include "Veltrano/favourites/LocationManager.h"
#include "Veltrano/maps/badges/OVMapWeatherDetailView.h"
#include "Veltrano/maps/globe/GloboraHandOver.h"
#include "Veltrano/maps/tiled/MapCityMarkers.h"
#include "Veltrano/maps/tiled/MapScrollView.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/interface/OVActivityViewController.h"
#include "VeltranoBaseFramework/data/location/OVLocationIDService.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/pictures/OVMapCityAnnotation.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Gzip.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/location/LocationSimulator.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/presentation/PopoverPresentationController.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/MotionEffect.h"
#include "platform/ui/view/Screen.h"
#include "tests/Veltrano/maps/screen/MapMenus.h"
#include "tests/Veltrano/maps/screen/MapScreenWorld.h"

namespace {

using app::OVMapViewController;
using mapstest::Device;
using mapstest::framesAround;
using mapstest::frameListXML;
using mapstest::MapScreenWorld;

// ---- Which cities lie in a rectangle --------------------------------------------------------

TEST(MapCitiesInRectTest, OnlyCitiesStrictlyInsideAndNotAboveTheLevelCount) {
    // The numbers after the name are latitude, longitude and level. Two cities sit exactly on an
    // edge, one lies a ten-thousandth of a degree inside the corner, and "Deep" lies well inside
    // but has level 4.
    const app::MapCityMarkers::Cities cities{
        MapScreenWorld::city(1, "Inside", 50, 10, 1),       MapScreenWorld::city(2, "OnWestEdge", 50, 5, 1),
        MapScreenWorld::city(3, "OnNorthEdge", 55, 10, 1),  MapScreenWorld::city(4, "Outside", 40, 10, 1),
        MapScreenWorld::city(5, "Deep", 48, 12, 4),         MapScreenWorld::city(6, "JustInside", 54.9999, 14.9999, 1)};
    // The origin is the north-west corner with x as longitude and y as latitude, and the negative
    // height runs south. The rectangle therefore covers longitudes 5 to 15 and latitudes 45 to 55.
    const vbase::MapRect rect{{5, 55}, 10, -10};
    std::vector<std::string> names;
    // The names are compared as a list, so the result must also keep the order of the input.
    for (const auto& city : OVMapViewController::citiesInRect(cities, rect)) names.push_back(*city->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Inside", "Deep", "JustInside"}));
    names.clear();
    // With 3 as the third argument "Deep", at level 4, drops out, while the two cities of level 1
    // stay. Without that argument, as above, level 4 passes.
    for (const auto& city : OVMapViewController::citiesInRect(cities, rect, 3)) names.push_back(*city->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Inside", "JustInside"}));
}

TEST(MapLegendAddressTest, TheDoubleSizePictureOnScreensAboveScaleOne) {
    EXPECT_EQ(OVMapViewController::legendAddressForScale("http://h/l.png", 1), "http://h/l.png");
    EXPECT_EQ(OVMapViewController::legendAddressForScale("http://h/l.png", 2), "http://h/l@2x.png");
    EXPECT_EQ(OVMapViewController::legendAddressForScale("http://h/a.png/b.png", 2), "http://h/a@2x.png");
    EXPECT_EQ(OVMapViewController::legendAddressForScale("http://h/l.jpg", 2), "http://h/l.jpg");
}

// ---- On the screen --------------------------------------------------------------------------

class MapCitiesTest : public ::testing::Test {
protected:
    // The order matters: the server's answers and the address the maps are read from must stand
    // before the screen exists, because the screen begins loading once the device shows it.
    void SetUp() override {
        now = pf::Date::now();
        // The setting lives in shared defaults and would change the map's frame, so it is cleared
        // both before and after each test.
        pf::UserDefaults::standardUserDefaults().removeObjectForKey("parallax");
        const std::string legend = " legend=\"" + world.server.baseURL() + "/legend.png\"";
        const std::string menu = mapstest::cannedMenu(true, legend);
        const std::string list = frameListXML("rad_de", framesAround(now, 4, 3));
        // One path serves two documents. A query containing "getParameters" gets the layer menu,
        // anything else the frame list. Both texts are captured by value because the handler is
        // called long after this method has returned.
        world.server.answer("//MapService.php", [menu, list](const testsupport::FixtureServer::Request& request) {
            if (request.query.find("getParameters") != std::string::npos)
                return testsupport::FixtureServer::Answer{.body = menu, .contentType = "text/xml"};
            return testsupport::FixtureServer::Answer{.body = list, .contentType = "text/xml"};
        });
        // The menu names "/legend.png", but only the double-size path is answered here. A legend
        // that arrives in a test relying on this answer was therefore asked for under the
        // rewritten address.
        const std::string png = legendPicture();
        world.server.answer("/legend@2x.png", testsupport::FixtureServer::Answer{.body = png, .contentType = "image/png"});
        world.pointMapsAt(world.server.baseURL());
        world.store->setCityObject(MapScreenWorld::berlin());
        screen = MapScreenWorld::makeScreen();
        auto navigation = std::make_shared<pf::ui::NavigationController>();
        navigation->setViewControllers({screen});
        device = std::make_unique<Device>(navigation);
        // Four frames are in the canned list, so a count of four means the menu and the list have
        // both been handled. Fifteen seconds is the upper limit, not a fixed wait.
        pf::RunLoop::main().runUntil([&] { return screen->dtgs().size() == 4u; }, 15.0);
        device->settle();
    }
    // The device goes first, so the screen is no longer on display when the setting is cleared.
    void TearDown() override {
        device.reset();
        pf::UserDefaults::standardUserDefaults().removeObjectForKey("parallax");
    }

    // Draws a plain red picture of 40 by 10 points at scale 1 and returns its PNG bytes as a
    // string, the form in which the fixture server takes a body.
    static std::string legendPicture() {
        auto image = pf::ImageRenderer({40, 10}, 1).image([](pf::GraphicsContext& c) {
            c.setFillColor(pf::Color{1, 0, 0, 1});
            c.fillRect({0, 0, 40, 10});
        });
        const auto data = image->pngData();
        return std::string(data->begin(), data->end());
    }

    // Counts the recorded events of one name by adding up the comparison results. The sink is
    // shared, so callers take a count beforehand and check the difference instead of an absolute
    // number.
    int events(const std::string& name) const {
        int count = 0;
        for (const auto& event : pf::AnalyticsSink::shared().events()) count += event.name == name;
        return count;
    }

    // Members are destroyed in reverse order. With the world declared first, its server and store
    // outlast the screen and the device that use them.
    MapScreenWorld world;
    pf::Date now;
    std::shared_ptr<OVMapViewController> screen;
    std::unique_ptr<Device> device;
};

// The labels start switched on, and each press flips the button. Switching off must empty the map
// at once, without a turn of the run loop, and must store the choice under "showLocations".
TEST_F(MapCitiesTest, SwitchingLabelsOffWhileTheFilterRunsShowsNothing) {
    ASSERT_TRUE(screen->citiesButton().isSelected());
    screen->citiesButtonPressed();
    EXPECT_FALSE(pf::UserDefaults::standardUserDefaults().boolForKey("showLocations"));
    EXPECT_TRUE(screen->scrollView().locations().empty());
    // On and at once off again: the filter's answer waits on the main queue and finds it off.
    screen->citiesButtonPressed();
    screen->citiesButtonPressed();
    // The pending answer has to be let through before looking. Without this the list would be
    // empty merely because the answer had not yet been handled.
    device->settle();
    EXPECT_TRUE(screen->scrollView().locations().empty());
    // Switching on once more brings labels back, which shows that the emptiness above came from
    // the switch and not from a filter that finds no cities.
    screen->citiesButtonPressed();
    pf::RunLoop::main().runUntil([&] { return !screen->scrollView().locations().empty(); }, 15.0);
    EXPECT_FALSE(screen->scrollView().locations().empty());
}

// The start-up's rectangle change comes before any frames, when no labels can be chosen: the
// first frame list brings them, without waiting for the user to move the map.
TEST_F(MapCitiesTest, TheFirstFramesBringTheLabelsWithoutAPan) {
    // The outcome of the wait is itself the check: it is true only if labels appear within the
    // limit, and nothing here reports a rectangle to the screen.
    EXPECT_TRUE(pf::RunLoop::main().runUntil([&] { return !screen->scrollView().locations().empty(); }, 15.0));
}

// A tapped city's badge takes the room of the labels around it: they are placed again, clear of
// it (a neighbour's name lay over the new badge).
TEST_F(MapCitiesTest, ANewBadgeLeavesNoNeighboursLabelOverIt) {
    // Reporting the unchanged rectangle makes the screen choose its labels for the frame now
    // shown.
    screen->mapBoundDidChangeToRect(screen->scrollView(), screen->scrollView().currentBounds());
    pf::RunLoop::main().runUntil([&] { return !screen->scrollView().locations().empty(); }, 15.0);
    // City i belongs to marker i. Both lists are copied before the tap, so the index found below
    // keeps its meaning while the map places its labels again.
    const auto cities = screen->scrollView().locations();
    const auto markers = screen->scrollView().cities().locationViews();
    ASSERT_GE(cities.size(), 2u);
    // Index 0 stands if no city of that name is shown.
    std::size_t tapped = 0;
    for (std::size_t i = 0; i < cities.size(); ++i) {
        if (cities[i]->name() == std::optional<std::string>("Berlin")) tapped = i;
    }
    screen->presentWeatherForLocation(screen->scrollView(), cities[tapped], *markers[tapped]);
    pf::ui::View* badge = app::MapCityMarkers::badgeOf(*markers[tapped]);
    ASSERT_TRUE(badge);
    // A label and the badge sit in different markers, each with its own coordinates. Both
    // rectangles are converted into the scroll view's coordinates before they are compared.
    const pf::Rect covered = badge->convertRectToView(badge->bounds(), &screen->scrollView());
    std::size_t labels = 0;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        // A marker may be without a label, and there is then nothing that could lie under the
        // badge.
        pf::ui::View* label = app::MapCityMarkers::labelOf(*markers[i]);
        if (!label) continue;
        ++labels;
        // The tapped city's own label adds to the count but is not held against its badge.
        if (i == tapped) continue;
        EXPECT_FALSE(label->convertRectToView(label->bounds(), &screen->scrollView()).intersects(covered))
            << cities[i]->name().value_or("?");
    }
    // Without this count the loop would also pass if the tap had removed every label.
    EXPECT_GE(labels, 2u) << "the other labels come back";
}

// A pan that comes before the last one's cities are shown supersedes it: the map ends with the
// cities of the rectangle reported last. A pan back shows the same picture as before, on markers
// the pan away took off.
TEST_F(MapCitiesTest, TheRectangleReportedLastDecidesTheLabels) {
    auto& map = screen->scrollView();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !map.locations().empty(); }, 15.0));
    device->settle();
    // The texts are read from the marker views and not from the list of cities, so the comparison
    // covers what is on display. A marker without a text label yields an empty string, which keeps
    // the positions aligned.
    const auto names = [&] {
        std::vector<std::string> shown;
        for (const auto& view : map.cities().locationViews()) {
            const auto* label = dynamic_cast<const pf::ui::Label*>(app::MapCityMarkers::labelOf(*view));
            shown.push_back(label ? label->attributedText().string() : "");
        }
        return shown;
    };
    // The markers fade in, so the clock is moved on before the snapshot. A picture taken during
    // the fade could differ from the other one although the labels are the same.
    const auto picture = [&] {
        pf::RunLoop::main().advance(1.0);  // the markers faded in
        device->settle();
        return pf::ui::snapshot(device->window(), 1);
    };
    const vbase::MapRect here = map.currentBounds();
    const auto before = names();
    // These pointers serve only to recognise a marker later and are never followed.
    std::vector<const pf::ui::View*> markersBefore;
    for (const auto& view : map.cities().locationViews()) markersBefore.push_back(view.get());
    const auto pictureBefore = picture();
    ASSERT_TRUE(pictureBefore);
    // The neighbouring rectangle has the same size and begins at the east edge of the first. For a
    // width of 10 starting at longitude 5 it would start at 15. Since edges do not count as
    // inside, no city can belong to both.
    const vbase::MapRect east{{here.origin.x + here.width, here.origin.y}, here.width, here.height};
    // The two reports follow each other without a turn of the run loop, so the answer to the first
    // is still outstanding when the second is made.
    screen->mapBoundDidChangeToRect(map, here);
    screen->mapBoundDidChangeToRect(map, east);
    // Waiting for a change alone would not be enough: the settling after it gives a late answer
    // for the first rectangle the chance to overwrite the labels, which would then show up below.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return names() != before; }, 15.0));
    device->settle();
    // The expected cities come from the screen's own list, so they are the same objects as the
    // labelled ones and can be compared as pointers. Each label must belong to the east, but not
    // every eastern city has to be labelled.
    const auto inEast = OVMapViewController::citiesInRect(screen->cities(), east);
    ASSERT_FALSE(map.locations().empty());
    for (const auto& city : map.locations())
        EXPECT_NE(std::find(inEast.begin(), inEast.end(), city), inEast.end()) << city->name().value_or("?");

    // The same race in the other direction: the way back must win over the report for the east
    // made just before it.
    screen->mapBoundDidChangeToRect(map, east);
    screen->mapBoundDidChangeToRect(map, here);
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return names() == before; }, 15.0));
    const auto pictureAfter = picture();
    ASSERT_TRUE(pictureAfter);
    EXPECT_EQ(names(), before);
    // Counts the markers now on the map that were already there before the pan away. One is enough
    // to show that markers are reused and not all built anew.
    std::size_t taken = 0;
    for (const auto& view : map.cities().locationViews())
        taken += std::find(markersBefore.begin(), markersBefore.end(), view.get()) != markersBefore.end();
    EXPECT_GT(taken, 0u) << "the markers the pan away took off were taken up again";
    ASSERT_EQ(pictureAfter->width(), pictureBefore->width());
    ASSERT_EQ(pictureAfter->height(), pictureBefore->height());
    // The rows are compared byte by byte over width times bytes per pixel, which leaves out any
    // padding behind the pixels. Counting differing rows, instead of stopping at the first, shows
    // the extent of a mismatch.
    std::size_t differ = 0;
    for (int y = 0; y < pictureBefore->height(); ++y) {
        differ += std::memcmp(pictureBefore->row(y), pictureAfter->row(y),
                              static_cast<std::size_t>(pictureBefore->width()) * pictureBefore->bytesPerPixel()) != 0;
    }
    EXPECT_EQ(differ, 0u) << "rows that differ";
}

TEST_F(MapCitiesTest, ATapAddsABadgeOnceAndASecondTapTakesItAway) {
    // Labels follow each change of the visible rectangle, with the frame shown at that moment.
    screen->mapBoundDidChangeToRect(screen->scrollView(), screen->scrollView().currentBounds());
    pf::RunLoop::main().runUntil([&] { return !screen->scrollView().locations().empty(); }, 15.0);
    ASSERT_FALSE(screen->scrollView().locations().empty());
    // The first city and the first marker belong together, as the two lists run in parallel.
    auto city = screen->scrollView().locations().front();
    auto marker = screen->scrollView().cities().locationViews().front();
    // A city kept from the last launch, tapped where it has no badge, is not listed twice.
    auto kept = std::make_shared<vbase::OVMapCityAnnotation>(*city);
    // The list may already hold cities at the start, so the checks below are made relative to this
    // size.
    const auto before = screen->weatherCities().size();
    // The first tap goes through the copy and adds the badge, the second through the original and
    // removes it. The two objects are thus treated as the same city although their pointers
    // differ.
    screen->presentWeatherForLocation(screen->scrollView(), kept, *marker);
    screen->presentWeatherForLocation(screen->scrollView(), city, *marker);  // the badge is there: removed
    // Counts the weather badges among the marker's subviews by type, so a label in the same marker
    // is left out and two badges would be seen as two.
    auto badges = [&] {
        int n = 0;
        for (const auto& sub : marker->subviews()) n += std::dynamic_pointer_cast<app::OVMapWeatherDetailView>(sub) != nullptr;
        return n;
    };
    EXPECT_EQ(badges(), 0);
    EXPECT_EQ(screen->weatherCities().size(), before);
    // The same pair the other way round: the original adds the badge and the copy removes it.
    screen->presentWeatherForLocation(screen->scrollView(), city, *marker);
    screen->presentWeatherForLocation(screen->scrollView(), kept, *marker);
    EXPECT_EQ(badges(), 0);
    // This fifth tap finds no badge, so it leaves exactly one, and the list is one entry longer
    // than at the start.
    screen->presentWeatherForLocation(screen->scrollView(), city, *marker);
    EXPECT_EQ(badges(), 1);
    ASSERT_EQ(screen->weatherCities().size(), before + 1);

    // Written on leaving, read at the next launch.
    screen->writeWeatherCities();
    auto next = MapScreenWorld::makeScreen();
    // The second screen has a list of its own, so it can know the new city only from what the
    // first one stored.
    next->loadViewIfNeeded();
    ASSERT_EQ(next->weatherCities().size(), before + 1);
    // The names are compared because the city read back is a new object.
    EXPECT_EQ(next->weatherCities().back()->name(), city->name());
}

// The fixture sets no answer for a grid tile, so a city without an identifier cannot get one. A
// bare view serves as the marker: any subview in it would have been added by the tap.
TEST_F(MapCitiesTest, ACityWithoutIdentifierThatTheGridCannotPlaceGetsNoBadge) {
    auto city = MapScreenWorld::city(std::nullopt, "Nowhere", 52.5, 13.4, 1);
    pf::ui::View marker;
    screen->presentWeatherForLocation(screen->scrollView(), city, marker);
    EXPECT_TRUE(marker.subviews().empty());
    EXPECT_TRUE(std::none_of(screen->weatherCities().begin(), screen->weatherCities().end(),
                             [&](const auto& c) { return c == city; }));
}

// The location grid's tile 4 with one place in it: identifier 18228265 in Berlin's cell.
std::string berlinGridTile() {
    using Grid = vbase::OVLocationIDService;
    // The tile starts as zeros, so each cell but the one filled below is empty. The test that
    // follows relies on this when it taps a second place in the same tile.
    pf::Data tile(Grid::kTileBytes, 0);
    // The cells are stored row by row: 375 whole rows are skipped, then 134 cells within the row.
    // This must be the cell the service works out for 52.52 north, 13.40 east, where the tests put
    // their unnamed city.
    const std::size_t cell = 375 * Grid::kRowBytes + 134 * Grid::kCellBytes;
    const std::uint8_t berlin[] = {0x7D, 0x8D, 0xA9, 253};
    std::copy(std::begin(berlin), std::end(berlin), tile.begin() + static_cast<std::ptrdiff_t>(cell));
    // The service reads the tile compressed, so the bytes are packed before they are served under
    // the ".gz" path.
    const pf::Data packed = *pf::Gzip::deflate(tile);
    return std::string(packed.begin(), packed.end());
}

// Without the grid tile the look-up only starts its download and the tap shows nothing; the
// download puts the tile into the cache (it holds no tile itself), and the next tap reads it
// from there, names the city and shows its badge. Taps in the tile then use the tile held.
TEST_F(MapCitiesTest, ACityWithoutIdentifierIsNamedByTheGridTileOnceItIsIn) {
    using Grid = vbase::OVLocationIDService;
    world.server.answer("/4.plist.gz", testsupport::FixtureServer::Answer{.body = berlinGridTile(),
                                                                          .contentType = "application/octet-stream"});
    // Counts the requests that reached the server, so a download begun without need is noticed
    // even if its result is not used.
    const auto tileRequests = [&] {
        int count = 0;
        for (const auto& request : world.server.requests()) count += request.path == "/4.plist.gz";
        return count;
    };
    auto city = MapScreenWorld::city(std::nullopt, "Unnamed", 52.52, 13.40, 1);
    pf::ui::View marker;
    // The first tap must leave everything as it was: no subview, no identifier on the city, and no
    // tile number in the service.
    screen->presentWeatherForLocation(screen->scrollView(), city, marker);
    EXPECT_TRUE(marker.subviews().empty());
    EXPECT_FALSE(city->uid());
    EXPECT_FALSE(screen->lbsService()->latestImgNumber());
    // The cached file is what to wait for, since the download itself changes neither the city nor
    // the service.
    ASSERT_TRUE(pf::RunLoop::main().runUntil(
        [&] { return pf::FileManager::defaultManager().fileExists(Grid::cachedTilePath(4)); }, 15.0));
    device->settle();

    // The identifier and the badge are checked straight after this call, without running the loop,
    // so the cached tile has to be read and applied during the tap.
    screen->presentWeatherForLocation(screen->scrollView(), city, marker);
    ASSERT_TRUE(city->uid());
    EXPECT_EQ(city->uid()->integerValue(), 18228265);
    EXPECT_TRUE(app::MapCityMarkers::badgeOf(marker));
    ASSERT_FALSE(screen->weatherCities().empty());
    EXPECT_EQ(screen->weatherCities().back(), city);
    // The number of the tile now held, which was still unset after the first tap.
    EXPECT_EQ(screen->lbsService()->latestImgNumber(), 4);

    // An empty cell of the tile held names nothing, and nothing more is asked of the server.
    auto nowhere = MapScreenWorld::city(std::nullopt, "Field", 52.0, 13.0, 1);
    pf::ui::View other;
    screen->presentWeatherForLocation(screen->scrollView(), nowhere, other);
    EXPECT_FALSE(nowhere->uid());
    EXPECT_TRUE(other.subviews().empty());
    // A download started by the last tap would need the run loop to reach the server, so the loop
    // is run before the requests are counted.
    device->settle();
    EXPECT_EQ(tileRequests(), 1);
}

// A grid tile that does not come (an error page, a body that does not inflate, a cut transfer)
// names nothing and holds no tile: the next tap asks again, and once the tile is in, the
// city is named. The failure only lowers the indicator: menu, frames and labels stay.
TEST_F(MapCitiesTest, AFailedGridTileNamesNothingAndIsAskedAgain) {
    using Grid = vbase::OVLocationIDService;
    using Answer = testsupport::FixtureServer::Answer;
    struct Case {
        const char* name;
        Answer answer;
    };
    // Three ways to fail: an error status with a page as its body, a complete body that is not
    // compressed data, and a transfer that announces 4096 bytes but delivers 64.
    const Case cases[] = {
        {"ServerError", Answer{.status = 500, .body = "<html>Internal Server Error</html>", .contentType = "text/html"}},
        {"NoGzip", Answer{.body = "not a gzip stream", .contentType = "application/octet-stream"}},
        {"CutTransfer", Answer{.body = berlinGridTile().substr(0, 64), .contentType = "application/octet-stream",
                               .announcedLength = 4096}},
    };
    // This menu records what it is given. An empty record after a failure shows that the screen
    // passed it nothing.
    auto menu = std::make_shared<mapstest::RecordingLayerMenu>();
    screen->setLayerController(menu);
    // The labels must be present before the first failure; otherwise the later check that they are
    // still there would say nothing about the failure.
    pf::RunLoop::main().runUntil([&] { return !screen->scrollView().locations().empty(); }, 15.0);
    auto& application = pf::ui::Application::shared();
    const auto tileRequests = [&] {
        int count = 0;
        for (const auto& request : world.server.requests()) count += request.path == "/4.plist.gz";
        return count;
    };
    // Until the tap's download was answered and its notice handled (the start raised the indicator).
    const auto tapAndWait = [&](const std::shared_ptr<vbase::OVMapCityAnnotation>& city, pf::ui::View& marker) {
        // First the request has to reach the server, then its answer has to be handled, which
        // shows in the indicator going out. Waiting for the indicator alone could end before the
        // request was made. The result is the number of new requests, so 1 means that the tap
        // asked exactly once.
        const int before = tileRequests();
        screen->presentWeatherForLocation(screen->scrollView(), city, marker);
        pf::RunLoop::main().runUntil([&] { return tileRequests() > before; }, 15.0);
        pf::RunLoop::main().runUntilIdle();
        pf::RunLoop::main().runUntil([&] { return !application.isNetworkActivityIndicatorVisible(); }, 15.0);
        pf::RunLoop::main().runUntilIdle();
        return tileRequests() - before;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.server.answer("/4.plist.gz", c.answer);
        // Each case gets a fresh city and marker, so an identifier or badge left by an earlier
        // case cannot hide a wrong result.
        auto city = MapScreenWorld::city(std::nullopt, "Unnamed", 52.52, 13.40, 1);
        pf::ui::View marker;
        EXPECT_EQ(tapAndWait(city, marker), 1);
        EXPECT_FALSE(application.isNetworkActivityIndicatorVisible());
        EXPECT_FALSE(city->uid());
        EXPECT_TRUE(marker.subviews().empty());
        // The second request shows that the failure was not kept as an answer for this tile.
        EXPECT_EQ(tapAndWait(city, marker), 1) << "asked again";
        EXPECT_FALSE(screen->lbsService()->latestImgNumber());
        EXPECT_FALSE(city->uid());
        EXPECT_TRUE(marker.subviews().empty());
        EXPECT_TRUE(std::none_of(screen->weatherCities().begin(), screen->weatherCities().end(),
                                 [&](const auto& kept) { return kept == city; }));
        // The frames, menu and labels come from other downloads, so a failed tile must not reset
        // them.
        EXPECT_TRUE(menu->contents.empty()) << "the menu was not emptied";
        EXPECT_FALSE(screen->parameters().empty());
        EXPECT_EQ(screen->dtgs().size(), 4u);
        EXPECT_FALSE(screen->scrollView().locations().empty());
    }

    // Mended: the tap after the download names the city and shows its badge.
    world.server.answer("/4.plist.gz", Answer{.body = berlinGridTile(), .contentType = "application/octet-stream"});
    auto city = MapScreenWorld::city(std::nullopt, "Unnamed", 52.52, 13.40, 1);
    pf::ui::View marker;
    // The first tap after the mending still only fetches the tile. It is the next one that reads
    // it from the cache.
    EXPECT_EQ(tapAndWait(city, marker), 1);
    ASSERT_TRUE(pf::FileManager::defaultManager().fileExists(Grid::cachedTilePath(4)));
    screen->presentWeatherForLocation(screen->scrollView(), city, marker);
    ASSERT_TRUE(city->uid());
    EXPECT_EQ(city->uid()->integerValue(), 18228265);
    EXPECT_TRUE(app::MapCityMarkers::badgeOf(marker));
}

// A frame exactly 90 minutes away is too far for badges.
TEST_F(MapCitiesTest, BadgesFollowTheFrameWithinNinetyMinutes) {
    // The frames are handed over directly, without the server. They lie 5400 and 5399 seconds
    // back, so they differ by one second around the limit of 90 minutes.
    screen->didFinishProductionDownloadWithDicts(
        *screen->mapService(),
        pf::Array{pf::Value(pf::Dictionary{{"dtg", pf::Value(pf::Date(now.timeIntervalSince1970() - 5400))}}),
                  pf::Value(pf::Dictionary{{"dtg", pf::Value(pf::Date(now.timeIntervalSince1970() - 5399))}})},
        "rad_de");
    // The newer frame, 5399 seconds old, is the one shown first, and it is just within the limit.
    ASSERT_EQ(screen->currentDtg(), 1);
    EXPECT_TRUE(screen->scrollView().displaysWeather());
    // One step back leads to the frame of exactly 5400 seconds, where the badges go. The step
    // forward brings them back, so the decision is made anew for each frame.
    screen->backButtonPressed();
    EXPECT_FALSE(screen->scrollView().displaysWeather());
    screen->forwardButtonPressed();
    EXPECT_TRUE(screen->scrollView().displaysWeather());
}

TEST_F(MapCitiesTest, TheLegendIsReadInItsDoubleSizeFormAndOnlyForTheLayerShown) {
    // The legend starts hidden, so the first press shows it and begins the download.
    ASSERT_TRUE(screen->legendView().isHidden());
    screen->legendButtonPressed();
    EXPECT_FALSE(screen->legendView().isHidden());
    pf::RunLoop::main().runUntil([&] { return screen->legendView().image() != nullptr; }, 15.0);
    ASSERT_TRUE(screen->legendView().image());
    EXPECT_DOUBLE_EQ(screen->legendView().image()->scale(), 2);
    // Hidden again: nothing is fetched.
    screen->legendButtonPressed();
    EXPECT_TRUE(screen->legendView().isHidden());
}

// The legend is fetched at the screen's scale, two at most: the plain file on scale 1, the
// double-size one from scale 2 up.
TEST_F(MapCitiesTest, TheLegendFollowsTheScreenScaleUpToTwo) {
    const std::string png = legendPicture();
    // The plain path is added to the double-size one from the fixture, so a request for the wrong
    // file would be answered too and is caught by its path below.
    world.server.answer("/legend.png", testsupport::FixtureServer::Answer{.body = png, .contentType = "image/png"});
    struct Case {
        double screenScale;
        const char* path;
        double pictureScale;
    };
    // The screen's scale is shared with other tests. A destructor puts it back, even when a failed
    // assertion leaves the test early.
    struct ScaleTwoAtEnd {
        ~ScaleTwoAtEnd() { pf::ui::Screen::mainScreen().setScale(2); }
    } atEnd;
    for (const Case& c : {Case{1, "/legend.png", 1}, Case{2, "/legend@2x.png", 2}, Case{3, "/legend@2x.png", 2}}) {
        pf::ui::Screen::mainScreen().setScale(c.screenScale);
        // Without this the wait would be satisfied at once by the picture of the round before.
        screen->legendView().setImage(nullptr);
        const auto asked = world.server.requests().size();
        screen->legendButtonPressed();
        ASSERT_FALSE(screen->legendView().isHidden());
        EXPECT_TRUE(pf::RunLoop::main().runUntil([&] { return screen->legendView().image() != nullptr; }, 15.0));
        // The last request may be judged only if this round made one; otherwise the path would be
        // that of an earlier request.
        ASSERT_GT(world.server.requests().size(), asked);
        EXPECT_EQ(world.server.requests().back().path, c.path) << c.screenScale;
        ASSERT_TRUE(screen->legendView().image());
        EXPECT_DOUBLE_EQ(screen->legendView().image()->scale(), c.pictureScale);
        // Hides the legend again, so that the next round's press shows it and fetches instead of
        // hiding it.
        screen->legendButtonPressed();
    }
}

// A legend that comes after its layer stopped being shown stays away.
TEST_F(MapCitiesTest, ALateLegendOfALayerNoLongerShownIsDropped) {
    // Shared by the test and the server's handler, which waits while the main run loop goes on.
    // The flag "free" is guarded by the mutex, while "answered" is atomic because the test reads
    // it without the lock.
    struct Held {
        std::mutex mutex;
        std::condition_variable released;
        bool free = false;
        std::atomic<bool> answered{false};
    };
    // The handler holds its own share, so this state stays alive even if the test ends while the
    // handler is still waiting.
    auto held = std::make_shared<Held>();
    const std::string png = legendPicture();
    world.server.answer("/legend@2x.png", [held, png](const testsupport::FixtureServer::Request&) {
        std::unique_lock lock(held->mutex);
        // The condition is checked before waiting, so a release that comes early is not missed.
        // The ten-second limit keeps the server from hanging if none comes.
        held->released.wait_for(lock, std::chrono::seconds(10), [&] { return held->free; });
        held->answered = true;
        return testsupport::FixtureServer::Answer{.body = png, .contentType = "image/png"};
    });
    // The lock is given up before the waiting handler is notified, so it can take the mutex as
    // soon as it wakes.
    auto release = [held] {
        {
            std::lock_guard lock(held->mutex);
            held->free = true;
        }
        held->released.notify_all();
    };
    // Releases the handler on every way out, including a failed assertion. On the normal way this
    // is a second release, which only sets the same flag again.
    struct AtEnd {
        std::function<void()> release;
        ~AtEnd() { release(); }
    } atEnd{release};
    screen->legendButtonPressed();
    // The layer may change only after the request has arrived. Changed earlier, there would be no
    // late legend to drop.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !world.server.requests().empty() &&
                                                           world.server.requests().back().path == "/legend@2x.png"; },
                                             15.0));
    // Over the Alps the Alps layer, which has no legend, takes over.
    screen->mapBoundDidChangeToRect(screen->scrollView(), vbase::MapRect{{9, 47.5}, 4, -1});
    // The rectangle spans longitudes 9 to 13 and latitudes 47.5 down to 46.5. Checking the layer
    // makes sure that the legend really is out of date before it is let go.
    ASSERT_EQ(screen->currentParameterDesc()->paramID(), "rad_alps");
    release();
    // The flag is set just before the answer is returned, so it does not yet mean that the picture
    // has arrived. That is why the last check gives it another second.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return held->answered.load(); }, 15.0));
    // Given its time to arrive, it is not shown.
    EXPECT_FALSE(pf::RunLoop::main().runUntil([&] { return screen->legendView().image() != nullptr; }, 1.0));
}

// The address comes from outside: one that is no web address is not read.
TEST_F(MapCitiesTest, ALegendAddressThatIsNoWebAddressIsRefused) {
    // The file exists and holds a valid picture, so a missing image at the end cannot be blamed on
    // a failed read.
    const auto picture = world.env.sandbox() / "legend.png";
    const std::string png = legendPicture();
    std::ofstream(picture, std::ios::binary) << png;
    // The changed address goes into a copy, so the screen's own layer keeps its legend.
    auto layer = std::make_shared<vbase::MapParameterDescriptor>(*screen->currentParameterDesc());
    layer->setLegend("file://" + picture.string());
    // The view is made visible and given a picture first. The refusal must therefore also take
    // away a legend already shown, and do so within the call, as the loop is not run afterwards.
    screen->legendView().setHidden(false);
    screen->legendView().setImage(std::make_shared<pf::Image>(*pf::Image::decode(pf::Data(png.begin(), png.end()))));
    screen->fetchLegendForParameterDescriptor(layer);
    EXPECT_FALSE(screen->legendView().image());
}

TEST_F(MapCitiesTest, LocateMeWithoutLocationServicesExplainsAndDeselects) {
    pf::LocationSimulator::current()->setAuthorizationStatus(pf::LocationAuthorizationStatus::Denied);
    // The press is recorded even though it cannot be carried out, so the count must rise by one
    // here too.
    const int before = events("Maps_Tab_LocateMe_Tapped");
    screen->locateMePressed(&screen->locateMeButton());
    EXPECT_FALSE(screen->locateMeButton().isSelected());
    EXPECT_TRUE(screen->presentedViewController());
    EXPECT_EQ(events("Maps_Tab_LocateMe_Tapped"), before + 1);
    // A failed update while selected deselects too.
    screen->locateMeButton().setSelected(true);
    // A notification without any content stands for an update that brought no position.
    pf::Notification failed;
    screen->didUpdateLocation(failed);
    EXPECT_FALSE(screen->locateMeButton().isSelected());
    // A fix moves the own-position marker and, while selected, the map.
    screen->showNewLocation({13.4, 52.5});
    EXPECT_FALSE(screen->scrollView().locationView().isHidden());
}

// Location services allowed: a press with a fix at hand, or one whose fix comes after it, zooms the
// map to the fix at the largest zoom and shows the own-position marker there, with no message; the
// press is told as the page event always and as the "Maps" / "Locate me" event while analytics is on.
struct LocateCase {
    const char* name;
    // True if a position is already known when the button is pressed, false if it is delivered
    // only afterwards.
    bool fixBeforePress;
    // True if analytics is disabled, which suppresses the category event but not the page event.
    bool analyticsOff;
};

class MapLocateTest : public MapCitiesTest, public ::testing::WithParamInterface<LocateCase> {
protected:
    // The analytics switch lives in the shared defaults and is removed before the common clean-up,
    // so later tests start without it.
    void TearDown() override {
        pf::UserDefaults::standardUserDefaults().removeObjectForKey(app::AnalyticsGate::kAnalyticsDisabledKey);
        MapCitiesTest::TearDown();
    }

    // Counts the events whose name, category, item and empty label all match. The lookup returns
    // an empty value for an absent parameter instead of reading past the end of the map.
    static int locateEvents() {
        int count = 0;
        for (const auto& event : pf::AnalyticsSink::shared().events()) {
            const auto field = [&](const char* key) {
                const auto found = event.parameters.find(key);
                return found == event.parameters.end() ? pf::Value() : found->second;
            };
            count += event.name == app::AnalyticsWrapper::kEventName &&
                     field(app::AnalyticsWrapper::kItemCategoryKey) == pf::Value(std::string("Maps")) &&
                     field(app::AnalyticsWrapper::kItemNameKey) == pf::Value(std::string("Locate me")) &&
                     field(app::AnalyticsWrapper::kLabelKey) == pf::Value(std::string());
        }
        return count;
    }

    // The coordinate under the middle of the map, with x as longitude and y as latitude.
    pf::Point mapCentre() const { return screen->scrollView().coordinateForPoint(screen->getMapCenterPoint()); }

    // Moves of the map are animated. The clock is moved on and the device settled, so the centre
    // is read at rest and not on the way.
    void finishMoves() {
        pf::RunLoop::main().advance(1.0);
        device->settle();
    }
};

TEST_P(MapLocateTest, AFixZoomsTheMapToTheOwnPosition) {
    const LocateCase& c = GetParam();
    pf::UserDefaults::standardUserDefaults().setBool(c.analyticsOff, app::AnalyticsGate::kAnalyticsDisabledKey);
    auto simulator = pf::LocationSimulator::current();
    simulator->setAuthorizationStatus(pf::LocationAuthorizationStatus::AuthorizedWhenInUse);
    // Here latitude comes first, while points on the map have longitude as x. The final checks
    // therefore expect x at 9.99 and y at 53.55.
    const pf::Location hamburg({53.55, 9.99}, 0, 20, -1, world.env.clock().now());
    auto& locations = app::LocationManager::shared();
    finishMoves();
    // The start is more than three degrees of longitude from the fix, so a map that never moved
    // cannot pass the final check with its tolerance of 0.01.
    const pf::Point berlin = mapCentre();
    ASSERT_NEAR(berlin.x, 13.4, 1.0);
    ASSERT_NEAR(berlin.y, 52.5, 1.0);
    if (c.fixBeforePress) {
        (void)locations.currentLocation();
        ASSERT_FALSE(simulator->deliverLocations({hamburg}));
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return locations.currentLocationOrNil().has_value(); }, 15.0));
        finishMoves();
        // Heard while the button is off: the marker moves, the map stays.
        EXPECT_FALSE(screen->scrollView().locationView().isHidden());
        EXPECT_NEAR(mapCentre().x, berlin.x, 1e-6);
        EXPECT_NEAR(mapCentre().y, berlin.y, 1e-6);
    }
    // Both counts are taken after the fix has been delivered, so the differences below cover the
    // press alone.
    const int pages = events("Maps_Tab_LocateMe_Tapped");
    const int categories = locateEvents();
    // The event is sent to the button itself, so the link from the button to the screen's action
    // is checked as well.
    screen->locateMeButton().sendActionsForControlEvents(pf::ui::Control::TouchUpInside);
    EXPECT_TRUE(screen->locateMeButton().isSelected());
    EXPECT_EQ(events("Maps_Tab_LocateMe_Tapped"), pages + 1);
    EXPECT_EQ(locateEvents(), categories + (c.analyticsOff ? 0 : 1));
    // In this case the button is already selected when the fix arrives. Until then the centre must
    // stay where it was.
    if (!c.fixBeforePress) {
        finishMoves();
        EXPECT_NEAR(mapCentre().x, berlin.x, 1e-6) << "no fix yet: the map waits";
        ASSERT_FALSE(simulator->deliverLocations({hamburg}));
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return locations.currentLocationOrNil().has_value(); }, 15.0));
    }
    finishMoves();
    EXPECT_FALSE(screen->presentedViewController()) << "no message while location services are allowed";
    EXPECT_FALSE(screen->scrollView().locationView().isHidden());
    const pf::Point centre = mapCentre();
    EXPECT_NEAR(centre.x, 9.99, 0.01);
    EXPECT_NEAR(centre.y, 53.55, 0.01);
    EXPECT_DOUBLE_EQ(screen->scrollView().zoomScale(), screen->scrollView().maximumZoomScale());
    // The fix arriving after the press must not be counted as another press.
    EXPECT_EQ(events("Maps_Tab_LocateMe_Tapped"), pages + 1);
}

// The case's name becomes part of the test's name, so it must be unique and consist of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, MapLocateTest,
                         ::testing::Values(LocateCase{"FixAtHand", true, false}, LocateCase{"FixAfterThePress", false, false},
                                           LocateCase{"FixAtHandAnalyticsOff", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapCitiesTest, ParallaxGrowsTheMapAndRecordsTwoTiltEffects) {
    // The original frame is the reference both for the growth and for the exact return at the end.
    const pf::Rect frame = screen->scrollView().frame();
    pf::UserDefaults::standardUserDefaults().setBool(true, "parallax");
    screen->applyParallax();
    EXPECT_EQ(screen->scrollView().frame().width, frame.width + 40);
    EXPECT_EQ(screen->scrollView().contentInset().top, 10);
    ASSERT_EQ(screen->scrollView().motionEffects().size(), 1u);
    // The two tilt effects come as one group, so the view itself holds a single effect. Inside the
    // group the horizontal one comes first, and the checks depend on that order.
    auto group = std::dynamic_pointer_cast<pf::ui::MotionEffectGroup>(screen->scrollView().motionEffects().front());
    ASSERT_TRUE(group);
    ASSERT_EQ(group->motionEffects().size(), 2u);
    auto x = std::dynamic_pointer_cast<pf::ui::InterpolatingMotionEffect>(group->motionEffects()[0]);
    auto y = std::dynamic_pointer_cast<pf::ui::InterpolatingMotionEffect>(group->motionEffects()[1]);
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->keyPath(), "center.x");
    EXPECT_EQ(y->keyPath(), "center.y");
    EXPECT_EQ(x->minimumRelativeValue(), 15);
    EXPECT_EQ(y->maximumRelativeValue(), -15);
    // Applying the setting again must not add a second group to the first.
    screen->applyParallax();
    EXPECT_EQ(screen->scrollView().motionEffects().size(), 1u);
    // Switched off, the frame must be exactly the one from the start; growth that was not fully
    // taken back would show here.
    pf::UserDefaults::standardUserDefaults().setBool(false, "parallax");
    screen->applyParallax();
    EXPECT_EQ(screen->scrollView().frame(), frame);
    EXPECT_TRUE(screen->scrollView().motionEffects().empty());
}

TEST_F(MapCitiesTest, TheActionButtonShowsTheActivityPopoverOnBlack) {
    screen->actionButtonPressed();
    // The presentation has to finish before the popover and its background can be looked at.
    device->settle();
    auto shown = screen->presentedViewController();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->popoverPresentationController());
    EXPECT_EQ(shown->popoverPresentationController()->backgroundColor(), std::optional<pf::Color>(pf::Color::colorWithWhite(0)));
}

// The popover's button hands the screen's layer and visible rectangle to the globe application,
// the popover gone first.
TEST_F(MapCitiesTest, ThePopoversButtonHandsTheShownLayerAndRectangleToTheGlobe) {
    auto& application = pf::ui::Application::shared();
    // The scheme has to be allowed before the button is pressed, since the hand-over opens an
    // address with it.
    application.allowOpeningScheme("globora");
    // The application object is shared and may have opened addresses before, so only the increase
    // is checked.
    const std::size_t before = application.urlsOpenedOutside().size();
    ASSERT_TRUE(screen->currentParameterDesc());
    screen->actionButtonPressed();
    device->settle();
    // The cast also gives null if some other controller is presented, which the assertion then
    // catches.
    auto* activity = dynamic_cast<app::OVActivityViewController*>(screen->presentedViewController());
    ASSERT_TRUE(activity);
    activity->actionButton()->sendActionsForControlEvents(pf::ui::Control::TouchUpInside);
    device->settle();
    EXPECT_FALSE(screen->presentedViewController());
    ASSERT_EQ(application.urlsOpenedOutside().size(), before + 1);
    // The expected address is built by the same function from the layer and rectangle now on
    // screen. The check thus concerns which values are handed over, not how the address is
    // written.
    const auto expected = app::GloboraHandOver::sceneAddress(screen->currentParameterDesc().get(),
                                                            screen->scrollView().currentBounds());
    ASSERT_TRUE(expected);
    EXPECT_EQ(application.urlsOpenedOutside().back().absoluteString(), expected->absoluteString());
}

}  // namespace
