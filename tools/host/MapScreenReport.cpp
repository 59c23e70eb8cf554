/*
 * Drives the map screen much as a user would and takes a picture of its window. The steps build on
 * each other, since the answers arrive while the main loop turns: the menu gives the radar group,
 * the group its frames, the last frame is chosen on the slider, and the city labels then allow up
 * to two cities to be tapped. Their observations are fetched before the taps, so that the badges
 * have something to show. The helpers pick the cities by their position on the screen, let
 * downloads and layout come to rest, and read the badges back for the printed lines.
 */
#include "tools/host/MapScreenReport.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iostream>
#include <numeric>
#include <utility>
#include <vector>

#include "Veltrano/maps/badges/OVMapWeatherDetailView.h"
#include "Veltrano/maps/player/OVSlider.h"
#include "Veltrano/maps/screen/MapScreens.h"
#include "Veltrano/maps/screen/OVMapViewController.h"
#include "Veltrano/maps/tiled/MapCityMarkers.h"
#include "Veltrano/maps/tiled/MapScrollView.h"
#include "Veltrano/shell/appearance/ShellAppearance.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/pictures/OVMapCityAnnotation.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "tools/host/HostClock.h"
#include "tools/host/HostTexts.h"
#include "tools/host/MainLoopWait.h"
#include "tools/host/MapCoverage.h"
#include "tools/host/PictureWriter.h"

namespace host {
namespace {

using app::OVMapViewController;

// Badges keep this far apart on the screen (points), so that neither hides the other.
constexpr double kBadgeSeparation = 120;
// Room the badge takes above and left of its city, and the label to its right.
constexpr double kBadgeReach = 40;
// On a screen 375 points wide a marker's frame must therefore lie between 40 and 275 points
// across.
constexpr double kLabelReach = 100;

// Until the screen's tiles and badges' observations are in and the main loop has nothing left.
void settle(const OVMapViewController& screen, pf::ui::Window& window) {
    // Layout can ask for further tiles after the first ones are in, so waiting, idling and layout
    // are repeated. Three rounds bound the time to about 90 seconds of waiting for downloads; a
    // timeout is not reported, and the caller goes on with what is there.
    for (int i = 0; i < 3; ++i) {
        pf::RunLoop::main().runUntil([&] { return !screen.mapService() || !screen.mapService()->hasPendingDownloads(); },
                                     MapScreenReport::kLimitSeconds);
        pf::RunLoop::main().runUntilIdle();
        window.layoutIfNeeded();
    }
}

// Two named cities the screen shows above its controls, the place's own first, apart.
std::vector<std::size_t> twoCities(OVMapViewController& screen, const vbase::LocationResult& place) {
    // Cities and markers are parallel lists, read with the same index. The indices returned hold
    // only as long as the screen keeps these lists as they are.
    const auto& cities = screen.scrollView().locations();
    const auto& markers = screen.scrollView().cities().locationViews();
    std::vector<std::size_t> order(cities.size());
    std::iota(order.begin(), order.end(), 0);
    const auto distance = [&](std::size_t i) {
        const auto& c = *cities[i];
        // Larger than any distance in degrees, so cities without coordinates sort to the end and
        // the comparison keeps the strict order std::sort needs.
        if (!c.longitude() || !c.latitude()) return 1e9;
        return std::hypot(c.longitude()->doubleValue() - place.coordinate().longitude,
                          c.latitude()->doubleValue() - place.coordinate().latitude);
    };
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return distance(a) < distance(b); });
    const double width = screen.view().bounds().width;
    const double bottom = screen.controlsView().frame().minY() - kBadgeReach;
    std::vector<std::size_t> chosen;
    pf::Point first;
    for (std::size_t i : order) {
        if (!cities[i]->uid() || cities[i]->uid()->integerValue() < 1 || !app::MapCityMarkers::labelOf(*markers[i])) continue;
        // The marker's frame is in the scroll view's coordinates, while the margins are measured
        // on the screen's own view.
        const pf::Rect at = screen.view().convertRectFromView(markers[i]->frame(), &screen.scrollView());
        if (at.minX() < kBadgeReach || at.maxX() > width - kLabelReach || at.minY() < kBadgeReach || at.maxY() > bottom)
            continue;
        // Measured between the top left corners: 100 across and 60 down is about 117 points and
        // too close, 100 and 70 is about 122 and far enough.
        if (!chosen.empty() && std::hypot(at.minX() - first.x, at.minY() - first.y) < kBadgeSeparation) continue;
        if (chosen.empty()) first = at.origin();
        chosen.push_back(i);
        if (chosen.size() == 2) break;
    }
    // Fewer than two cities, even none, is a valid result; the picture then has fewer badges.
    return chosen;
}

