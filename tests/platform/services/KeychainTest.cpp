/*
 * Tests the keychain: its item operations, the sealed file it keeps for each deliverable, the
 * separate key file those items are sealed under, and what it answers when either file is damaged,
 * gone or cannot be read for the moment. Most tests write with one Keychain object, change the
 * files behind it and open a second object over the same path. Damage is answered with a decode
 * error once and the item is missing from then on, while a passing read failure gives an I/O error
 * and leaves the files as they are. Several tests also search the crash reporter's lines for the
 * stored secrets.
 */
#include "platform/services/Keychain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>
#include <vector>

#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/services/KeychainKey.h"
#include "tests/support/KeptAside.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using Accessibility = pf::Keychain::Accessibility;

const std::string kSecret = "refresh-token-3f9a7c1e";

pf::Data bytes(const std::string& text) { return pf::Data(text.begin(), text.end()); }

// The item most tests store. Only the value varies, so adding it a second time meets the same
// service and account.
pf::Keychain::Item credential(std::string value = kSecret) {
    return pf::Keychain::Item{"netatmo", "user@example.org", bytes(value), Accessibility::Always};
}

// The second item, which shows whether damage to one spares the other. expectNoSecretLogged looks
// for the start of its value, "widget-token".
const pf::Keychain::Item kWidgetToken{"de.orvenna.veltrano.widget", "token", bytes("widget-token-8b21d0"),
                                       Accessibility::AlwaysThisDeviceOnly};

