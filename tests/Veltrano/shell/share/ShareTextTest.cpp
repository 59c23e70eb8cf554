/*
 * Checks the text and link shared for a place's weather. The fixture builds a DataStore on fakes
 * with a fixed web site, and importObservation passes a recorded observation through the weather
 * service and waits until it is merged. Tests that call it then compare the share functions with
 * each other; the one that does not shows what happens with nothing stored.
 */
#include <gtest/gtest.h>

#include "tests/Veltrano/shell/neighbours/ShellFakes.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/shell/share/WeatherTextToolsVeltrano.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TestEnvironment.h"

using app::WeatherTextToolsVeltrano;

namespace {

class ShareTextTest : public ::testing::Test {
protected:
    // The MeteoMapping statements are reached through a static call, so they are finalised before
    // the store is made and again after the test, and none pass from one test to the next.
    void SetUp() override {
        vbase::MeteoMapping::finalizeStatements();
        auto context = fakes_.context();
        // The site is set before create because the context is moved into the store. The same URL
        // is expected back as the second shared item.
        context.settings.webSite = "https://veltrano.example/";
        store_ = app::DataStore::create(std::move(context));
    }
    void TearDown() override { vbase::MeteoMapping::finalizeStatements(); }

    // Stores the fixture observation of the current location, as a download would.
    void importObservation() {
        const auto data = pf::FileManager::defaultManager().readFile(testsupport::TestEnvironment::fixture("feeds/observation.xml"));
        // A failed ASSERT leaves only this helper; the test that called it runs on.
        ASSERT_TRUE(data);
        bool merged = false;
        // The observer is registered before the import starts, so the merge notice cannot be
        // missed.
        auto token = pf::NotificationCenter::defaultCenter().addObserver(app::OVMeteoContextDidMergeNotification, nullptr,
                                                                         [&](const pf::Notification&) { merged = true; });
        store_->weatherService()->parseAndImportWeatherData(*data, store_->cityObject(), nullptr);
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return merged; }));
    }
    // EXPECT records a wrong count but does not stop, so an empty list has to be caught before the
    // first item is read.
    static std::string text(const std::vector<WeatherTextToolsVeltrano::ShareItem>& items) {
        EXPECT_EQ(items.size(), 2u);
        return items.empty() ? std::string() : std::get<std::string>(items[0]);
    }

    testsupport::TestEnvironment env_;
    shelltest::Fakes fakes_;
    std::shared_ptr<app::DataStore> store_;
};

}  // namespace

TEST_F(ShareTextTest, NoStoredObservationSharesNothing) {
    EXPECT_TRUE(WeatherTextToolsVeltrano::weatherTextForSharingCurrentLocation(*store_).empty());
    // A valid place with no observation and a null place both give an empty list, just like the
    // current location.
    EXPECT_TRUE(WeatherTextToolsVeltrano::weatherTextForSharingLocation(shelltest::place(5, "Kiel", 54.3, 10.1), *store_).empty());
    EXPECT_TRUE(WeatherTextToolsVeltrano::weatherTextForSharingLocation(nullptr, *store_).empty());
}

TEST_F(ShareTextTest, CurrentLocationFormsShareTheNewestObservationAndTheWebSite) {
    importObservation();
    const auto items = WeatherTextToolsVeltrano::weatherTextForSharingCurrentLocation(*store_);
    const auto line = text(items);
    EXPECT_NE(line.find("Berlin: "), std::string::npos) << line;
    EXPECT_NE(line.find("Rain:"), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with("- Shared from Veltrano")) << line;
    // This has to be an ASSERT, since items[1] is read next and the check inside text does not
    // stop the test.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(std::get<pf::URL>(items[1]).absoluteString(), "https://veltrano.example/");

    const auto plain = text(WeatherTextToolsVeltrano::weatherTextForSharingCurrentLocationWithPromo(false, *store_));
    // Without the promo the text keeps its closing space, so adding the promo words to it gives
    // exactly the full line.
    EXPECT_TRUE(plain.ends_with(" ")) << plain;
    EXPECT_EQ(plain + "- Shared from Veltrano", line);
    EXPECT_EQ(text(WeatherTextToolsVeltrano::weatherTextForSharingLocation(store_->cityObject(), *store_)), line);
}

TEST_F(ShareTextTest, UnitsComeFromTheStandardDefaults) {
    importObservation();
    // The unit is changed after the import and still shows in the text, so it is applied when the
    // text is built and not when the observation is stored.
    pf::UserDefaults::standardUserDefaults().setInteger(1, app::keys::kTemperature);
    const auto fahrenheit = text(WeatherTextToolsVeltrano::weatherTextForSharingCurrentLocation(*store_));
    EXPECT_NE(fahrenheit.find("°F"), std::string::npos) << fahrenheit;
}
