/*
 * Checks the line of text and the link that are handed out when a place's weather is shared. The
 * fixture sets up a string table in a sandbox folder and a defaults suite of its own, and shared()
 * runs one observation through the tool and returns the text. That text depends on cached number
 * formatters, the current locale and the unit settings, so tests change locale and units before
 * they call shared().
 */
#include "VeltranoUIFramework/share/WeatherTextTools.h"

#include <gtest/gtest.h>

#include <fstream>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/ObsWrapper.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestEnvironment.h"

namespace {

using vui::WeatherTextTools;

// 2026-01-15 13:00 UTC, 14:00 in Berlin: daylight.
constexpr double kNoonish = 1768482000;
// ICU writes a narrow no-break space before the day period; 12 knots are 4 Beaufort.

std::shared_ptr<vbase::LocationResult> berlin() {
    auto location = std::make_shared<vbase::LocationResult>();
    location->setName(std::string("Berlin"));
    location->setLatitude(52.52);
    location->setLongitude(13.405);
    location->setTimezone(std::string("Europe/Berlin"));
    return location;
}

pf::Dictionary observation() {
    // The expected texts follow from these values: 3.4 is shown as 3°C or 38°F (38.12 rounded), 12
    // as 4 Bft or 14 mph, 0.4 mm as 0.02in, and 260 as W.
    return {{"date", pf::Date(kNoonish)}, {"dd", 260}, {"ff", 12}, {"n", 8}, {"ww", 61}, {"rrr", 0.4}, {"tt", 3.4}};
}

class WeatherTextToolsTest : public ::testing::Test {
protected:
    // The shared number formatters are made for the locale of their first use.
    void TearDown() override { vbase::MeteoMapping::finalizeStatements(); }
    void SetUp() override {
        // Formatters left over from another test would keep that test's locale, so they are
        // dropped before the test as well as after it.
        vbase::MeteoMapping::finalizeStatements();
        // The application's string tables: English keys, a German table.
        bundleFolder_ = env_.sandbox() / "ShareKit";
        std::filesystem::create_directories(bundleFolder_ / "de.lproj");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the bundle is created on the folder.
        std::ofstream(bundleFolder_ / "de.lproj" / "Localizable.strings")
            << "\"%@ %@: %@ %@. Wind:%@/%@. \" = \"%@ %@: %@ %@. Wind: %@/%@. \";\n"
               "\"Rain:%@ \" = \"Regen: %@ \";\n"
               "\"- Shared from Veltrano\" = \"- Geteilt von Veltrano\";\n";
        bundle_ = std::make_unique<pf::Bundle>(bundleFolder_);
        defaults_ = &pf::UserDefaults::suite("share-text-test");
        // The suite is looked up by name and may still hold units set by another test; without
        // stored values the texts use °C, Bft and mm.
        for (const char* key : {"temperature", "wind", "precipitation"}) defaults_->removeObjectForKey(key);
    }

    std::string shared(const pf::Dictionary& obs, bool promo) {
        const auto items = WeatherTextTools::weatherTextForSharingLocation(
            berlin(), std::make_shared<vbase::ObsWrapper>(obs), defaults_, bundle_.get(), promo, site_);
        EXPECT_EQ(items.size(), 2u);
        // ASSERT macros cannot be used in a function that returns a string, so the size is checked
        // once more by hand before the items are indexed.
        if (items.size() != 2) return {};
        EXPECT_EQ(std::get<pf::URL>(items[1]).absoluteString(), "https://veltrano.example/");
        return std::get<std::string>(items[0]);
    }

    // Declared first and so destroyed last: the sandbox outlives the bundle that reads from it.
    testsupport::TestEnvironment env_;
    std::filesystem::path bundleFolder_;
    std::unique_ptr<pf::Bundle> bundle_;
    pf::UserDefaults* defaults_ = nullptr;
    pf::URL site_ = *pf::URL::parse("https://veltrano.example/");
};

TEST_F(WeatherTextToolsTest, TheLineReadsAsTheUserSetItUp) {
    pf::Dictionary dry = observation();
    dry["rrr"] = 0;
    pf::Dictionary noWeather = observation();
    noWeather.erase("ww");
    pf::Dictionary missingWeather = observation();
    missingWeather["n"] = -9999;
    struct Case {
        const char* what;
        pf::Dictionary obs;
        bool promo;
        const char* text;
    };
    // No rain amount drops the whole rain part. A missing weather text leaves its place empty,
    // hence the two spaces after the colon, and without the promotion the line ends in a space.
    const Case cases[] = {
        {"rain, promotion", observation(), true,
         "1/15/26, 2:00\u202fPM Berlin: Light rain 3°C. Wind:W/4 Bft. Rain:0.4mm - Shared from Veltrano"},
        {"rain", observation(), false, "1/15/26, 2:00\u202fPM Berlin: Light rain 3°C. Wind:W/4 Bft. Rain:0.4mm "},
        {"dry", dry, false, "1/15/26, 2:00\u202fPM Berlin: Light rain 3°C. Wind:W/4 Bft. "},
        {"no ww", noWeather, true, "1/15/26, 2:00\u202fPM Berlin:  3°C. Wind:W/4 Bft. Rain:0.4mm - Shared from Veltrano"},
        {"missing n", missingWeather, false, "1/15/26, 2:00\u202fPM Berlin:  3°C. Wind:W/4 Bft. Rain:0.4mm "},
    };
    for (const Case& c : cases) EXPECT_EQ(shared(c.obs, c.promo), c.text) << c.what;
}

TEST_F(WeatherTextToolsTest, ImperialUnitsComeFromTheGivenDefaults) {
    defaults_->setInteger(1, "temperature");
    defaults_->setInteger(4, "wind");
    defaults_->setInteger(1, "precipitation");
    EXPECT_EQ(shared(observation(), false), "1/15/26, 2:00\u202fPM Berlin: Light rain 38°F. Wind:W/14 mph. Rain:0.02in ");
}

TEST_F(WeatherTextToolsTest, GermanTextsDatesAndWeather) {
    // Both settings come before the first call to shared(), which creates the formatters. The
    // bundle's table has no entry for the weather words, so "Leichter Regen" has to come from
    // elsewhere.
    pf::Environment::current().setPreferredLocalization("de");
    pf::Environment::current().setLocaleIdentifier("de_DE");
    EXPECT_EQ(shared(observation(), true),
              "15.01.26, 14:00 Berlin: Leichter Regen 3°C. Wind: W/4 Bft. Regen: 0,4mm - Geteilt von Veltrano");
}

TEST_F(WeatherTextToolsTest, NothingToShareWithoutLocationOrObservation) {
    const auto obs = std::make_shared<vbase::ObsWrapper>(observation());
    // A missing part gives an empty list, not a link without text.
    EXPECT_TRUE(WeatherTextTools::weatherTextForSharingLocation(nullptr, obs, defaults_, bundle_.get(), true, site_).empty());
    EXPECT_TRUE(WeatherTextTools::weatherTextForSharingLocation(berlin(), nullptr, defaults_, bundle_.get(), true, site_).empty());
}

}  // namespace