mode_t modeOf(const fs::path& path) {
    // Zeroed first, so a path that cannot be examined gives mode 0, which matches none of the
    // expected modes.
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

// A file that cannot be read gives empty data, which the tests on lost keys take to mean that
// there is no key file.
pf::Data contentsOf(const fs::path& file) { return pf::FileManager::defaultManager().readFile(file).value_or(pf::Data{}); }

bool holds(const pf::Data& haystack, const pf::Data& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// Gives an empty path when nothing was kept aside.
fs::path asideOf(const fs::path& file) { return testsupport::keptAside(file).value_or(fs::path{}); }

// The boxes of the file's items, in order, changed by `change` and written back as they were.
void changeBoxes(const fs::path& file, const std::function<void(std::vector<pf::Data>&)>& change) {
    auto stored = pf::PropertyList::readFile(file);
    ASSERT_TRUE(stored);
    // A reference into the loaded list, so that the boxes put back below change what is written.
    pf::Array& entries = *(*stored->dictionary())["items"].array();
    std::vector<pf::Data> boxes;
    for (const pf::Value& entry : entries) boxes.push_back(*entry["sealed"].data());
    // The change may alter, resize or swap boxes but must keep their number, since they are put
    // back by index.
    change(boxes);
    for (std::size_t i = 0; i < entries.size(); ++i) (*entries[i].dictionary())["sealed"] = boxes[i];
    // Written past the keychain, so that nothing seals the boxes afresh. A failed assertion here
    // leaves only this helper; the calling test goes on.
    ASSERT_TRUE(pf::PropertyList::writeFile(file, *stored, pf::PropertyList::Format::Binary));
}

// Needs a test that clears the reporter, or starts with a fresh one, to speak for that test's
// lines alone.
void expectNoSecretLogged() {
    for (const std::string& line : pf::CrashReporter::shared().lines()) {
        EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
        EXPECT_EQ(line.find("widget-token"), std::string::npos) << line;
    }
}

class KeychainTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment environment;
    // Bound after the environment is set up. It goes on naming the application's keychain even
    // when a test changes the main bundle identifier later.
    pf::Keychain& keychain = pf::Keychain::defaultKeychain();
};

TEST_F(KeychainTest, ItemsByServiceAndAccountKeepTheirAccessibility) {
    EXPECT_FALSE(keychain.add(credential()));
    EXPECT_FALSE(keychain.add({"netatmo", "other@example.org", bytes("x"), Accessibility::WhenUnlocked}));
    // Service and account alone make a duplicate; the different value does not help.
    EXPECT_EQ(keychain.add(credential("again")).code(), pf::Keychain::kDuplicateItemError);

    pf::Error error;
    const auto read = keychain.read("netatmo", "user@example.org", &error);
    ASSERT_TRUE(read) << error.description();
    EXPECT_EQ(read->value, bytes(kSecret));
    EXPECT_EQ(read->accessibility, Accessibility::Always);

    // Without an accessibility argument an update keeps the item's present one; the call below
    // that names one replaces it.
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
    // An empty service name is refused as a parameter error before anything is stored.
    EXPECT_EQ(keychain.add({"", "a", bytes("x")}).code(), pf::Keychain::kParameterError);
    // The other account of the same service has survived the update and removal of its neighbour.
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
    // The default keychain is looked up by the current bundle identifier, so the same call now
    // gives another object with another file.
    pf::Keychain& widget = pf::Keychain::defaultKeychain();
    EXPECT_NE(&widget, &keychain);
    EXPECT_FALSE(widget.read("netatmo", "user@example.org"));
}

TEST_F(KeychainTest, ACorruptFileIsAnErrorAndIsMovedAside) {
    const fs::path file = keychain.file();
    ASSERT_FALSE(pf::FileManager::defaultManager().createDirectory(file.parent_path()));
    // The secret is put into the damaged bytes so that a log line quoting the file would be caught
    // below.
    const std::string damaged = "bplist00 truncated " + kSecret;
    ASSERT_FALSE(pf::FileManager::defaultManager().writeAtomically(file, bytes(damaged)));
    pf::CrashReporter::shared().clear();

    pf::Keychain opened(file);
    pf::Error error;
    // The damage is reported by the first read, not by the constructor, which has no error to
    // return.
    EXPECT_FALSE(opened.read("netatmo", "user@example.org", &error));
    EXPECT_EQ(error, pf::Error(pf::Keychain::kErrorDomain, pf::Keychain::kDecodeError));
    // The bytes kept aside are exactly those found, and the original place is free for a new file.
    EXPECT_EQ(contentsOf(asideOf(file)), bytes(damaged));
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
    // Results are ignored from here to the failed write: a duplicate, an update, a read that finds
    // its item and one that does not are run only for what they might log.
    keychain.add(credential());
    keychain.update("netatmo", "user@example.org", bytes(kSecret + "-2"));
    keychain.read("netatmo", "user@example.org");
    keychain.read("netatmo", "nobody");
    // A file that cannot be written: the folder is taken by a file.
    pf::Keychain unwritable(environment.sandbox() / "taken" / "app.keychain");
    ASSERT_FALSE(pf::FileManager::defaultManager().writeAtomically(environment.sandbox() / "taken", bytes("x")));
    EXPECT_EQ(unwritable.add(credential()).code(), pf::Keychain::kIOError);

    EXPECT_FALSE(pf::CrashReporter::shared().lines().empty());  // the failed write was logged
    // The check above makes sure there is at least one line to look at, so this loop cannot pass
    // by running over nothing.
    for (const std::string& line : pf::CrashReporter::shared().lines()) {
        EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
    }
}

TEST_F(KeychainTest, ValuesAreSealedUnderAnOwnerOnlyKeyOutsideTheKeychainFolder) {
    ASSERT_FALSE(keychain.add(credential()));
    ASSERT_FALSE(keychain.add(kWidgetToken));
    const pf::Data stored = contentsOf(keychain.file());
    // Looks at the raw bytes of the file, where neither value may appear as it was given.
    EXPECT_FALSE(holds(stored, bytes(kSecret)));
    EXPECT_FALSE(holds(stored, kWidgetToken.value));

    const fs::path key = environment.sandbox() / "Library" / "KeychainKey" / "keychain.key";
    EXPECT_EQ(pf::KeychainKey::fileFor(keychain.file()), key);
    EXPECT_EQ(modeOf(key), 0600u);
    EXPECT_EQ(modeOf(key.parent_path()), 0700u);
    EXPECT_EQ(contentsOf(key).size(), 32u);
    // The size check before this shows that the key was really read, so the search is for 32
    // actual bytes.
    EXPECT_FALSE(holds(stored, contentsOf(key)));

    // The same key serves every later write and every other keychain of the install.
    const pf::Data made = contentsOf(key);
    ASSERT_FALSE(keychain.update("netatmo", "user@example.org", bytes("rotated")));
    // From here defaultKeychain() is the widget's, with its own file, yet its first write must use
    // the key that is already there.
    pf::Environment::current().setMainBundleIdentifier("de.orvenna.veltrano.widget");
    ASSERT_FALSE(pf::Keychain::defaultKeychain().add(kWidgetToken));
    EXPECT_EQ(contentsOf(key), made);

    // This object has neither items nor key in memory, so a successful read shows that file and
    // key belong together on disk.
    pf::Keychain reopened(keychain.file());
    EXPECT_EQ(reopened.read("netatmo", "user@example.org")->value, bytes("rotated"));
    const auto token = reopened.read(kWidgetToken.service, kWidgetToken.account);
    ASSERT_TRUE(token);
    EXPECT_EQ(token->value, kWidgetToken.value);
    EXPECT_EQ(token->accessibility, kWidgetToken.accessibility);
}

// How an item's box was spoiled, and which of the two items (credential, widget token) it costs.
struct SpoiledBox {
    const char* name;
    std::function<void(std::vector<pf::Data>&)> spoil;
    // Runs parallel to the items list: {true, false} means that the credential is lost and the
    // widget token still reads.
    std::vector<bool> lost;
};

TEST_F(KeychainTest, AnItemThatDoesNotOpenIsAnErrorOnceAndCostsOnlyItself) {
    const std::vector<SpoiledBox> cases{
        {"a nonce byte flipped", [](auto& boxes) { boxes[0][0] ^= 0x01; }, {true, false}},
        {"a tag byte flipped", [](auto& boxes) { boxes[0][24] ^= 0x80; }, {true, false}},
        {"the last byte flipped", [](auto& boxes) { boxes[0].back() ^= 0x10; }, {true, false}},
        {"cut short", [](auto& boxes) { boxes[0].resize(30); }, {true, false}},
        {"empty", [](auto& boxes) { boxes[0].clear(); }, {true, false}},
        // Each box is sound but sealed for the other item's name.
        {"boxes swapped", [](auto& boxes) { std::swap(boxes[0], boxes[1]); }, {true, true}},
    };
    // Added in this order, so that box 0 belongs to the credential and box 1 to the widget token,
    // as the cases assume.
    const std::vector<pf::Keychain::Item> items{credential(), kWidgetToken};
    for (const SpoiledBox& spoiled : cases) {
        SCOPED_TRACE(spoiled.name);
        // Each case gets an environment of its own, so that files kept aside by the case before
        // cannot be mistaken for this one's.
        testsupport::TestEnvironment fresh;
        const fs::path file = pf::Keychain::fileForDeliverable("de.orvenna.veltrano");
        {
            pf::Keychain writer(file);
            for (const auto& item : items) ASSERT_FALSE(writer.add(item));
        }
        changeBoxes(file, spoiled.spoil);
        // Taken before the keychain opens the file, because the first read moves it aside and puts
        // another in its place.
        const pf::Data spoilt = contentsOf(file);
        pf::CrashReporter::shared().clear();

        pf::Keychain opened(file);
        for (std::size_t i = 0; i < items.size(); ++i) {
            pf::Error error;
            const auto read = opened.read(items[i].service, items[i].account, &error);
            // The undamaged neighbour must read normally, even though the file around it is being
            // replaced.
            if (!spoiled.lost[i]) {
                ASSERT_TRUE(read) << error.description();
                EXPECT_EQ(read->value, items[i].value);
                continue;
            }
            EXPECT_FALSE(read);
            EXPECT_EQ(error, pf::Error(pf::Keychain::kErrorDomain, pf::Keychain::kDecodeError));
            // The loss is told once; the second read finds an item that simply is not there.
            opened.read(items[i].service, items[i].account, &error);
            EXPECT_EQ(error.code(), pf::Keychain::kItemNotFoundError);
        }
        // The file as it was is kept aside; the one in place holds only what could be read, so a
        // later launch finds the lost items plainly missing.
        EXPECT_EQ(contentsOf(asideOf(file)), spoilt);
        // A new object stands for the next launch: it meets no decode error, because the file in
        // place no longer holds the spoiled boxes.
        pf::Keychain relaunched(file);
        for (std::size_t i = 0; i < items.size(); ++i) {
            pf::Error error;
            EXPECT_EQ(relaunched.read(items[i].service, items[i].account, &error).has_value(), !spoiled.lost[i]);
            if (spoiled.lost[i]) {
                EXPECT_EQ(error.code(), pf::Keychain::kItemNotFoundError);
            }
        }
        expectNoSecretLogged();
    }
}

TEST_F(KeychainTest, ALostItemAnswersOnceWhicheverOperationFindsItAndCanBeAddedAgain) {
    // Only the path is taken from the shared keychain; the work is done by objects opened over it,
    // so nothing is loaded before the boxes are changed.
    const fs::path file = keychain.file();
    {
        pf::Keychain writer(file);
        ASSERT_FALSE(writer.add(credential()));
        ASSERT_FALSE(writer.add(kWidgetToken));
        ASSERT_FALSE(writer.add({"third", "account", bytes("third-value"), Accessibility::Always}));
    }
    changeBoxes(file, [](auto& boxes) {
        // Flips one bit in each box, so all three items are lost at once. Each box must be longer
        // than 30 bytes.
        for (auto& box : boxes) box[30] ^= 0x01;
    });
    pf::Keychain opened(file);
    // An update and a removal report the loss just as a read does: a decode error first, then not
    // found. Finding one lost item does not use up the report for another.
    EXPECT_EQ(opened.update("netatmo", "user@example.org", bytes("x")).code(), pf::Keychain::kDecodeError);
    EXPECT_EQ(opened.update("netatmo", "user@example.org", bytes("x")).code(), pf::Keychain::kItemNotFoundError);
    EXPECT_EQ(opened.remove(kWidgetToken.service, kWidgetToken.account).code(), pf::Keychain::kDecodeError);
    EXPECT_EQ(opened.remove(kWidgetToken.service, kWidgetToken.account).code(), pf::Keychain::kItemNotFoundError);
    // Signing in again after the loss needs no error first.
    EXPECT_FALSE(opened.add({"third", "account", bytes("fresh"), Accessibility::Always}));
    EXPECT_EQ(opened.read("third", "account")->value, bytes("fresh"));
}

// Whose key the file's items were sealed under, as this install finds it.
struct KeySituation {
    const char* name;
    // Called with the paths of a fresh install; it must leave a sealed keychain file at the first
    // and set the second as the case needs.
    std::function<void(const fs::path& file, const fs::path& key)> arrange;
};

TEST_F(KeychainTest, ItemsSealedUnderAKeyThisInstallDoesNotHoldAreLostAsADamagedFileIs) {
    const std::vector<KeySituation> cases{
        {"another install's file copied in",
         [](const fs::path& file, const fs::path&) {
             // Its own sandbox layout, so its own key beside its own keychain folder.
             const fs::path other = pf::Environment::current().sandboxRoot() / "other-install" / "Library" / "Keychains" / "k.keychain";
             {
                 pf::Keychain foreign(other);
                 ASSERT_FALSE(foreign.add(credential()));
                 ASSERT_FALSE(foreign.add(kWidgetToken));
             }
             ASSERT_FALSE(pf::FileManager::defaultManager().createDirectory(file.parent_path()));
             // Only the keychain file is copied. The key it was sealed under stays with the other
             // install, and this install has none yet.
             ASSERT_FALSE(pf::FileManager::defaultManager().copyItem(other, file));
         }},
        {"the key file removed",
         [](const fs::path& file, const fs::path& key) {
             {
                 pf::Keychain writer(file);
                 ASSERT_FALSE(writer.add(credential()));
                 ASSERT_FALSE(writer.add(kWidgetToken));
             }
             // The next keychain finds sealed items but no key, and a newly made key cannot open
             // them.
             ASSERT_FALSE(pf::FileManager::defaultManager().removeItem(key));
         }},
        {"the key file cut short",
         [](const fs::path& file, const fs::path& key) {
             {
                 pf::Keychain writer(file);
                 ASSERT_FALSE(writer.add(credential()));
                 ASSERT_FALSE(writer.add(kWidgetToken));
             }
             // Five bytes where a key has 32, with the usual mode, so that the length alone is at
             // fault.
             ASSERT_FALSE(pf::FileManager::defaultManager().writeAtomically(key, bytes("short"), fs::perms(0600)));
         }},
    };
    for (const KeySituation& situation : cases) {
        SCOPED_TRACE(situation.name);
        testsupport::TestEnvironment fresh;
        const fs::path file = pf::Keychain::fileForDeliverable("de.orvenna.veltrano");
        const fs::path key = pf::KeychainKey::fileFor(file);
        situation.arrange(file, key);
        const pf::Data sealed = contentsOf(file);
        // Empty in the first two situations, which leave no key file; in the third it holds the
        // five damaged bytes.
        const pf::Data oldKey = contentsOf(key);
        pf::CrashReporter::shared().clear();

        pf::Keychain opened(file);
        // Each item reports its own loss once, so the second item still answers with a decode
        // error after the first has been read twice.
        for (const auto& item : {credential(), kWidgetToken}) {
            pf::Error error;
            EXPECT_FALSE(opened.read(item.service, item.account, &error));
            EXPECT_EQ(error.code(), pf::Keychain::kDecodeError);
            EXPECT_FALSE(opened.read(item.service, item.account, &error));
            EXPECT_EQ(error.code(), pf::Keychain::kItemNotFoundError);
        }
        // The sealed file is kept byte for byte, as a damaged one is.
        EXPECT_EQ(contentsOf(asideOf(file)), sealed);
        // A damaged key file is kept aside, not overwritten.
        if (!oldKey.empty()) {
            EXPECT_EQ(contentsOf(asideOf(key)), oldKey);
        }

        // The keychain goes on: a new sign-in is kept under this install's key.
        ASSERT_FALSE(opened.add(credential()));
        EXPECT_EQ(modeOf(key), 0600u);
        // Read by yet another object, so the item must have been sealed under the key that is now
        // on disk.
        EXPECT_EQ(pf::Keychain(file).read("netatmo", "user@example.org")->value, bytes(kSecret));
        expectNoSecretLogged();
    }
}

// A key that is there but does not read now is no lost key: the keychain answers an I/O error,
// touches nothing, and reads again once the key reads.
TEST_F(KeychainTest, AKeyThatCannotBeReadNowCostsNoItemAndIsReadAgainLater) {
    const std::vector<KeySituation> cases{
        {"a folder in the key file's place",
         [](const fs::path&, const fs::path& key) {
             // The key must go first, since its path is needed for the folder. The path then
             // exists but cannot be read as a file, which must not be taken for a missing key.
             ASSERT_FALSE(pf::FileManager::defaultManager().removeItem(key));
             ASSERT_FALSE(pf::FileManager::defaultManager().createDirectory(key));
         }},
        {"a file in the key folder's place",
         [](const fs::path&, const fs::path& key) {
             // Removes the folder together with the key in it and puts a plain file there, so the
             // key's path leads through something that is not a folder.
             ASSERT_FALSE(pf::FileManager::defaultManager().removeItem(key.parent_path()));
             ASSERT_FALSE(pf::FileManager::defaultManager().writeAtomically(key.parent_path(), bytes("taken")));
         }},
    };
    for (const KeySituation& situation : cases) {
        SCOPED_TRACE(situation.name);
        testsupport::TestEnvironment fresh;
        const fs::path file = pf::Keychain::fileForDeliverable("de.orvenna.veltrano");
        const fs::path key = pf::KeychainKey::fileFor(file);
        {
            pf::Keychain writer(file);
            ASSERT_FALSE(writer.add(credential()));
            ASSERT_FALSE(writer.add(kWidgetToken));
        }
        const pf::Data sealed = contentsOf(file);
        // Saved before the key is taken away, because the same bytes are put back later to show
        // that the items still open.
        const pf::Data keyBytes = contentsOf(key);
        situation.arrange(file, key);

        pf::Keychain opened(file);
        // The second attempt must give the same I/O error. Had the first one counted the item as
        // lost, the second would answer not found.
        for (int attempt = 0; attempt < 2; ++attempt) {
            pf::Error error;
            EXPECT_FALSE(opened.read("netatmo", "user@example.org", &error));
            EXPECT_EQ(error, pf::Error(pf::Keychain::kErrorDomain, pf::Keychain::kIOError));
        }
        // A write is refused as well: without the key the items already in the file could not be
        // carried over.
        EXPECT_EQ(opened.add({"third", "account", bytes("third-value"), Accessibility::Always}).code(),
                  pf::Keychain::kIOError);
        EXPECT_EQ(contentsOf(file), sealed);
        // Nothing is moved aside, because neither file has been found to be damaged.
        EXPECT_FALSE(testsupport::keptAside(file));
        EXPECT_FALSE(testsupport::keptAside(key));

        // The key reads again: every item is there, none reported lost.
        std::error_code ignored;
        // Clears either obstacle, the folder in the key's place or the file in the folder's place,
        // so that one way back serves both cases.
        fs::remove_all(key.parent_path(), ignored);
        ASSERT_FALSE(pf::FileManager::defaultManager().createDirectory(key.parent_path()));
        ASSERT_FALSE(pf::FileManager::defaultManager().writeAtomically(key, keyBytes, fs::perms(0600)));
        for (const auto& item : {credential(), kWidgetToken}) {
            pf::Error error;
            // The same object that failed before, so it must try the key again and not remember
            // the failure.
            const auto read = opened.read(item.service, item.account, &error);
            ASSERT_TRUE(read) << error.description();
            EXPECT_EQ(read->value, item.value);
        }
        expectNoSecretLogged();
    }
}

// Lowers the process's descriptor limit to the descriptors open now, so the next open fails as
// it does when a busy process has none left; the limit is put back when the object goes.
class NoDescriptorLeft {
public:
    NoDescriptorLeft() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        // open returns the lowest free descriptor number, and the soft limit is one above the
        // highest number allowed. With 0 to 6 in use it returns 7, and a limit of 7 leaves no
        // number for the next open.
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowestFree);
        rlimit lowered = saved_;
        lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
        // If the probe itself failed, the limit is left alone and lowered() answers false, which
        // the test asserts against.
        lowered_ = lowestFree >= 0 && ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    // The hard limit was never lowered, so the process may raise the soft one back to its saved
    // value.
    ~NoDescriptorLeft() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    NoDescriptorLeft(const NoDescriptorLeft&) = delete;
    NoDescriptorLeft& operator=(const NoDescriptorLeft&) = delete;
    bool lowered() const { return lowered_; }

private:
    rlimit saved_{};
    bool lowered_ = false;
};

