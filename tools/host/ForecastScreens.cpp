/*
 * Builds the day screen and the hour detail from the forecast storyboard and writes each as a
 * phone picture. Scenes and appearance are set up before any controller is made. The day
 * controller is more than a picture: its hour data supplies the step to show, and it prepares the
 * hour controller itself, so it has to be configured and written first. A failed day picture does
 * not stop the hour picture, but it makes the result false.
 */
#include "tools/host/ForecastScreens.h"

#include <iostream>

#include "Veltrano/forecast/common/ForecastStoryboard.h"
#include "Veltrano/forecast/common/StepRules.h"
#include "Veltrano/forecast/day/WeatherDayViewController.h"
#include "Veltrano/forecast/hours/WeatherHourDetailViewController.h"
#include "Veltrano/shell/appearance/ShellAppearance.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/testing/Gallery.h"
#include "tools/host/PictureWriter.h"

namespace host {
namespace {

using pf::ui::testing::Gallery;

// Turns a write result into a line on the matching stream and a bool; the file is used only for
// the message.
bool written(const pf::Error& error, const std::filesystem::path& file, std::ostream& out) {
    if (error) {
        std::cerr << "host: " << file.string() << " was not written: " << error.description() << "\n";
        return false;
    }
    out << "forecast: wrote " << file.string() << "\n";
    return true;
}

}  // namespace

ForecastScreens::ForecastScreens(std::shared_ptr<vbase::LocationResult> location, std::filesystem::path folder,
                                 PictureWriter& pictures)
    : location_(std::move(location)), folder_(std::move(folder)), pictures_(pictures) {}

bool ForecastScreens::print(std::ostream& out) const {
    if (!location_) return false;
    app::ForecastStoryboard::registerScenes();
    // The application's own bars, as it sets them at launch.
    app::ShellAppearance::setupAppearance(nullptr);
    auto storyboard = pf::ui::Storyboard::named(app::ForecastStoryboard::kName);
    // A missing storyboard gives a null day as well, so the single check below covers both cases.
    auto day = storyboard ? storyboard->instantiate<app::WeatherDayViewController>(
                                app::WeatherDayViewController::kStoryboardIdentifier)
                          : nullptr;
    if (!day) {
        std::cerr << "host: the day screen could not be made\n";
        return false;
    }
    // Location, day and service are all set before the gallery shows the controller.
    day->setLocation(location_);
    day->setSelectedDay(0);
    day->setWs(vbase::WeatherService::sharedManager().shared_from_this());
    const Gallery gallery = pictures_.gallery(folder_);
    bool shown = written(gallery.write(std::make_shared<pf::ui::NavigationController>(day), kDayFile, Gallery::Device::Phone),
                         folder_ / "day.png", out);

    // The step that holds now, else the first.
    const auto& steps = day->hourData();
    const double now = pf::Environment::current().clock().now().timeIntervalSince1970();
    // Row 0 stays chosen when no step holds now.
    std::size_t current = 0;
    for (std::size_t row = 0; row < steps.size(); ++row) {
        const auto start = app::StepRules::startOf(*steps[row]);
        // A step runs from its start up to but not including its date. With steps from 9 to 12 and
        // from 12 to 15, exactly 12 selects the second. Steps without a start are passed over.
        if (start && start->timeIntervalSince1970() <= now && steps[row]->date()->timeIntervalSince1970() > now) current = row;
    }
    auto hour = storyboard->instantiate<app::WeatherHourDetailViewController>(
        app::WeatherHourDetailViewController::kStoryboardIdentifier);
    // An empty list must stop here, because row 0 would not exist for prepareHourDetail.
    if (!hour || steps.empty()) {
        std::cerr << "host: no step to show in the hour detail\n";
        return false;
    }
    day->prepareHourDetail(*hour, current);
    // The write stands before shown in the && so that it runs even when the day picture failed.
    shown = written(gallery.write(std::make_shared<pf::ui::NavigationController>(hour), kHourFile, Gallery::Device::Phone),
                    folder_ / "hour.png", out) &&
            shown;
    return shown;
}

}  // namespace host
