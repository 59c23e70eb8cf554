/*
 * Exercises the file manager against real files inside the sandbox folder of a test environment.
 * Operations that can fail return an error value or an empty optional and do not throw, so
 * EXPECT_FALSE on a returned error means success. The tests cover writing by replacement, the
 * sweep of leftover temporaries, copying and moving, and dates, which follow the environment's
 * clock for files the manager writes itself.
 */
#include "platform/foundation/FileManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <string_view>

#include "tests/support/TestEnvironment.h"

namespace {

using pf::FileManager;

pf::Data bytes(const std::string& text) { return pf::Data(text.begin(), text.end()); }

// Members are built in order of declaration, so the environment with its sandbox is in place
// before a test touches the manager and is torn down last. The manager is held by reference as a
// shared object; it is not a fresh one for each test.
class FileManagerTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment env;
    FileManager& files = FileManager::defaultManager();
};

TEST_F(FileManagerTest, SandboxFoldersAreMadeOnDemand) {
    EXPECT_EQ(files.documentsDirectory(), env.sandbox() / "Documents");
    EXPECT_EQ(files.cachesDirectory(), env.sandbox() / "Library" / "Caches");
    EXPECT_EQ(files.containerForApplicationGroup("group.Veltrano"), env.sandbox() / "AppGroup" / "group.Veltrano");
    // Nothing here creates these folders explicitly: asking for their paths above has already made
    // them.
    for (const char* folder : {"Documents", "Library/Caches", "AppGroup/group.Veltrano"})
        EXPECT_TRUE(files.isDirectory(env.sandbox() / folder)) << folder;
    EXPECT_TRUE(files.isWritableFile(files.documentsDirectory()));
}

TEST_F(FileManagerTest, AtomicWriteReplacesTheContentAndLeavesNoTemporaryFile) {
    const auto path = files.cachesDirectory() / "tile.plist.gz";
    ASSERT_FALSE(files.writeAtomically(path, bytes("first")));
    // The second write goes to an existing path, so it also shows that replacement is not refused,
    // unlike copyItem and moveItem.
    ASSERT_FALSE(files.writeAtomically(path, bytes("second")));
    EXPECT_EQ(files.readFile(path), bytes("second"));
    // A temporary left in the folder would show up as a second entry.
    EXPECT_EQ(files.contentsOfDirectory(files.cachesDirectory()), std::vector<std::string>{"tile.plist.gz"});
    EXPECT_EQ(files.attributesOfItem(path)->size, 6u);
}

TEST_F(FileManagerTest, FailuresAreErrorValues) {
    // The parent "no" is missing as well, so writing the file or making the folder without its
    // parents fails just as reading does.
    const auto missing = env.sandbox() / "no" / "such";
    pf::Error error;
    EXPECT_FALSE(files.readFile(missing, &error));
    EXPECT_EQ(error.domain(), FileManager::kErrorDomain);
    EXPECT_EQ(error.code(), ENOENT);
    EXPECT_EQ(pf::find(error.userInfo(), FileManager::kPathKey)->stringValue(), missing.string());

    EXPECT_EQ(files.writeAtomically(missing, bytes("x")).code(), ENOENT);
    EXPECT_EQ(files.removeItem(missing).code(), ENOENT);
    EXPECT_FALSE(files.attributesOfItem(missing));
    EXPECT_FALSE(files.contentsOfDirectory(missing));
    EXPECT_EQ(files.createDirectory(missing, false).code(), ENOENT);
    // The same error object still holds ENOENT from the first read, so EISDIR below proves that a
    // new failure replaces the old content.
    EXPECT_EQ(files.readFile(env.sandbox(), &error), std::nullopt);
    EXPECT_EQ(error.code(), EISDIR);
}

