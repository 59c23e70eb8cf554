#include "platform/services/Keychain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using Accessibility = pf::Keychain::Accessibility;

const std::string kSecret = "refresh-token-3f9a7c1e";

pf::Data bytes(const std::string& text) { return pf::Data(text.begin(), text.end()); }

pf::Keychain::Item credential(std::string value = kSecret) {
    return pf::Keychain::Item{"netatmo", "user@example.org", bytes(value), Accessibility::Always};
}

mode_t modeOf(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

class KeychainTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment environment;
    pf::Keychain& keychain = pf::Keychain::defaultKeychain();
};

TEST_F(KeychainTest, ItemsByServiceAndAccountKeepTheirAccessibility) {
    EXPECT_FALSE(keychain.add(credential()));
    EXPECT_FALSE(keychain.add({"netatmo", "other@example.org", bytes("x"), Accessibility::WhenUnlocked}));
    EXPECT_EQ(keychain.add(credential("again")).code(), pf::Keychain::kDuplicateItemError);

    pf::Error error;
    const auto read = keychain.read("netatmo", "user@example.org", &error);
    ASSERT_TRUE(read) << error.description();
    EXPECT_EQ(read->value, bytes(kSecret));
    EXPECT_EQ(read->accessibility, Accessibility::Always);

    EXPECT_FALSE(keychain.update("netatmo", "user@example.org", bytes("rotated")));
    EXPECT_EQ(keychain.read("netatmo", "user@example.org")->value, bytes("rotated"));
    EXPECT_EQ(keychain.read("netatmo", "user@example.org")->accessibility, Accessibility::Always);
    EXPECT_FALSE(keychain.update("netatmo", "user@example.org", bytes("rotated"), Accessibility::AfterFirstUnlock));
    EXPECT_EQ(keychain.read("netatmo", "user@example.org")->accessibility, Accessibility::AfterFirstUnlock);

    EXPECT_FALSE(keychain.remove("netatmo", "user@example.org"));
    EXPECT_FALSE(keychain.read("netatmo", "user@example.org", &error));
    EXPECT_EQ(error.code(), pf::Keychain::kItemNotFoundError);
    EXPECT_EQ(keychain.remove("netatmo", "user@example.org").code(), pf::Keychain::kItemNotFoundError);
    EXPECT_EQ(keychain.update("netatmo", "nobody", bytes("x")).code(), pf::Keychain::kItemNotFoundError);
    EXPECT_EQ(keychain.add({"", "a", bytes("x")}).code(), pf::Keychain::kParameterError);
    EXPECT_TRUE(keychain.read("netatmo", "other@example.org"));
}

TEST_F(KeychainTest, OneFileReadableByItsOwnerOnlyPerDeliverable) {
    ASSERT_FALSE(keychain.add(credential()));
    const fs::path file = pf::Keychain::fileForDeliverable("de.orvenna.veltrano");
    EXPECT_EQ(keychain.file(), file);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(file.parent_path()), 0700u);
    ASSERT_FALSE(keychain.update("netatmo", "user@example.org", bytes("rotated")));
    EXPECT_EQ(modeOf(file), 0600u);  // each atomic rewrite keeps it

    // Another keychain over the same file reads what was written: it is on disk.
    pf::Keychain reopened(file);
    EXPECT_EQ(reopened.read("netatmo", "user@example.org")->value, bytes("rotated"));

    // An extension has its own file and sees none of the application's items.
    pf::Environment::current().setMainBundleIdentifier("de.orvenna.veltrano.widget");
    pf::Keychain& widget = pf::Keychain::defaultKeychain();
    EXPECT_NE(&widget, &keychain);
    EXPECT_FALSE(widget.read("netatmo", "user@example.org"));
}

TEST_F(KeychainTest, ACorruptFileIsAnErrorAndIsMovedAside) {
    const fs::path file = keychain.file();
    ASSERT_FALSE(pf::FileManager::defaultManager().createDirectory(file.parent_path()));
    const std::string damaged = "bplist00 truncated " + kSecret;
    ASSERT_FALSE(pf::FileManager::defaultManager().writeAtomically(file, bytes(damaged)));
    pf::CrashReporter::shared().clear();

    pf::Keychain opened(file);
    pf::Error error;
    EXPECT_FALSE(opened.read("netatmo", "user@example.org", &error));
    EXPECT_EQ(error, pf::Error(pf::Keychain::kErrorDomain, pf::Keychain::kDecodeError));
    fs::path aside = file;
    aside += ".corrupt";
    EXPECT_EQ(pf::FileManager::defaultManager().readFile(aside), bytes(damaged));
    EXPECT_FALSE(fs::exists(file));

    // The keychain goes on empty, and a new item lands in a fresh file.
    EXPECT_FALSE(opened.add(credential()));
    EXPECT_EQ(opened.read("netatmo", "user@example.org")->value, bytes(kSecret));

    for (const std::string& line : pf::CrashReporter::shared().lines()) {
        EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
    }
}

TEST_F(KeychainTest, NoStoredSecretReachesACrashReportLine) {
    pf::CrashReporter::shared().clear();
    ASSERT_FALSE(keychain.add(credential()));
    keychain.add(credential());
    keychain.update("netatmo", "user@example.org", bytes(kSecret + "-2"));
    keychain.read("netatmo", "user@example.org");
    keychain.read("netatmo", "nobody");
    // A file that cannot be written: the folder is taken by a file.
    pf::Keychain unwritable(environment.sandbox() / "taken" / "app.keychain");
    ASSERT_FALSE(pf::FileManager::defaultManager().writeAtomically(environment.sandbox() / "taken", bytes("x")));
    EXPECT_EQ(unwritable.add(credential()).code(), pf::Keychain::kIOError);

    EXPECT_FALSE(pf::CrashReporter::shared().lines().empty());  // the failed write was logged
    for (const std::string& line : pf::CrashReporter::shared().lines()) {
        EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
    }
}

}  // namespace
