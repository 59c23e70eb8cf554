#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileSaves.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::UserDefaults;
using pf::Value;

TEST(UserDefaultsTest, AbsentKeysReadAsZeroNoAndNone) {
    testsupport::TestEnvironment env;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    EXPECT_FALSE(defaults.hasObjectForKey("numImg"));
    EXPECT_FALSE(defaults.boolForKey("numImg"));
    EXPECT_EQ(defaults.integerForKey("numImg"), 0);
    EXPECT_EQ(defaults.doubleForKey("numImg"), 0.0);
    EXPECT_FALSE(defaults.stringForKey("numImg"));
    EXPECT_FALSE(defaults.arrayForKey("numImg"));
    EXPECT_FALSE(defaults.dictionaryForKey("numImg"));
    EXPECT_TRUE(defaults.objectForKey("numImg").isNull());
}

TEST(UserDefaultsTest, TypedReadsConvertNumbersOnly) {
    testsupport::TestEnvironment env;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setInteger(3, "wind");
    defaults.setDouble(2.7, "threshold");
    defaults.setBool(true, "parallax");
    defaults.setObject("weatherViewController", "LAST_THEME");
    EXPECT_EQ(defaults.doubleForKey("wind"), 3.0);
    EXPECT_TRUE(defaults.boolForKey("wind"));
    EXPECT_EQ(defaults.integerForKey("threshold"), 2);
    EXPECT_EQ(defaults.integerForKey("parallax"), 1);
    EXPECT_EQ(defaults.stringForKey("LAST_THEME"), "weatherViewController");
    EXPECT_EQ(defaults.integerForKey("LAST_THEME"), 0);
    EXPECT_FALSE(defaults.stringForKey("wind"));
    EXPECT_FALSE(defaults.arrayForKey("wind"));
}

// The saves that reach a file, as the kernel sees them.
struct SavesOf : testsupport::FileSaves {
    explicit SavesOf(const std::filesystem::path& file) : FileSaves(file) { EXPECT_TRUE(watching()) << file; }
};

pf::RunLoop& loop() { return pf::RunLoop::main(); }

// Changes are read back at once; the main loop saves them, with all those made until then, one
// delay after the first, and writes the file no more without a change.
TEST(UserDefaultsTest, ABurstOfChangesIsReadAtOnceAndSavedOnceAfterTheDelay) {
    testsupport::TestEnvironment env;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    SavesOf saves(defaults.file());
    const pf::Dictionary location{{"name", "Berlin"}, {"uid", 18228265}, {"latitude", 52.53}};
    defaults.setObject(location, "location");
    defaults.setInteger(2, "numImg");
    defaults.setBool(true, "deleteDB");
    EXPECT_EQ(defaults.dictionaryForKey("location"), location);
    EXPECT_EQ(defaults.integerForKey("numImg"), 2);
    loop().post([&] { defaults.removeObjectForKey("deleteDB"); });
    loop().advance(UserDefaults::kSaveDelay / 2);
    EXPECT_FALSE(defaults.hasObjectForKey("deleteDB"));
    EXPECT_FALSE(std::filesystem::exists(defaults.file()));
    defaults.setObject(pf::Array{"a", "b"}, "premiumMapTileParameters");
    defaults.setObject(Value(), "numImg");  // null removes

    loop().advance(UserDefaults::kSaveDelay / 2);
    EXPECT_EQ(saves.take(), 1);
    EXPECT_EQ(defaults.file(), env.sandbox() / "Library/Preferences/de.orvenna.veltrano.plist");
    UserDefaults reloaded(defaults.file());
    EXPECT_EQ(reloaded.dictionaryForKey("location"), location);
    EXPECT_EQ(reloaded.arrayForKey("premiumMapTileParameters"), (pf::Array{"a", "b"}));
    EXPECT_FALSE(reloaded.hasObjectForKey("deleteDB"));
    EXPECT_FALSE(reloaded.hasObjectForKey("numImg"));

    // Values the file holds already change nothing.
    defaults.setObject(location, "location");
    EXPECT_TRUE(defaults.synchronize());
    loop().advance(60);
    EXPECT_EQ(saves.take(), 0);
}

