#include "platform/foundation/DamagedFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

std::string contentsOf(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Two damaged files in the same second keep both; the time is the clock's, in UTC.
TEST(DamagedFileTest, EachDamagedFileKeepsANameOfItsOwn) {
    testsupport::TestEnvironment env;
    const fs::path file = env.sandbox() / "settings.plist";
    const fs::path first = env.sandbox() / "settings.corrupt-20260101-000000.plist";
    const fs::path second = env.sandbox() / "settings.corrupt-20260101-000000-2.plist";
    std::ofstream(file) << "first";
    EXPECT_EQ(pf::DamagedFile::keepAside(file, "The settings file"), first);
    std::ofstream(file) << "second";
    EXPECT_EQ(pf::DamagedFile::keepAside(file, "The settings file"), second);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(contentsOf(first), "first");
    EXPECT_EQ(contentsOf(second), "second");
}

// A folder where the file belongs is nothing to keep: it stays where it is.
TEST(DamagedFileTest, AFolderInTheFilesPlaceStays) {
    testsupport::TestEnvironment env;
    const fs::path file = env.sandbox() / "de.orvenna.veltrano.plist";
    fs::create_directories(file / "inside");
    EXPECT_FALSE(pf::DamagedFile::keepAside(file, "The user defaults file"));
    EXPECT_TRUE(fs::is_directory(file / "inside"));
}

}  // namespace
