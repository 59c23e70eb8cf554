#include "tools/widget-host/WidgetHost.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TestEnvironment.h"

namespace {

using widgethost::WidgetHost;
using widgethost::WidgetHostOptions;

TEST(WidgetHostTest, OptionsAreChecked) {
    std::string error;
    EXPECT_TRUE(WidgetHostOptions::parse({"--device", "none", "--reloads", "2"}, &error));
    const auto parsed = WidgetHostOptions::parse({"--device", "52.5,13.4"}, &error);
    ASSERT_TRUE(parsed);
    EXPECT_DOUBLE_EQ(parsed->device->first, 52.5);
    for (const auto& bad : std::vector<std::vector<std::string>>{{"--device", "95,0"},
                                                                 {"--device", "x"},
                                                                 {"--reloads", "-1"},
                                                                 {"--reloads", "1.5"},
                                                                 {"--bogus", "1"},
                                                                 {"--place"},
                                                                 {"--place", "Potsdam", "--intent", "f"}}) {
        EXPECT_FALSE(WidgetHostOptions::parse(bad, &error)) << bad.front();
    }
}

TEST(WidgetHostTest, ConfiguredPlaceGivesEachKindItsEntries) {
    testsupport::TestEnvironment environment;
    WidgetHostOptions options;
    options.place = "Potsdam";
    options.device.reset();  // a configured place needs no device fix
    options.now = "2026-03-14T10:20";
    options.out = (environment.sandbox() / "out").string();
    EXPECT_EQ(WidgetHost::run(options), 0);
    for (const char* kind : {WidgetHost::kHourlyKind, WidgetHost::kDailyKind}) {
        for (const char* ext : {".png", ".json"}) {
            EXPECT_TRUE(std::filesystem::exists(environment.sandbox() / "out" / "gallery" /
                                                (std::string(kind) + "-timeline-0-0" + ext)))
                << kind << ext;
        }
    }
}

TEST(WidgetHostTest, NoPlaceAndNoDeviceIsReportedUnanswered) {
    testsupport::TestEnvironment environment;
    WidgetHostOptions options;
    options.device.reset();
    options.waitSeconds = 1;
    options.out = (environment.sandbox() / "out").string();
    EXPECT_NE(WidgetHost::run(options), 0);
}

}  // namespace
