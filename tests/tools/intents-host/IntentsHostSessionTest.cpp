/*
 * Checks the options of the intents host, then runs whole sessions and reads back the intent
 * archive that each leaves in the sandbox. The sessions go through the fixture's run, which sets
 * the archive path and collects the output: the printed resolve, confirm and handle lines show the
 * path taken, the archive shows the result. The last test hands its archive to the widget host, so
 * the two programs are also checked against each other.
 */
#include "tools/intents-host/IntentsHostSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "SkyglassWidgetExtension/presentation/intent/SearchLocationIntent.h"
#include "tests/support/TestEnvironment.h"
#include "tools/widget-host/WidgetHost.h"

namespace {

using intentshost::IntentsHostOptions;
using intentshost::IntentsHostSession;

// Binary mode and stream buffer iterators keep every byte, white space included. The extra
// parentheses around the first iterator stop the line from being read as a function declaration. A
// file that cannot be opened yields no bytes, so the unarchiver is then given empty data.
std::optional<widget::SearchLocationIntent> readArchive(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const pf::Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return widget::SearchLocationIntent::unarchived(bytes);
}

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(IntentsHostOptionsTest, OptionsAreChecked) {
    std::string error;
    const auto parsed = IntentsHostOptions::parse({"--follow", "--place", "52.5,13.4,Berlin, Mitte", "--device", "1,2"}, &error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_TRUE(parsed->follow);
    // Only the first two commas separate fields; the rest is the name, which may hold commas
    // itself.
    EXPECT_EQ(parsed->place->name, "Berlin, Mitte");
    EXPECT_DOUBLE_EQ(parsed->device->second, 2);
    // The word none is a valid value that parses to options without a fix, unlike the unreadable x
    // in the list below.
    EXPECT_FALSE(IntentsHostOptions::parse({"--device", "none"}, &error)->device);
    // Each entry breaks one rule: a place without a name, an empty name, a latitude above 90, a
    // third number, no number, a zero time-out, an option without its value and an unknown option.
    for (const auto& bad : std::vector<std::vector<std::string>>{{"--place", "52.5,13.4"},
                                                                 {"--place", "52.5,13.4,"},
                                                                 {"--place", "95,13.4,X"},
                                                                 {"--device", "1,2,3"},
                                                                 {"--device", "x"},
                                                                 {"--timeout", "0"},
                                                                 {"--out"},
                                                                 {"--bogus"}}) {
        EXPECT_FALSE(IntentsHostOptions::parse(bad, &error)) << bad.front();
    }
}

class IntentsHostSessionTest : public ::testing::Test {
protected:
    // Takes the options by value, so setting the archive path leaves the caller's copy alone. Any
    // error text fails the test even when the status is 0. The printed text is not cleared here,
    // so a second run in one test would add to the first.
    int run(IntentsHostOptions options) {
        options.out = archive.string();
        std::ostringstream err;
        const int status = IntentsHostSession::run(options, printed, err);
        EXPECT_TRUE(err.str().empty()) << err.str();
        return status;
    }

    // Has to stay before the archive path, whose initialiser asks it for the sandbox; members are
    // initialised in the order they are declared. The tests do not create the edit folder
    // themselves.
    testsupport::TestEnvironment environment;
    std::filesystem::path archive = environment.sandbox() / "edit" / "intent.archive";
    std::ostringstream printed;
};

TEST_F(IntentsHostSessionTest, FollowClearsTheChosenPlace) {
    IntentsHostOptions options;
    options.follow = true;
    // A place is given together with follow to show which one wins: the archive ends up with no
    // location.
    options.place = IntentsHostOptions::Place{48.137, 11.575, "Munich"};
    EXPECT_EQ(run(options), 0);
    EXPECT_NE(printed.str().find("resolveLocation: notRequired\n"), std::string::npos) << printed.str();
    EXPECT_NE(printed.str().find("resolveFollowmylocation: success true\n"), std::string::npos);
    EXPECT_NE(printed.str().find("confirm: code 4\nhandle: code 4\n"), std::string::npos);
    const auto intent = readArchive(archive);
    ASSERT_TRUE(intent);
    EXPECT_FALSE(intent->location());
    EXPECT_EQ(intent->followmylocation(), true);
}

TEST_F(IntentsHostSessionTest, ChosenPlaceIsKeptAsItIs) {
    IntentsHostOptions options;
    options.place = IntentsHostOptions::Place{48.137, 11.575, "Munich"};
    // The fix lies far from Munich, so a session that resolved it instead of keeping the chosen
    // place would show up in both the name and the latitude.
    options.device = {{52.39, 13.06}};
    EXPECT_EQ(run(options), 0);
    const auto intent = readArchive(archive);
    ASSERT_TRUE(intent && intent->location());
    EXPECT_EQ(intent->location()->name, "Munich");
    EXPECT_DOUBLE_EQ(intent->location()->location.coordinate().latitude, 48.137);
    EXPECT_EQ(intent->followmylocation(), false);
}

TEST_F(IntentsHostSessionTest, NoFixLeavesTheIntentWithoutAPlace) {
    // A place that stays open is not a failure: the session asks for a value, still ends with 0
    // and still writes an archive.
    EXPECT_EQ(run(IntentsHostOptions{}), 0);
    EXPECT_NE(printed.str().find("resolveLocation: needsValue\n"), std::string::npos) << printed.str();
    const auto intent = readArchive(archive);
    ASSERT_TRUE(intent);
    EXPECT_FALSE(intent->location());
}

// The whole road on 127.0.0.1: the intents host resolves the scripted fix to a gazetteer place
// and archives it; the widget host reads that archive, with no device fix of its own, and draws
// the place's forecast from the feed server.
TEST_F(IntentsHostSessionTest, ResolvedFixIsArchivedAndTheWidgetHostDrawsThatPlace) {
    IntentsHostOptions options;
    options.device = {{52.39, 13.07}};  // near Potsdam
    ASSERT_EQ(run(options), 0);
    EXPECT_NE(printed.str().find("resolveLocation: success Potsdam"), std::string::npos) << printed.str();
    const auto intent = readArchive(archive);
    ASSERT_TRUE(intent && intent->location());
    EXPECT_EQ(intent->location()->locality, "Potsdam");

    widgethost::WidgetHostOptions widget;
    // The archive is the only source of the place here: no place name is set and the device fix is
    // cleared, so finding Potsdam in the entries proves that the intent was read.
    widget.intent = archive.string();
    widget.device.reset();
    widget.now = "2026-03-14T10:20";
    widget.out = (environment.sandbox() / "widget").string();
    ASSERT_EQ(widgethost::WidgetHost::run(widget), 0);
    for (const char* kind : {widgethost::WidgetHost::kHourlyKind, widgethost::WidgetHost::kDailyKind}) {
        const auto entry = environment.sandbox() / "widget" / "gallery" / (std::string(kind) + "-timeline-0-0.json");
        ASSERT_TRUE(std::filesystem::exists(entry)) << entry;
        EXPECT_NE(slurp(entry).find("Potsdam"), std::string::npos) << kind;
    }
}

}  // namespace