// A write killed between its temporary file and the rename leaves ".<name>.XXXXXX" behind. The
// sweep takes those an hour old from the folder (and below it only when asked), never a write
// under way, another name, or anything a link leads to.
TEST_F(FileManagerTest, SweepRemovesTheStaleTemporaryFilesOfUnfinishedWrites) {
    const auto folder = files.cachesDirectory() / "owner";
    const auto outside = env.sandbox() / "outside";
    // The age is in seconds before now. The two flags give the state after each sweep in turn, so
    // a file taken by the first must be false in both.
    struct Case {
        std::filesystem::path file;
        double age;
        bool keptByFolderSweep;
        bool keptBySweepBelow;
    };
    // The limit is 3600 seconds: 3601 is stale and 60 is not. However old, a file stays if its
    // name lacks the leading dot or the six-character ending. The gallery file falls only to the
    // sweep that goes below the folder, and the one outside to neither.
    const std::vector<Case> cases{
        {folder / ".de.orvenna.veltrano.plist.Ab3dE9", 3601, false, false},
        {folder / ".de.orvenna.veltrano.plist.Qw3rTy", 60, true, true},  // a write under way
        {folder / "de.orvenna.veltrano.plist", 900000, true, true},
        {folder / ".de.orvenna.veltrano.plist.Ab3dE", 7200, true, true},  // five characters: not the writer's
        {folder / "gallery" / ".screens-3-maps.png.Xy7zQ2", 7200, true, false},
        {outside / ".day-popup.png.Lk9mN0", 7200, true, true},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(files.createDirectory(c.file.parent_path()));
        std::ofstream(c.file) << "part of a file";
        // The date is set after the file is written, because writing would make it recent again.
        ASSERT_FALSE(files.setModificationDate(c.file, pf::Date::now().dateByAddingTimeInterval(-c.age)));
    }
    // One link leads to a folder holding a stale temporary, the other is itself named like one.
    // Following the first would delete outside the folder; the second must survive as a link.
    std::filesystem::create_directory_symlink(outside, folder / "link");
    std::filesystem::create_symlink(outside / ".day-popup.png.Lk9mN0", folder / ".day-popup.png.Zz9zZ9");

    // The callback says at once that time is up, so the sweep reports that it did not finish and
    // even the stale files are still there.
    EXPECT_FALSE(files.removeStaleTemporaryFiles(folder, true, [] { return true; }));
    for (const Case& c : cases) EXPECT_TRUE(files.fileExists(c.file)) << "out of time: " << c.file;

    // The plain sweep must come first: the deeper one would also take the gallery file and leave
    // this case nothing to show.
    EXPECT_TRUE(files.removeStaleTemporaryFiles(folder));
    for (const Case& c : cases) EXPECT_EQ(files.fileExists(c.file), c.keptByFolderSweep) << c.file;
    EXPECT_TRUE(files.removeStaleTemporaryFiles(folder, true));
    for (const Case& c : cases) EXPECT_EQ(files.fileExists(c.file), c.keptBySweepBelow) << "below: " << c.file;
    EXPECT_TRUE(std::filesystem::is_symlink(folder / ".day-popup.png.Zz9zZ9"));
    // A folder that does not exist counts as a finished sweep, not as a failure.
    EXPECT_TRUE(files.removeStaleTemporaryFiles(env.sandbox() / "missing"));
}

// A folder a person chose also holds dot-files of their own that read as temporaries: a sweep
// narrowed to the extensions of what its owner writes takes only those.
TEST_F(FileManagerTest, ASweepNarrowedToExtensionsLeavesEveryOtherTemporary) {
    const auto folder = env.sandbox() / "home";
    struct Case {
        const char* name;
        bool kept;
    };
    // "backup" and "sample" have six letters and so look like a temporary's ending. What decides
    // is the extension before it: ".day.png.Ab3dE9" gives ".png", which is listed, while
    // ".notes.txt.Qw3rTy" gives ".txt", which is not.
    const Case cases[] = {
        {".day.png.Ab3dE9", false},
        {".SkyglassWidget-shown-0.json.Xy7zQ2", false},
        {".zshrc.backup", true},
        {".env.sample", true},
        {".notes.txt.Qw3rTy", true},
    };
    ASSERT_FALSE(files.createDirectory(folder));
    for (const Case& c : cases) {
        std::ofstream(folder / c.name) << "a file";
        // Two hours puts every file past the age limit, so only the extension can spare one.
        ASSERT_FALSE(files.setModificationDate(folder / c.name, pf::Date::now().dateByAddingTimeInterval(-7200)));
    }
    constexpr std::array<std::string_view, 2> written{".png", ".json"};
    EXPECT_TRUE(files.removeStaleTemporaryFiles(folder, false, nullptr, written));
    for (const Case& c : cases) EXPECT_EQ(files.fileExists(folder / c.name), c.kept) << c.name;
}