TEST_F(KeychainTest, AFileThatCannotBeReadNowIsLeftAsItIsAndReadAgainLater) {
    const fs::path file = keychain.file();
    {
        // A separate writer creates the file, so the object under test has not read it yet when
        // descriptors run out.
        pf::Keychain writer(file);
        ASSERT_FALSE(writer.add(credential()));
    }
    const pf::Data sealed = contentsOf(file);

    pf::Keychain opened(file);
    pf::Error error;
    {
        // Kept to this inner block: the checks after it open files themselves and need the limit
        // restored.
        NoDescriptorLeft busy;
        ASSERT_TRUE(busy.lowered());
        EXPECT_FALSE(opened.read("netatmo", "user@example.org", &error));
    }
    EXPECT_EQ(error, pf::Error(pf::Keychain::kErrorDomain, pf::Keychain::kIOError));
    // The unreadable file was neither rewritten nor moved aside, so the read below finds the item
    // in its place.
    EXPECT_EQ(contentsOf(file), sealed);
    EXPECT_FALSE(testsupport::keptAside(file));

    // The same object reads the file again; the earlier failure has not left it empty.
    const auto read = opened.read("netatmo", "user@example.org", &error);
    ASSERT_TRUE(read) << error.description();
    EXPECT_EQ(read->value, bytes(kSecret));
}

