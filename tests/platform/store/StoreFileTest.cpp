/*
 * Checks how a coordinator treats the store file itself: opening it, refusing a damaged or foreign
 * one, destroying it, and leaving it untouched when a save fails. The tests work around the store
 * as well as through it, reading raw bytes and running SQL on a second connection, so that the
 * file is judged independently of the code that wrote it. Contexts and coordinators are often
 * confined to a block, so that they are gone before the file is inspected or altered. The last
 * tests cover how primary keys are handed out when several coordinators share a file.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>

#include "platform/foundation/FileManager.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/StoreError.h"
#include "tests/platform/store/StoreTestSupport.h"

namespace {

using storetest::StoreTest;

// Reads the whole file. A file that cannot be opened gives empty data and no error.
pf::Data bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return pf::Data(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns nothing because the fatal gtest assertions work only in void functions; a failure ends
// this helper, not the calling test.
void writeBytes(const std::filesystem::path& path, const pf::Data& data) {
    ASSERT_FALSE(pf::FileManager::defaultManager().writeAtomically(path, data));
}

// SQL run beside the store on a connection of its own, as another program would.
void runRaw(const std::filesystem::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    EXPECT_EQ(code, SQLITE_OK) << (message ? message : "");
    // SQLite allocates the message, so SQLite must free it; freeing null does nothing.
    sqlite3_free(message);
    sqlite3_close(db);
}

class StoreFileTest : public testing::Test, public StoreTest {
protected:
    // The context ends with this function, so callers find one saved reading and no context of
    // this helper's still in use.
    void makeStoreWithOneReading() {
        auto context = rootContext();
        context->insertNewObject("Reading")->setValue("label", "kept");
        ASSERT_FALSE(context->save());
    }
};

// Byte 18 of an SQLite file is 2 with a write-ahead log and 1 with a rollback journal.
TEST_F(StoreFileTest, PragmasRunWhenTheStoreOpens) {
    {
        // Confined to a block so that the coordinator is gone before the header byte is read.
        pf::PersistentStoreCoordinator coordinator(model());
        ASSERT_FALSE(coordinator.addSQLiteStore(path(), pf::StoreOptions{{{"journal_mode", "WAL"}}}));
    }
    EXPECT_EQ(bytesOf(path()).at(18), 2);
    {
        pf::PersistentStoreCoordinator coordinator(model());
        // The journal mode is kept in the file, so opening it again with other options has to
        // convert it: the byte goes from 2 to 1 and the log file disappears.
        ASSERT_FALSE(coordinator.addSQLiteStore(path(), storetest::deleteJournal()));
    }
    EXPECT_EQ(bytesOf(path()).at(18), 1);
    EXPECT_FALSE(std::filesystem::exists(path().string() + "-wal"));
}

// A way to spoil a good store file, and the error code that opening it must then give.
struct DamageCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
    std::int64_t code;
};

class DamagedFileTest : public testing::TestWithParam<DamageCase>, public StoreTest {};

// The coordinator reports the damage and leaves the file; destroying it and adding the store
// again gives an empty, working store.
TEST_P(DamagedFileTest, IsReportedThenDestroyedAndRecreated) {
    const DamageCase& c = GetParam();
    {
        auto context = rootContext();
        context->insertNewObject("Reading")->setValue("label", "lost");
        ASSERT_FALSE(context->save());
    }
    c.damage(path());
    // Taken after the damage, as the baseline that shows the refused open wrote nothing.
    const pf::Data damaged = bytesOf(path());

    auto coordinator = std::make_shared<pf::PersistentStoreCoordinator>(model());
    pf::Error error = coordinator->addSQLiteStore(path(), storetest::deleteJournal());
    EXPECT_EQ(error.domain(), pf::StoreError::kDomain);
    EXPECT_EQ(error.code(), c.code) << error.description();
    EXPECT_FALSE(coordinator->hasStore());
    EXPECT_EQ(bytesOf(path()), damaged);

    // Destroying has to work on a coordinator that never managed to open the store, since this is
    // the way out of a refused file.
    ASSERT_FALSE(coordinator->destroySQLiteStore(path()));
    EXPECT_FALSE(std::filesystem::exists(path()));
    ASSERT_FALSE(coordinator->addSQLiteStore(path(), storetest::deleteJournal()));
    auto context = pf::ManagedObjectContext::create(pf::ManagedObjectContext::ConcurrencyType::MainQueue);
    context->setPersistentStoreCoordinator(coordinator);
    EXPECT_EQ(context->count(pf::FetchRequest("Reading")), 0u);
    // An insert and a save show that the new file can be written, not just opened.
    context->insertNewObject("Reading");
    EXPECT_FALSE(context->save());
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedFileTest,
    testing::Values(
        DamageCase{"NotADatabase",
                   [](const std::filesystem::path& p) { writeBytes(p, pf::Data(8192, 'x')); },
                   pf::StoreError::kOpenFailed},
        DamageCase{"SchemaPageOverwritten",
                   [](const std::filesystem::path& p) {
                       // Keeps the 100-byte database header and overwrites the rest of the first
                       // 4096 bytes, where the schema is stored. The file still starts like a
                       // database, so a look at its header alone would not notice.
                       pf::Data bytes = bytesOf(p);
                       std::fill(bytes.begin() + 100, bytes.begin() + 4096, 0xFF);
                       writeBytes(p, bytes);
                   },
                   pf::StoreError::kOpenFailed},
        DamageCase{"CutAfterTheSchemaPage",
                   [](const std::filesystem::path& p) {
                       // Leaves the schema in place but cuts off what follows the first 4096
                       // bytes, so the tables it names have lost their pages.
                       pf::Data bytes = bytesOf(p);
                       bytes.resize(4096);
                       writeBytes(p, bytes);
                   },
                   pf::StoreError::kOpenFailed},
        DamageCase{"TablesOfSomethingElse",
                   [](const std::filesystem::path& p) {
                       // Removed first so that the SQL creates a fresh database. The result is
                       // sound SQLite without the store's tables, hence a model error and not an
                       // open error.
                       std::filesystem::remove(p);
                       runRaw(p, "CREATE TABLE notes (body TEXT)");
                   },
                   pf::StoreError::kIncompatibleModel}),
    [](const auto& info) { return std::string(info.param.name); });

// No migration: a file made for another model is refused until the caller destroys it.
TEST_F(StoreFileTest, AStoreOfAnotherModelVersionIsRefused) {
    makeStoreWithOneReading();
    // A separate model object, so adding an entity does not alter the one `model()` returns.
    auto changed = storetest::sampleModel();
    changed->addEntity("Extra").addAttribute("note", pf::AttributeType::String);
    EXPECT_NE(changed->versionHash(), model()->versionHash());
    // Two models built alike have the same hash: it follows from the content, not from the object.
    EXPECT_EQ(storetest::sampleModel()->versionHash(), model()->versionHash());

    pf::PersistentStoreCoordinator coordinator(changed);
    EXPECT_EQ(coordinator.addSQLiteStore(path()).code(), pf::StoreError::kIncompatibleModel);
    // The old model still opens it.
    EXPECT_EQ(rootContext()->count(pf::FetchRequest("Reading")), 1u);
    // Destroying the file is what makes it acceptable to the changed model; the old reading goes
    // with it.
    ASSERT_FALSE(coordinator.destroySQLiteStore(path()));
    EXPECT_FALSE(coordinator.addSQLiteStore(path()));
}

// A statement that fails in the middle of a save (here a trigger the file refuses an insert
// with) rolls the whole save back: the file is byte for byte as before, and the context keeps
// its changes so that it can try again.
TEST_F(StoreFileTest, ASaveThatFailsHalfWayLeavesTheFileAsItWas) {
    {
        // One row to be updated later and one to be deleted, so that the failing save mixes all
        // three kinds of change.
        auto context = rootContext();
        for (const char* label : {"changed", "deleted"}) context->insertNewObject("Reading")->setValue("label", label);
        ASSERT_FALSE(context->save());
    }
    // Only an insert labelled 'boom' is refused, so the other changes of the same save would go
    // through on their own.
    runRaw(path(),
           "CREATE TRIGGER refuse BEFORE INSERT ON \"Reading\" WHEN NEW.\"label\" = 'boom' "
           "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto context = rootContext();
    auto rows = *context->fetch(pf::FetchRequest("Reading", pf::Predicate::key("label") == "changed"));
    rows.front()->setValue("label", "was changed");
    context->deleteObject(context->fetch(pf::FetchRequest("Reading", pf::Predicate::key("label") == "deleted"))->front());
    for (int i = 0; i < 5; ++i) context->insertNewObject("Reading")->setValue("label", "new");
    auto boom = context->insertNewObject("Reading");
    boom->setValue("label", "boom");
    // Taken after the trigger is in place and the changes are pending, right before the save that
    // must leave no trace.
    const pf::Data before = bytesOf(path());

    pf::Error error = context->save();
    EXPECT_EQ(error.code(), pf::StoreError::kSQLFailed);
    // The extended SQLite code is passed on in the user info, so a caller can tell a trigger's
    // refusal from other constraint failures.
    EXPECT_EQ(error.userInfo().at(pf::StoreError::kSQLiteCodeKey).integerValue(), SQLITE_CONSTRAINT_TRIGGER);
    EXPECT_EQ(bytesOf(path()), before);
    EXPECT_TRUE(context->hasChanges());
    // The file still holds the two original rows.
    EXPECT_EQ(rootContext()->count(pf::FetchRequest("Reading")), 2u);

    // Deleting the unsaved object takes the refused insert out of the pending changes, and the
    // same context can then save the rest.
    context->deleteObject(boom);
    ASSERT_FALSE(context->save());
    auto stored = rootContext();
    EXPECT_EQ(stored->count(pf::FetchRequest("Reading", pf::Predicate::key("label") == "new")), 5u);
    EXPECT_EQ(stored->count(pf::FetchRequest("Reading", pf::Predicate::key("label") == "was changed")), 1u);
    // Of the two original rows one was deleted, which leaves the changed one plus five new ones.
    EXPECT_EQ(stored->count(pf::FetchRequest("Reading")), 6u);
}

// Coordinators on one file take keys from the file in blocks, so their objects never collide.
TEST_F(StoreFileTest, TwoCoordinatorsOnOneFileHandOutDistinctKeys) {
    // Both are open at once and neither has saved, so the keys compared below are given out at the
    // insert.
    auto first = rootContext();
    auto second = rootContext();
    auto a = first->insertNewObject("Reading");
    auto b = second->insertNewObject("Reading");
    EXPECT_NE(a->objectID().primaryKey, b->objectID().primaryKey);
    ASSERT_FALSE(first->save());
    ASSERT_FALSE(second->save());
    EXPECT_EQ(rootContext()->count(pf::FetchRequest("Reading")), 2u);
}

// The coordinator that lays a file out reserves its first block of keys in the same
// transaction, so its first inserts write no counter of their own; others start after it.
TEST_F(StoreFileTest, TheFileLaidOutHoldsTheFirstBlockOfKeysForItsOpener) {
    // Opening alone lays the file out; the counters are read before anything is inserted.
    auto first = rootContext();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* counters = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT Z_ENTITY, Z_MAX FROM Z_PRIMARYKEY ORDER BY Z_ENTITY", -1, &counters, nullptr),
              SQLITE_OK);
    int entities = 0;
    while (sqlite3_step(counters) == SQLITE_ROW) {
        ++entities;
        // Each counter holds the last key reserved so far, so a first block of 1 to 1000 reads as
        // 1000.
        EXPECT_EQ(sqlite3_column_int64(counters, 1), 1000) << sqlite3_column_text(counters, 0);
    }
    // The statement has to be finalised first, or `sqlite3_close` would refuse to close the
    // connection.
    sqlite3_finalize(counters);
    sqlite3_close(db);
    EXPECT_EQ(entities, 3);
    // The opener starts at the beginning of its reserved block. The next coordinator begins after
    // the stored maximum, at 1000 + 1, even though 2 to 1000 are still unused.
    EXPECT_EQ(first->insertNewObject("Reading")->objectID().primaryKey, 1);
    EXPECT_EQ(rootContext()->insertNewObject("Reading")->objectID().primaryKey, 1001);
}

TEST_F(StoreFileTest, DestroyingTheOpenStoreClosesItFirst) {
    auto coordinator = openCoordinator();
    ASSERT_TRUE(coordinator->hasStore());
    ASSERT_FALSE(coordinator->destroySQLiteStore(path()));
    EXPECT_FALSE(coordinator->hasStore());
    EXPECT_FALSE(std::filesystem::exists(path()));
    EXPECT_FALSE(coordinator->destroySQLiteStore(path()));  // nothing left to remove is fine
}

TEST_F(StoreFileTest, DestroyingTheOpenStoreByAnotherSpellingOfItsPathClosesItToo) {
    auto coordinator = openCoordinator();
    // Names the same file through an extra "." component, so comparing the two paths as text would
    // not recognise the open store.
    ASSERT_FALSE(coordinator->destroySQLiteStore(path().parent_path() / "." / path().filename()));
    EXPECT_FALSE(coordinator->hasStore());
    EXPECT_FALSE(std::filesystem::exists(path()));
    // The same coordinator can take a store at this path again once the old one is closed and
    // removed.
    EXPECT_FALSE(coordinator->addSQLiteStore(path(), storetest::deleteJournal()));
}

}  // namespace
