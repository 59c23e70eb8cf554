/*
 * Checks how AppSettings is filled from the bundle, a dictionary and a file. Entries that cannot
 * be used leave the default value in place, which the tests show by comparing with a default-built
 * object.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Veltrano/shell/store/AppSettings.h"
#include "platform/foundation/CrashReporter.h"
#include "tests/support/TestEnvironment.h"

using app::AppSettings;

TEST(AppSettingsTest, TheDeliveredFileHoldsEverySetting) {
    testsupport::TestEnvironment env;
    const auto settings = AppSettings::fromBundle();
    EXPECT_TRUE(settings.weatherHost.starts_with("https://"));
    EXPECT_TRUE(settings.webSite.starts_with("https://"));
    EXPECT_EQ(settings.affiliateToken, "83kpvw");
}

TEST(AppSettingsTest, WrongTypesKeepTheirDefaults) {
    testsupport::TestEnvironment env;
    // Cleared first, so that the count at the end covers only this test.
    pf::CrashReporter::shared().clear();
    const AppSettings defaults;
    const auto settings = AppSettings::fromDictionary({{"WeatherHost", "http://127.0.0.1:8080"},
                                                       {"ContentHost", 7},
                                                       {"SisterAppStoreIDs", pf::Array{"1", 2, "3"}},
                                                       {"AffiliateToken", pf::Array{}}});
    EXPECT_EQ(settings.weatherHost, "http://127.0.0.1:8080");
    EXPECT_EQ(settings.contentHost, defaults.contentHost);
    // The list is filtered entry by entry: the number 2 is dropped and both strings stay, in
    // order.
    EXPECT_EQ(settings.sisterAppStoreIDs, (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(settings.affiliateToken, "83kpvw");
    // Three values have a wrong type but two lines are expected, so not each of them gets its own.
    EXPECT_EQ(pf::CrashReporter::shared().lines().size(), 2u);
}

TEST(AppSettingsTest, AFileThatIsNoDictionaryGivesTheDefaults) {
    testsupport::TestEnvironment env;
    const auto file = env.sandbox() / "AppSettings.plist";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // fromFile reads it.
    std::ofstream(file) << "not a plist";
    EXPECT_EQ(AppSettings::fromFile(file).warningHost, AppSettings().warningHost);
}