// A write a kill cut short leaves its temporary file, which may hold items from before sealing;
// the keychain's first load removes those an hour old, and leaves a write that may be under way.
TEST_F(KeychainTest, LoadingRemovesTheStaleTemporaryFilesOfItsFolder) {
    const fs::path file = keychain.file();
    const fs::path folder = file.parent_path();
    ASSERT_FALSE(pf::FileManager::defaultManager().createDirectory(folder));
    // A temporary name is a dot, the keychain's file name, another dot and six characters. Both
    // files follow it, so only their age tells them apart.
    const std::string stale = "." + file.filename().string() + ".Ab3dE9";
    const std::string recent = "." + file.filename().string() + ".Qw3rTy";
    // 7200 seconds is two hours, past the one-hour bound; 10 seconds is well within it.
    for (const auto& [name, age] : {std::pair{stale, 7200.0}, std::pair{recent, 10.0}}) {
        ASSERT_FALSE(pf::FileManager::defaultManager().writeAtomically(folder / name, bytes(kSecret)));
        // Writing sets the date to now, so it is moved back afterwards.
        ASSERT_FALSE(pf::FileManager::defaultManager().setModificationDate(
            folder / name, pf::Date::now().dateByAddingTimeInterval(-age)));
    }
    // The item is not expected to exist; this read is here to make the keychain load, which is
    // when the folder is tidied.
    EXPECT_FALSE(keychain.read("netatmo", "user@example.org"));
    EXPECT_FALSE(fs::exists(folder / stale));
    EXPECT_TRUE(fs::exists(folder / recent));
}