// Each of these saves at once, durably, and takes the place of the save the loop would have made.
TEST(UserDefaultsTest, SynchronizeTheBackgroundTerminationAndTheEndOfAnInstanceSaveAtOnce) {
    const std::vector<std::pair<std::string, std::function<void(std::optional<UserDefaults>&)>>> ways = {
        {"synchronize", [](std::optional<UserDefaults>& d) { EXPECT_TRUE(d->synchronize()); }},
        {"background",
         [](std::optional<UserDefaults>&) {
             pf::NotificationCenter::defaultCenter().post(pf::ApplicationDidEnterBackgroundNotification);
         }},
        {"termination",
         [](std::optional<UserDefaults>&) {
             pf::NotificationCenter::defaultCenter().post(pf::ApplicationWillTerminateNotification);
         }},
        {"end of the instance", [](std::optional<UserDefaults>& d) { d.reset(); }},
    };
    for (const auto& [name, save] : ways) {
        testsupport::TestEnvironment env;
        const auto file = UserDefaults::fileForSuite("de.orvenna.veltrano");
        SavesOf saves(file);
        std::optional<UserDefaults> defaults(std::in_place, file);
        defaults->setInteger(3, "wind");
        defaults->setInteger(1, "temperature");
        save(defaults);
        EXPECT_EQ(saves.take(), 1) << name;
        EXPECT_EQ(UserDefaults(file).integerForKey("wind"), 3) << name;
        loop().advance(UserDefaults::kSaveDelay);
        EXPECT_EQ(saves.take(), 0) << name;
    }
}

// The save waits for a timer on the environment's clock; a clock set back under it (a test's, or the
// demo's held clock giving way to the real one) must not keep the next changes from being saved.
TEST(UserDefaultsTest, AClockSetBackKeepsNoSaveWaiting) {
    testsupport::TestEnvironment env;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    SavesOf saves(defaults.file());
    defaults.setInteger(3, "wind");
    env.clock().advance(-3600);
    loop().advance(UserDefaults::kSaveDelay);
    EXPECT_EQ(saves.take(), 0);
    defaults.setInteger(1, "temperature");
    loop().advance(UserDefaults::kSaveDelay);
    EXPECT_EQ(saves.take(), 1);
    UserDefaults reloaded(defaults.file());
    EXPECT_EQ(reloaded.integerForKey("wind"), 3);
    EXPECT_EQ(reloaded.integerForKey("temperature"), 1);
}

// Another process sees what was saved: the last save survives a kill, and a normal exit saves
// what the loop had not saved yet.
TEST(UserDefaultsTest, AKilledProcessLeavesItsLastSaveAndAnExitingOneSavesAll) {
    for (const std::string ending : {"killed", "exits"}) {
        testsupport::TestEnvironment env;
        const auto child = testsupport::ChildProcess::run(VELTRANO_PROGRAM_DEFAULTS_SAVED_BEHIND,
                                                          {env.sandbox().string(), ending}, std::chrono::seconds(60));
        EXPECT_EQ(child.describe(), ending == "killed" ? "signal 9 (Killed)" : "exit status 0") << child.output;
        const auto file = UserDefaults::fileForSuite("de.orvenna.veltrano");
        UserDefaults reread(file);
        EXPECT_EQ(reread.integerForKey("temperature"), 1) << ending;
        EXPECT_EQ(reread.hasObjectForKey("wind"), ending == "exits") << ending;
        // Nothing half written beside it.
        EXPECT_EQ(pf::FileManager::defaultManager().contentsOfDirectory(file.parent_path()),
                  std::vector<std::string>{file.filename().string()})
            << ending;
    }
}

TEST(UserDefaultsTest, SuitesAreSharedPerNameAndGroupsLiveInTheirContainer) {
    testsupport::TestEnvironment env;
    UserDefaults& group = UserDefaults::suite("group.Veltrano");
    EXPECT_EQ(&group, &UserDefaults::suite("group.Veltrano"));
    EXPECT_NE(&group, &UserDefaults::standardUserDefaults());
    EXPECT_EQ(group.file(), env.sandbox() / "AppGroup/group.Veltrano/Library/Preferences/group.Veltrano.plist");
    group.setBool(true, "widgetInstalled");
    loop().advance(UserDefaults::kSaveDelay);
    EXPECT_TRUE(pf::FileManager::defaultManager().fileExists(group.file()));
    EXPECT_FALSE(UserDefaults::standardUserDefaults().boolForKey("widgetInstalled"));
}

TEST(UserDefaultsTest, EachSandboxHasItsOwnDefaults) {
    {
        testsupport::TestEnvironment env;
        UserDefaults::standardUserDefaults().setInteger(1, "temperature");
    }
    testsupport::TestEnvironment env;
    EXPECT_FALSE(UserDefaults::standardUserDefaults().hasObjectForKey("temperature"));
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    return pf::FileManager::defaultManager().contentsOfDirectory(folder).value_or(std::vector<std::string>());
}

std::optional<std::string> loggedLineWith(const std::string& text) {
    for (const std::string& line : pf::CrashReporter::shared().lines())
        if (line.find(text) != std::string::npos) return line;
    return std::nullopt;
}

