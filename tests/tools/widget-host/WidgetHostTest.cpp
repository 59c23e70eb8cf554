#include "tools/widget-host/WidgetHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"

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

TEST(WidgetHostTest, NowIsReadOnTheDevicesClock) {
    testsupport::TestEnvironment environment;
    pf::Environment::current().setDefaultTimeZoneName("Europe/Berlin");
    // 22:20 in Berlin is 21:20 UTC in winter and 20:20 UTC in summer.
    EXPECT_EQ(WidgetHostOptions::deviceTime("2026-03-14T22:20"), pf::Date(1773523200));
    EXPECT_EQ(WidgetHostOptions::deviceTime("2026-07-14T22:20"), pf::Date(1784060400));
    pf::Environment::current().setDefaultTimeZoneName("America/New_York");
    EXPECT_EQ(WidgetHostOptions::deviceTime("2026-03-14T22:20"), pf::Date(1773541200));
    pf::Environment::current().setDefaultTimeZoneName("Europe/Berlin");
    for (const char* bad : {"2026-03-14 22:20", "2026-03-14T22:20Z", "2026-13-01T00:00", "2026-03-29T02:30", ""}) {
        EXPECT_FALSE(WidgetHostOptions::deviceTime(bad)) << bad;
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
        for (const char* stem : {"-timeline-0-0", "-shown-0"}) {
            for (const char* ext : {".png", ".json"}) {
                EXPECT_TRUE(std::filesystem::exists(environment.sandbox() / "out" / "gallery" / (kind + std::string(stem) + ext)))
                    << kind << stem << ext;
            }
        }
    }
    // At 10:20 on the device's clock the first hour shown is the one that begins at 11.
    std::ifstream hourly(environment.sandbox() / "out" / "gallery" / "SkyglassWidget-timeline-0-0.json");
    std::stringstream text;
    text << hourly.rdbuf();
    const std::string dump = text.str();
    const auto first = dump.find("\"text\": \"11am\"");
    ASSERT_NE(first, std::string::npos) << dump.substr(0, 2000);
    EXPECT_LT(first, dump.find("\"text\": \"12pm\""));
}

// An entry's files are written beside and renamed over those of an earlier run: a reader that
// has the earlier picture open keeps reading it whole, where a file rewritten in place would be
// cut short under it (a host killed on the way left a picture without its PNG signature).
TEST(WidgetHostTest, EntriesReplaceTheFilesOfAnEarlierRunWhole) {
    testsupport::TestEnvironment environment;
    const auto gallery = environment.sandbox() / "out" / "gallery";
    std::filesystem::create_directories(gallery);
    const std::string earlier = "the picture of an earlier run";
    const auto placeholder = gallery / (std::string(WidgetHost::kHourlyKind) + "-placeholder.png");
    std::ofstream(placeholder, std::ios::binary) << earlier;
    std::ifstream reader(placeholder, std::ios::binary);
    ASSERT_TRUE(reader);

    WidgetHostOptions options;
    options.place = "Potsdam";
    options.device.reset();
    options.now = "2026-03-14T10:20";
    options.out = (environment.sandbox() / "out").string();
    ASSERT_EQ(WidgetHost::run(options), 0);

    std::stringstream read;
    read << reader.rdbuf();
    EXPECT_TRUE(read.str() == earlier) << "the earlier picture was rewritten under its reader: " << read.str().size()
                                       << " bytes read";
    std::ifstream written(placeholder, std::ios::binary);
    std::string signature(8, '\0');
    written.read(signature.data(), 8);
    EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");
    for (const auto& entry : std::filesystem::directory_iterator(gallery)) {
        EXPECT_NE(entry.path().filename().string().front(), '.') << "a temporary file stayed: " << entry.path();
    }
}

// A host killed while it wrote an entry leaves the temporary files of its picture and view tree
// in the gallery; the next run's start removes those an hour old, and nothing else: the folder
// may be the user's own, with dot-files whose names read as temporaries.
TEST(WidgetHostTest, TheStartRemovesTheEntriesAKilledRunLeftUnfinished) {
    testsupport::TestEnvironment environment;
    const auto gallery = environment.sandbox() / "out" / "gallery";
    struct Case {
        const char* name;
        double age;
        bool kept;
    };
    const Case cases[] = {
        {".SkyglassWidget-shown-0.png.Ab3dE9", 7200, false},
        {".SkyglassWidgetDaily-placeholder.json.Xy7zQ2", 7200, false},
        {".SkyglassWidget-shown-1.png.Qw3rTy", 10, true},  // another run's write under way
        {".zshrc.backup", 7200, true},
        {".env.sample", 7200, true},
    };
    std::filesystem::create_directories(gallery);
    for (const Case& c : cases) {
        std::ofstream(gallery / c.name) << "part of an entry";
        ASSERT_FALSE(pf::FileManager::defaultManager().setModificationDate(
            gallery / c.name, pf::Date::now().dateByAddingTimeInterval(-c.age)));
    }
    WidgetHostOptions options;
    options.place = "Potsdam";
    options.device.reset();
    options.now = "2026-03-14T10:20";
    options.out = (environment.sandbox() / "out").string();
    ASSERT_EQ(WidgetHost::run(options), 0);
    for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(gallery / c.name), c.kept) << c.name;
}

// A feed that refuses every connection leaves the timeline unanswered, as the widget has it: the
// host's wait ends once the failed transfer has left nothing running, and it names the cause.
TEST(WidgetHostTest, AFeedThatCannotBeReachedIsNamedAsTheCause) {
    testsupport::TestEnvironment environment;
    WidgetHostOptions options;
    options.feed = "http://127.0.0.1:1/";
    options.place = "Potsdam";
    options.device.reset();
    options.waitSeconds = 60;  // a wait to its end would be a minute per widget
    options.out = (environment.sandbox() / "out").string();
    testing::internal::CaptureStderr();
    const int status = WidgetHost::run(options);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_NE(said.find("SkyglassWidget timeline request 0 went unanswered: the forecast service could not be reached (token: "),
              std::string::npos)
        << said;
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
