#include "tools/host/HostEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// A run killed while it wrote its pictures leaves their temporary files in the output folder and
// its gallery; the next run's start removes those an hour old, and nothing else: the folder may
// be the user's own (`--out ~`), with dot-files whose names read as temporaries.
TEST(HostEnvironmentTest, TheStartRemovesThePicturesAKilledRunLeftUnfinished) {
    testsupport::TestEnvironment environment;
    host::HostOptions options;
    options.out = environment.sandbox() / "out";
    struct Case {
        fs::path file;
        double age;
        bool kept;
    };
    const std::vector<Case> cases{
        {options.out / ".day-popup.png.Ab3dE9", 7200, false},
        {options.out / "gallery" / ".screens-3-maps.png.Xy7zQ2", 7200, false},
        {options.out / ".weather.png.Qw3rTy", 10, true},  // another run's write under way
        {options.out / "day-popup.png", 172800, true},
        {options.out / ".zshrc.backup", 7200, true},
        {options.out / ".env.sample", 7200, true},
        // The widget host's, which sweeps its own.
        {options.out / "gallery" / ".SkyglassWidget-shown-0.json.Lk9mN0", 7200, true},
    };
    // The host runs on the system's time.
    const pf::Date now = pf::SystemClock().now();
    for (const Case& c : cases) {
        fs::create_directories(c.file.parent_path());
        std::ofstream(c.file) << "part of a picture";
        ASSERT_FALSE(
            pf::FileManager::defaultManager().setModificationDate(c.file, now.dateByAddingTimeInterval(-c.age)));
    }
    ASSERT_FALSE(host::HostEnvironment::prepare(options));
    for (const Case& c : cases) EXPECT_EQ(fs::exists(c.file), c.kept) << c.file;
}

}  // namespace
