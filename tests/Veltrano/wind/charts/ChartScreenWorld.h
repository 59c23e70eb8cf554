/*
 * Gives chart screen tests a forecast, a screen built from the storyboard and a way to picture it.
 * A test imports a place's feed cut to a number of days, makes the screen for phone or tablet,
 * shows it in a Phone and hands that to write. Feeds are generated for the time of the world's
 * clock, so a test that moves the clock does so before it imports. Unit settings and device idiom
 * are shared by the whole process: the constructor sets the units, makeScreen sets the idiom and
 * the destructor returns it to phone.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Veltrano/wind/charts/ChartStoryboard.h"
#include "Veltrano/wind/charts/screen/OVChartViewController.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/view/Device.h"
#include "tests/Veltrano/forecast/ForecastWorld.h"

namespace chartstest {

// The generated feed of the place with only its first `days` days and the steps before the next.
inline std::string withDays(const std::string& feed, int days) {
    // Takes the ten characters after the opening quote of dtg, the date part. A line without dtg
    // gives an empty string, which sorts before any date, so the second pass keeps such a step.
    const auto dateOf = [](const std::string& line) {
        const std::size_t at = line.find("dtg=\"");
        return at == std::string::npos ? std::string() : line.substr(at + 5, 10);
    };
    // The first pass only finds the date of the first day record to be dropped: with days = 1,
    // that of the second record. If the feed has no more than `days` records, `cut` stays empty
    // and no step is dropped.
    std::string cut;
    int seen = 0;
    for (std::size_t at = 0; at < feed.size();) {
        const std::size_t end = std::min(feed.find('\n', at), feed.size());
        const std::string line = feed.substr(at, end - at);
        if (line.find("<day ") != std::string::npos && seen++ == days) cut = dateOf(line);
        at = end + 1;
    }
    std::string kept;
    seen = 0;
    for (std::size_t at = 0; at < feed.size();) {
        const std::size_t end = std::min(feed.find('\n', at), feed.size());
        const std::string line = feed.substr(at, end - at + 1);
        at = end + 1;
        const bool day = line.find("<day ") != std::string::npos;
        const bool step = line.find("<hour ") != std::string::npos || line.find("<interval ") != std::string::npos;
        if (day && seen++ >= days) continue;
        // The dates are compared as text, which follows time only for a fixed-width form with the
        // year first. Steps dated on the cut day itself go too.
        if (step && !cut.empty() && dateOf(line) >= cut) continue;
        kept += line;
    }
    return kept;
}

// The feed server and store of the forecast tests, metric units, the chart storyboard and the
// screens made from it.
class ChartScreenFixture : public ::testing::Test {
protected:
    // Members are built before this body runs, so these settings come after the construction of
    // world_.
    ChartScreenFixture() {
        app::ChartStoryboard::registerScenes();
        // Metric units, whatever the machine's region made the first defaults.
        for (const char* key : {vbase::kKeyTemperature, vbase::kKeyPrecipiration, vbase::kKeyPressure})
            pf::UserDefaults::standardUserDefaults().setInteger(0, key);
        pf::UserDefaults::standardUserDefaults().setInteger(2, vbase::kKeyWind);
    }
    ~ChartScreenFixture() override {
        pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone);
    }

    static std::shared_ptr<app::OVChartViewController> makeScreen(bool tablet = false) {
        // Set before the scene is instantiated, so that the screen is already built for the right
        // device.
        pf::ui::Device::currentDevice().setUserInterfaceIdiom(tablet ? pf::ui::Device::UserInterfaceIdiom::Pad
                                                                     : pf::ui::Device::UserInterfaceIdiom::Phone);
        return pf::ui::Storyboard::named(app::ChartStoryboard::kName)
            ->instantiate<app::OVChartViewController>(app::OVChartViewController::kStoryboardIdentifier);
    }
    // The place's generated forecast cut to its first `days` days, imported into the store.
    bool importDays(const std::shared_ptr<vbase::LocationResult>& place, int days) {
        return world_.import(withDays(feedOf(place), days), place);
    }
    std::string feedOf(const std::shared_ptr<vbase::LocationResult>& place) {
        tools::WeatherFeedGenerator::Request request;
        request.locationID = std::to_string(place->uid()->integerValue());
        request.latitude = place->latitude()->doubleValue();
        request.longitude = place->longitude()->doubleValue();
        return tools::WeatherFeedGenerator::document(request, world_.env.clock().now());
    }
    // Drawn once, so that off-screen charts start on a worker, then again once their pictures landed.
    static void write(forecasttest::Phone& phone, const std::string& name) {
        pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
        EXPECT_FALSE(gallery.write(phone.window(), name));
        // The chart is looked for at the bottom of the navigation stack, so it is found even with
        // another screen pushed over it.
        auto* chart = dynamic_cast<app::OVChartViewController*>(phone.navigation().viewControllers().front().get());
        if (!chart) return;
        // Waits at most 30 seconds. A timeout fails the test but still goes on to the second
        // picture.
        EXPECT_TRUE(pf::RunLoop::main().runUntil([chart] { return chart->backgroundRenderingsLanded(); }, 30));
        EXPECT_FALSE(gallery.write(phone.window(), name));
    }

    forecasttest::ForecastWorld world_;
    std::shared_ptr<vbase::LocationResult> berlin_ = forecasttest::ForecastWorld::berlin();
};

}  // namespace chartstest