// What the damaged file held is kept beside it under a name no write takes, and a notice says so;
// the suite starts empty and its next write leaves the kept file alone.
TEST(UserDefaultsTest, AnUnreadableFileIsKeptAsideAndTheSuiteStartsEmpty) {
    const std::vector<std::string> contents = {
        "bplist00 not really",
        // A property list, but of the wrong type: defaults are a dictionary.
        "<plist version=\"1.0\"><array><integer>7</integer></array></plist>",
    };
    for (const std::string& content : contents) {
        testsupport::TestEnvironment env;
        pf::CrashReporter::shared().clear();
        const auto file = UserDefaults::fileForSuite("de.orvenna.veltrano");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << content;
        UserDefaults defaults(file);
        EXPECT_FALSE(defaults.hasObjectForKey("temperature")) << content;
        defaults.setInteger(1, "temperature");
        EXPECT_TRUE(defaults.synchronize()) << content;
        EXPECT_EQ(UserDefaults(file).integerForKey("temperature"), 1) << content;

        // The clock's time, in UTC.
        const std::string aside = "de.orvenna.veltrano.corrupt-20260101-000000.plist";
        EXPECT_EQ(namesIn(file.parent_path()), (std::vector<std::string>{aside, "de.orvenna.veltrano.plist"}));
        std::ifstream kept(file.parent_path() / aside);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), content);
        const std::optional<std::string> notice = loggedLineWith("; kept as " + aside);
        ASSERT_TRUE(notice) << content;
        EXPECT_TRUE(notice->starts_with("UserDefaults.load line ")) << *notice;
        EXPECT_NE(notice->find("The user defaults file " + file.string() + " does not read ("), std::string::npos)
            << *notice;
    }
}

// Loading a suite sweeps its folder of the temporary files that killed writes left there.
TEST(UserDefaultsTest, LoadingASuiteRemovesTheStaleTemporaryFilesOfItsFolder) {
    testsupport::TestEnvironment env;
    const auto file = UserDefaults::fileForSuite("de.orvenna.veltrano");
    const auto folder = file.parent_path();
    std::filesystem::create_directories(folder);
    const pf::FileManager& files = pf::FileManager::defaultManager();
    for (const auto& [name, age] : {std::pair{".de.orvenna.veltrano.plist.Ab3dE9", 7200.0},
                                    std::pair{".de.orvenna.veltrano.plist.Qw3rTy", 10.0}}) {
        std::ofstream(folder / name) << "bplist00";
        ASSERT_FALSE(files.setModificationDate(folder / name, pf::Date::now().dateByAddingTimeInterval(-age)));
    }
    UserDefaults::standardUserDefaults();
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{".de.orvenna.veltrano.plist.Qw3rTy"});
}

// Each write hands the values to the file's writer; whether it fails or succeeds, every value
// is still there for the reads and the next write.
TEST(UserDefaultsTest, AFailedWriteKeepsEveryValue) {
    testsupport::TestEnvironment env;
    const auto file = UserDefaults::fileForSuite("de.orvenna.veltrano");
    // A folder where the file belongs: the file cannot be put in its place.
    std::filesystem::create_directories(file);
    UserDefaults defaults(file);
    const pf::Dictionary history{{"date", pf::Date(1782037200)}, {"rows", pf::Array{1, 2.5, "gap"}}};
    defaults.setObject(history, "history");
    defaults.setInteger(3, "wind");
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(defaults.dictionaryForKey("history"), history);
    EXPECT_EQ(defaults.integerForKey("wind"), 3);

    std::filesystem::remove(file);
    defaults.setBool(true, "parallax");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(defaults.dictionaryForKey("history"), history);
    UserDefaults reloaded(file);
    EXPECT_EQ(reloaded.dictionaryForKey("history"), history);
    EXPECT_EQ(reloaded.integerForKey("wind"), 3);
    EXPECT_TRUE(reloaded.boolForKey("parallax"));
}

TEST(UserDefaultsTest, ValuesNoPropertyListCanHoldAreRefused) {
    testsupport::TestEnvironment env;
    struct Record : pf::Object {};
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(pf::Array{std::make_shared<Record>()}, "records");
    EXPECT_FALSE(defaults.hasObjectForKey("records"));
}

// Writers on other threads while the main loop saves behind them: every change reaches the file.
TEST(UserDefaultsTest, ConcurrentWritersLoseNothing) {
    testsupport::TestEnvironment env;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    std::atomic<int> writing{4};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&defaults, &writing, t] {
            for (int i = 0; i < 50; ++i) defaults.setInteger(i, "k" + std::to_string(t * 100 + i));
            --writing;
        });
    while (writing > 0) loop().advance(UserDefaults::kSaveDelay);
    for (auto& w : writers) w.join();
    loop().advance(UserDefaults::kSaveDelay);
    UserDefaults reloaded(defaults.file());
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 50; ++i) EXPECT_EQ(reloaded.integerForKey("k" + std::to_string(t * 100 + i)), i);
}

}  // namespace