TEST_F(FileManagerTest, CreatesFoldersWithTheirParents) {
    const auto folder = files.cachesDirectory() / "de.orvenna.veltrano" / "map";
    EXPECT_FALSE(files.createDirectory(folder));
    EXPECT_TRUE(files.isDirectory(folder));
    // Making an existing folder succeeds by default, but with the second argument false it is an
    // EEXIST error.
    EXPECT_FALSE(files.createDirectory(folder));
    EXPECT_EQ(files.createDirectory(folder, false).code(), EEXIST);

    ASSERT_FALSE(files.writeAtomically(folder / "config.plist", bytes("x")));
    // A parent that exists as a file cannot hold a folder, hence ENOTDIR and not ENOENT.
    EXPECT_EQ(files.createDirectory(folder / "config.plist" / "below").code(), ENOTDIR);
}

TEST_F(FileManagerTest, CopiesMovesAndRemovesFilesAndFolders) {
    const auto caches = files.cachesDirectory();
    ASSERT_FALSE(files.createDirectory(caches / "player" / "radar"));
    ASSERT_FALSE(files.writeAtomically(caches / "player" / "radar" / "1.png", bytes("png")));

    EXPECT_FALSE(files.copyItem(caches / "player", caches / "copy"));
    EXPECT_EQ(files.readFile(caches / "copy" / "radar" / "1.png"), bytes("png"));
    // An existing destination is neither merged nor overwritten; the same holds for the move
    // below.
    EXPECT_EQ(files.copyItem(caches / "player", caches / "copy").code(), EEXIST);

    EXPECT_FALSE(files.moveItem(caches / "copy", caches / "moved"));
    EXPECT_FALSE(files.fileExists(caches / "copy"));
    EXPECT_TRUE(files.fileExists(caches / "moved" / "radar" / "1.png"));
    EXPECT_EQ(files.moveItem(caches / "moved", caches / "player").code(), EEXIST);

    EXPECT_FALSE(files.removeItem(caches / "moved"));
    EXPECT_FALSE(files.fileExists(caches / "moved"));
    EXPECT_EQ(files.contentsOfDirectory(caches), std::vector<std::string>{"player"});
}

TEST_F(FileManagerTest, DatesFollowTheEnvironmentClock) {
    const auto path = files.documentsDirectory() / "AlertDescriptors_enXen_US.plist";
    // Taken before the write, as the reference for all later checks in this test.
    const pf::Date written = pf::Date::now();
    ASSERT_FALSE(files.writeAtomically(path, bytes("v1")));
    auto attributes = files.attributesOfItem(path);
    ASSERT_TRUE(attributes);
    EXPECT_NEAR(attributes->creationDate.timeIntervalSince1970(), written.timeIntervalSince1970(), 1e-3);
    EXPECT_NEAR(attributes->modificationDate.timeIntervalSince1970(), written.timeIntervalSince1970(), 1e-3);

    // Replacing the file starts its creation date again.
    env.clock().advance(604801);
    // The clock has moved 604801 seconds since the first write, and the new creation date must lie
    // exactly that far after it. Keeping the date of the replaced file would give 0.
    ASSERT_FALSE(files.writeAtomically(path, bytes("v2")));
    EXPECT_NEAR(files.attributesOfItem(path)->creationDate.timeIntervalSinceDate(written), 604801, 1e-3);

    const pf::Date old = written.dateByAddingTimeInterval(-172801);
    // Both dates are set, since they are checked separately and changing one is not expected to
    // move the other.
    EXPECT_FALSE(files.setModificationDate(path, old));
    EXPECT_FALSE(files.setCreationDate(path, old));
    attributes = files.attributesOfItem(path);
    EXPECT_NEAR(attributes->modificationDate.timeIntervalSince1970(), old.timeIntervalSince1970(), 1e-3);
    EXPECT_NEAR(attributes->creationDate.timeIntervalSince1970(), old.timeIntervalSince1970(), 1e-3);
}

TEST_F(FileManagerTest, FilesWrittenElsewhereReportTheFileSystemsCreationTime) {
    const auto path = files.cachesDirectory() / "foreign.sqlite";
    std::ofstream(path) << "written by another library";
    // Read from the system clock, not from pf::Date::now(), because a file written by a plain
    // stream gets its time from the file system. The 60 seconds below leave room for a slow run.
    const double realNow =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(files.attributesOfItem(path)->creationDate.timeIntervalSince1970(), realNow, 60);
}

}  // namespace