TEST_F(KeychainTest, AFileWrittenBeforeSealingIsReadAndWrittenAgainSealed) {
    const fs::path file = keychain.file();
    ASSERT_FALSE(pf::FileManager::defaultManager().createDirectory(file.parent_path()));
    ASSERT_FALSE(pf::FileManager::defaultManager().copyItem(testsupport::TestEnvironment::fixture("keychain/plain.keychain"), file));
    ASSERT_TRUE(holds(contentsOf(file), bytes(kSecret)));  // the fixture holds the tokens in the clear

    pf::Error error;
    const auto signedIn = keychain.read("netatmo", "user@example.org", &error);
    ASSERT_TRUE(signedIn) << error.description();
    EXPECT_EQ(signedIn->value, bytes(kSecret));
    // Comes from the fixture, not from credential(), whose items are Always.
    EXPECT_EQ(signedIn->accessibility, Accessibility::AfterFirstUnlock);

    // Sealed by that first read already, with nothing kept aside.
    const pf::Data rewritten = contentsOf(file);
    // The read alone has rewritten the file: neither value is in the clear any more, although
    // nothing was added or updated.
    EXPECT_FALSE(holds(rewritten, bytes(kSecret)));
    EXPECT_FALSE(holds(rewritten, kWidgetToken.value));
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_FALSE(testsupport::keptAside(file));

    // Shows that the rewritten file opens with the key on disk and that both items came through
    // with value and accessibility.
    pf::Keychain relaunched(file);
    EXPECT_EQ(relaunched.read("netatmo", "user@example.org")->value, bytes(kSecret));
    const auto token = relaunched.read(kWidgetToken.service, kWidgetToken.account);
    ASSERT_TRUE(token);
    EXPECT_EQ(token->value, kWidgetToken.value);
    EXPECT_EQ(token->accessibility, kWidgetToken.accessibility);
}