// Each city's newest observation, fetched now, so that its badge has a temperature.
void fetchObservations(const std::vector<std::shared_ptr<vbase::OVMapCityAnnotation>>& cities) {
    // One count for each city, taken off by its answer, failed or not, or in the loop when no
    // request was started. The blocks share the counter, so an answer after the timeout still
    // finds it alive.
    auto left = std::make_shared<std::atomic<int>>(static_cast<int>(cities.size()));
    for (const auto& city : cities) {
        const bool started = vbase::WeatherService::sharedManager().updateWeatherFromServerForLocation(
            city, vbase::WeatherService::kModuleObservation, [left](bool, const pf::Error&) { --*left; });
        if (!started) --*left;
    }
    // The result is left aside: without an observation in time the report goes on, and a badge
    // without text is printed as "-".
    MainLoopWait::until([&] { return left->load() <= 0; }, MapScreenReport::kLimitSeconds, "the badges' observations");
}

std::string badgeLine(const OVMapViewController& screen) {
    std::string line;
    const auto& cities = screen.scrollView().locations();
    const auto& markers = screen.scrollView().cities().locationViews();
    for (std::size_t i = 0; i < markers.size(); ++i) {
        // The cast gives null both for a marker without a badge and for a badge of another class,
        // and either is passed over.
        auto* badge = dynamic_cast<app::OVMapWeatherDetailView*>(app::MapCityMarkers::badgeOf(*markers[i]));
        if (!badge) continue;
        if (!line.empty()) line += ", ";
        line += cities[i]->name().value_or("?") + " " + (badge->tt().text().empty() ? "-" : badge->tt().text());
    }
    return line.empty() ? HostTexts::text("none") : line;
}

}  // namespace

MapScreenReport::MapScreenReport(std::shared_ptr<vbase::LocationResult> location, std::filesystem::path folder,
                                 PictureWriter& pictures)
    : location_(std::move(location)), folder_(std::move(folder)), pictures_(pictures) {}

