/*
 * Tests the key-value store's reading, writing and limits, and how it takes changes made by
 * another device, which a simulator plays. Changes from outside and quota refusals reach observers
 * through the main queue, so the tests run the main loop until it is idle before they count
 * notices, also where none is expected. A second store opened over the same file shows what really
 * reached the disk.
 */
#include "platform/services/KeyValueStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/KeyValueStoreSimulator.h"
#include "tests/support/KeptAside.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The changed-externally notices the store posted, with the thread they came on.
struct Notices {
    // Observes the given store only. The block holds this, so the object must stay where it was
    // made.
    explicit Notices(const pf::KeyValueStore& store)
        : token(pf::NotificationCenter::defaultCenter().addObserver(
              pf::KeyValueStore::kDidChangeExternallyNotification, &store, [this](const pf::Notification& notice) {
                  heard.push_back(notice.userInfo);
                  onMainThread = onMainThread && pf::RunLoop::isMainThread();
              })) {}

    std::vector<pf::Dictionary> heard;
    bool onMainThread = true;
    // Declared last, so that the two members the block writes to exist before the observer is
    // registered.
    pf::NotificationToken token;
};

// Makes count entries with rising uids: favourites(2) holds 18228265 and 18228266. Lists of
// different lengths are never equal, so a test can tell which write it is reading back.
pf::Array favourites(int count) {
    pf::Array list;
    for (int i = 0; i < count; ++i) list.push_back(pf::Dictionary{{"uid", 18228265 + i}, {"name", "Berlin"}});
    return list;
}

class KeyValueStoreTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment environment;
    pf::KeyValueStore& store = pf::KeyValueStore::defaultStore();
    Notices notices{store};
};

TEST_F(KeyValueStoreTest, ValuesAreKeptInTheSandboxsPropertyList) {
    store.setObject(favourites(2), "favorites");
    store.setObject(pf::Value("abc-123"), "cloudID");
    EXPECT_TRUE(store.synchronize());
    EXPECT_EQ(store.arrayForKey("favorites"), favourites(2));

    const auto onDisk = pf::PropertyList::readFile(store.file());
    ASSERT_TRUE(onDisk);
    EXPECT_EQ((*onDisk)["cloudID"], pf::Value("abc-123"));
    // A store of its own over the same file, so what it returns comes from the disk and not from
    // the first store's memory.
    pf::KeyValueStore reopened(store.file());
    EXPECT_EQ(reopened.dictionaryRepresentation(), store.dictionaryRepresentation());

    // Setting a null value removes the key, just as removeObjectForKey does; after both lines the
    // store is empty.
    store.setObject(pf::Value(), "cloudID");
    store.removeObjectForKey("favorites");
    EXPECT_TRUE(store.dictionaryRepresentation().empty());
    // Removing a key that was never set changes nothing and must raise no notice either.
    store.setObject(pf::Value(), "never there");
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(notices.heard.empty());  // the application's own changes raise no notice
}