TEST_F(KeychainTest, WithoutAKeyNothingIsWrittenAndNothingKeptIsLost) {
    // Stored while the key can still be made, so there is an item in memory and on disk that the
    // failed write could harm.
    ASSERT_FALSE(keychain.add(kWidgetToken));
    const pf::Data before = contentsOf(keychain.file());
    // The key's folder is taken by a file, so no key can be read or made.
    const fs::path key = pf::KeychainKey::fileFor(keychain.file());
    ASSERT_FALSE(pf::FileManager::defaultManager().removeItem(key.parent_path()));
    ASSERT_FALSE(pf::FileManager::defaultManager().writeAtomically(key.parent_path(), bytes("taken")));

    EXPECT_EQ(keychain.add(credential()).code(), pf::Keychain::kIOError);
    EXPECT_EQ(contentsOf(keychain.file()), before);
    // The refused item must not linger in memory either, where it would seem stored until the next
    // launch.
    EXPECT_FALSE(keychain.read("netatmo", "user@example.org"));
    // The earlier item still answers from this object, although its key can no longer be read from
    // disk.
    EXPECT_EQ(keychain.read(kWidgetToken.service, kWidgetToken.account)->value, kWidgetToken.value);
    expectNoSecretLogged();
}

TEST_F(KeychainTest, KeychainsThatMakeTheKeyAtOnceAgreeOnIt) {
    // Each thread's keychain finds no key and makes one; only one may end up in place.
    constexpr int kKeychains = 8;
    const fs::path folder = keychain.file().parent_path();
    std::vector<std::thread> threads;
    for (int i = 0; i < kKeychains; ++i) {
        // The index is copied because the loop goes on changing it; the folder may be held by
        // reference, since the threads are joined before it goes.
        threads.emplace_back([&folder, i] {
            pf::Keychain own(folder / ("k" + std::to_string(i) + ".keychain"));
            EXPECT_FALSE(own.add(credential()));
        });
    }
    for (std::thread& thread : threads) thread.join();
    // Opened again only after all the threads have finished. An item sealed under a key that did
    // not end up in place would fail to open here.
    for (int i = 0; i < kKeychains; ++i) {
        pf::Error error;
        EXPECT_TRUE(pf::Keychain(folder / ("k" + std::to_string(i) + ".keychain")).read("netatmo", "user@example.org", &error))
            << i << ": " << error.description();
    }
    // No candidate key stays behind.
    const auto left = pf::FileManager::defaultManager().contentsOfDirectory(pf::KeychainKey::fileFor(keychain.file()).parent_path());
    EXPECT_EQ(left, std::vector<std::string>{"keychain.key"});
}

}  // namespace