bool MapScreenReport::print(std::ostream& out) const {
    app::MapScreens::registerInterface();
    app::ShellAppearance::setupAppearance(nullptr);
    auto screen = std::dynamic_pointer_cast<OVMapViewController>(
        pf::ui::Storyboard::named(app::MapScreens::kStoryboard)
            ->instantiateViewControllerWithIdentifier(OVMapViewController::kStoryboardIdentifier));
    // Null as well when the storyboard's controller is of another class.
    if (!screen) {
        std::cerr << "host: no map screen\n";
        return false;
    }
    auto window = std::make_shared<pf::ui::Window>(
        std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, 375, 667}, 2, pf::EdgeInsets{20, 0, 0, 0}));
    window->setRootViewController(std::make_shared<pf::ui::NavigationController>(screen));
    window->makeKeyAndVisible();
    // From here on each way out passes through this block, which hands its argument back as the
    // result. Playback is stopped and the window emptied first, and the loop then runs idle while
    // screen and window still exist, so that work left in the queue can finish.
    const auto close = [&](bool result) {
        if (screen->isPlaying()) screen->stopAnimation();
        window->setRootViewController(nullptr);
        pf::RunLoop::main().runUntilIdle();
        return result;
    };
    // The wait prints its own line on a timeout, so nothing more is written here.
    if (!MainLoopWait::until([&] { return !screen->parameters().empty(); }, kLimitSeconds, "the map menu")) return close(false);
    const auto group = MapCoverage::radarGroup(screen->parameters());
    if (!group) {
        std::cerr << "host: the map menu has no radar group\n";
        return close(false);
    }
    const auto file = std::filesystem::absolute(folder_ / kFileName);
    if (!MapCoverage::covers(*group, location_->coordinate())) {
        // No frame of the radar can come; an earlier run's picture of another place goes.
        std::error_code ignored;
        // The overload with an error code does not throw when the file cannot be removed, and a
        // file that was not there is no error.
        std::filesystem::remove(file, ignored);
        out << "\n"
            << HostTexts::format("Map screen: no radar at %@, which lies outside the radar's areas (%@)",
                                 location_->name().value_or(HostTexts::text("the location")), MapCoverage::areaNames(*group))
            << "\n";
        // Lying outside the radar is a finding and not a failure, so the result is true without a
        // picture.
        return close(true);
    }
    // The screen may already have chosen this very group, compared by pointer; it is not set a
    // second time then.
    if (screen->currentGroup() != group) screen->setCurrentGroup(group);
    if (!MainLoopWait::until([&] { return !screen->dtgs().empty() && screen->currentDtg() >= 0; }, kLimitSeconds,
                             "the radar frames"))
        return close(false);
    // The newest frame; the labels come with the frames, the loop stands still.
    screen->slider().setValue(static_cast<double>(screen->dtgs().size() - 1));
    // The slider counts frames from 0, so 12 frames put it at 11. The handler is called directly
    // to make the screen take the new value.
    screen->sliderValueChanged();
    settle(*screen, *window);
    // A timeout here does not end the report: without labels no city is chosen and the picture is
    // taken without new badges.
    MainLoopWait::until([&] { return !screen->scrollView().locations().empty(); }, kLimitSeconds, "the city labels");
    const auto chosen = twoCities(*screen, *location_);
    std::vector<std::shared_ptr<vbase::OVMapCityAnnotation>> tapped;
    // The indices are turned into the cities themselves before the fetch, because the main loop
    // turns during it and the label list may change.
    for (std::size_t i : chosen) tapped.push_back(screen->scrollView().locations()[i]);
    fetchObservations(tapped);
    for (const auto& city : tapped) {
        const auto& cities = screen->scrollView().locations();
        // The city is looked up again in the current list to get its present marker; one that has
        // left the list is skipped.
        const auto at = std::find(cities.begin(), cities.end(), city);
        if (at == cities.end()) continue;
        const auto index = static_cast<std::size_t>(at - cities.begin());
        auto& marker = *screen->scrollView().cities().locationViews()[index];
        // A tap toggles: a city whose badge the stored list already shows keeps it.
        if (app::MapCityMarkers::badgeOf(marker)) continue;
        screen->presentWeatherForLocation(screen->scrollView(), city, marker);
    }
    // The badges' and labels' fades have run their course when the picture is taken.
    HostClock::letTimePass(1);
    // What the taps and the advanced clock have set going comes to rest before the picture is
    // taken.
    settle(*screen, *window);

    // An error converts to true when writing failed, so the branch is the failure case.
    if (const pf::Error error = pictures_.writeSnapshot(*window, 2, file)) {
        std::cerr << "host: no map screen picture: " << error.description() << "\n";
        return close(false);
    }
    const auto& layer = screen->currentParameterDesc();
    // The clamp keeps a negative frame number from becoming a huge index in the unsigned cast. The
    // line below counts from 1: index 11 of 12 frames prints as "frame 12 of 12".
    const auto index = static_cast<std::size_t>(std::max<std::int64_t>(screen->currentDtg(), 0));
    out << "\n" << HostTexts::format("Map screen: %@", file.string()) << "\n";
    out << "  " << HostTexts::format("group %@, layer %@, frame %@ of %@ at %@", group->name().value_or("-"),
                                     layer && layer->paramID() ? *layer->paramID() : std::string("-"),
                                     std::to_string(index + 1), std::to_string(screen->dtgs().size()),
                                     screen->dtgFormatter().stringFromDate(screen->dtgs()[index]))
        << "\n";
    out << "  " << HostTexts::format("%@ city labels, badges: %@", std::to_string(screen->scrollView().locations().size()),
                                     badgeLine(*screen))
        << "\n";
    // Missing labels or badges do not change the result; once the picture is written the report
    // has succeeded.
    return close(true);
}

}  // namespace host