TEST_F(KeyValueStoreTest, AnotherDevicesChangePostsTheNoticeWithReasonAndKeys) {
    store.setObject(pf::Value("mine"), "cloudID");
    pf::KeyValueStoreSimulator otherDevice;
    struct Case {
        pf::KeyValueStore::ChangeReason reason;
        pf::Dictionary changes;
        pf::Array keys;
    };
    // The cases run one after another on the same store. The first leaves "mine" with three
    // favourites, the second "theirs" with one, and the third takes cloudID away, so one favourite
    // is all that remains for the checks after the loop.
    const Case cases[] = {
        {pf::KeyValueStore::kServerChange, {{"favorites", favourites(3)}}, {"favorites"}},
        {pf::KeyValueStore::kInitialSyncChange, {{"cloudID", "theirs"}, {"favorites", favourites(1)}}, {"cloudID", "favorites"}},
        {pf::KeyValueStore::kAccountChange, {{"cloudID", pf::Value()}}, {"cloudID"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        notices.heard.clear();
        // The simulator returns an error, so false means that the change was accepted.
        ASSERT_FALSE(otherDevice.changeFromOtherDevice(c.changes, c.reason));
        EXPECT_TRUE(notices.heard.empty());  // posted on the main queue, not inside the change
        pf::RunLoop::main().runUntilIdle();
        ASSERT_EQ(notices.heard.size(), 1u);
        EXPECT_EQ(notices.heard[0].at(pf::KeyValueStore::kChangeReasonKey), pf::Value(static_cast<long long>(c.reason)));
        EXPECT_EQ(notices.heard[0].at(pf::KeyValueStore::kChangedKeysKey), pf::Value(c.keys));
    }
    EXPECT_EQ(store.arrayForKey("favorites"), favourites(1));
    // A null value from the other device removed the key.
    EXPECT_TRUE(store.objectForKey("cloudID").isNull());
    EXPECT_TRUE(notices.onMainThread);
    // The other device's change is written to the file too, not only held in memory.
    EXPECT_EQ(pf::KeyValueStore(store.file()).arrayForKey("favorites"), favourites(1));
}

TEST_F(KeyValueStoreTest, AValueOverTheQuotaIsNotStoredAndRaisesTheQuotaNotice) {
    store.setObject(favourites(2), "favorites");
    // Leaves 1000 bytes below the limit, enough for the small list already stored. The 2000 bytes
    // that follow would pass the limit by at least 1000, so they are refused.
    const pf::Data almostAll(pf::KeyValueStore::kMaximumTotalBytes - 1000, 0x2A);
    store.setObject(almostAll, "big");
    EXPECT_EQ(store.objectForKey("big"), pf::Value(almostAll));
    store.setObject(pf::Data(2000, 0x2B), "more");
    pf::RunLoop::main().runUntilIdle();

    EXPECT_TRUE(store.objectForKey("more").isNull());
    ASSERT_EQ(notices.heard.size(), 1u);
    EXPECT_EQ(notices.heard[0].at(pf::KeyValueStore::kChangeReasonKey),
              pf::Value(static_cast<long long>(pf::KeyValueStore::kQuotaViolationChange)));
    EXPECT_EQ(notices.heard[0].at(pf::KeyValueStore::kChangedKeysKey), pf::Value(pf::Array{"more"}));
    EXPECT_EQ(store.arrayForKey("favorites"), favourites(2));  // nothing else lost

    // The key count has its limit too: another device fills it up.
    store.removeObjectForKey("big");
    pf::Dictionary many;
    // Only "favorites" is left at this point, so the count starts at 1 and the new keys bring the
    // store exactly to kMaximumKeys. "k5" is one of them.
    for (std::size_t i = store.dictionaryRepresentation().size(); i < pf::KeyValueStore::kMaximumKeys; ++i)
        many.emplace("k" + std::to_string(i), 1);
    ASSERT_FALSE(pf::KeyValueStoreSimulator().changeFromOtherDevice(many));
    store.setObject(pf::Value(2), "k5");  // replacing a value adds no key
    store.setObject(pf::Value(1), "one too many");
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(store.dictionaryRepresentation().size(), pf::KeyValueStore::kMaximumKeys);
    EXPECT_EQ(store.objectForKey("k5"), pf::Value(2));
    ASSERT_EQ(notices.heard.size(), 3u);  // the quota notice, the other device's change, the quota notice
    EXPECT_EQ(notices.heard[2].at(pf::KeyValueStore::kChangedKeysKey), pf::Value(pf::Array{"one too many"}));
}

TEST_F(KeyValueStoreTest, RefusedWritesAndImpossibleChangesLeaveTheStoreAsItWas) {
    store.setObject(pf::Value("kept"), "cloudID");
    // A key of 65 characters is refused.
    store.setObject(pf::Value(1), std::string(65, 'k'));
    // A null inside a container is refused, unlike a null given as the value itself, which removes
    // the key.
    store.setObject(pf::Dictionary{{"bad", pf::Value()}}, "nested-null");
    EXPECT_EQ(store.dictionaryRepresentation().size(), 1u);

    pf::KeyValueStoreSimulator otherDevice;
    // Here an error is the expected answer. In turn: a reason that another device cannot give, a
    // change without keys, a value one byte over the total limit, and a null inside an array.
    EXPECT_TRUE(otherDevice.changeFromOtherDevice({{"cloudID", "x"}}, pf::KeyValueStore::kQuotaViolationChange));
    EXPECT_TRUE(otherDevice.changeFromOtherDevice({}));
    EXPECT_TRUE(otherDevice.changeFromOtherDevice({{"huge", pf::Data(pf::KeyValueStore::kMaximumTotalBytes + 1)}}));
    EXPECT_TRUE(otherDevice.changeFromOtherDevice({{"bad", pf::Array{pf::Value()}}}));
    pf::RunLoop::main().runUntilIdle();
    // Neither the refused local writes nor the refused outside changes post a notice.
    EXPECT_TRUE(notices.heard.empty());
    EXPECT_EQ(store.dictionaryRepresentation(), (pf::Dictionary{{"cloudID", "kept"}}));
}

TEST_F(KeyValueStoreTest, ACorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    // Another deliverable's file, so the damage does not touch the fixture's own store, which must
    // still report no error at the end.
    const auto file = pf::KeyValueStore::fileForDeliverable("de.orvenna.other");
    ASSERT_FALSE(pf::FileManager::defaultManager().createDirectory(file.parent_path()));
    // Breaks off in the middle of a key, so it cannot be parsed as a property list.
    const std::string damaged = "<?xml version=\"1.0\"?><plist><dict><key>favorites";
    ASSERT_FALSE(pf::FileManager::defaultManager().writeAtomically(file, pf::Data(damaged.begin(), damaged.end())));

    pf::KeyValueStore opened(file);
    EXPECT_EQ(opened.openError(), pf::Error(pf::KeyValueStore::kErrorDomain, pf::KeyValueStore::kUnreadableFileError));
    EXPECT_TRUE(opened.dictionaryRepresentation().empty());
    EXPECT_TRUE(testsupport::keptAside(file));
    // After the damaged file has gone aside the store must still be able to save; a new store
    // reads the value back from the fresh file.
    opened.setObject(pf::Value("fresh"), "cloudID");
    EXPECT_EQ(pf::KeyValueStore(file).objectForKey("cloudID"), pf::Value("fresh"));
    EXPECT_FALSE(store.openError());
}

}  // namespace
