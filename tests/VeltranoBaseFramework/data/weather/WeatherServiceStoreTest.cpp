/*
 * Checks where the weather service keeps its SQLite store, what it does when the file or folder
 * cannot be used, and how its contexts are stacked on it. The path comes from the delegate, or
 * else is the documents folder with the caches folder behind it. The store is opened on first use,
 * and a file that cannot be opened is replaced or an exception is raised. Several tests prove the
 * result usable by sending a record from the main context through the parent into the file and
 * counting it afterwards.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/URL.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "tests/VeltranoBaseFramework/data/weather/WeatherServiceTestSupport.h"
#include "tests/VeltranoBaseFramework/data/weather/WriteProtection.h"

namespace {

namespace fs = std::filesystem;
using pf::ManagedObjectContext;
using vbase::WeatherService;
using vbase::WeatherStoreModel;
using weatherservicetest::WeatherServiceTest;

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is written out and closed by the end of this
    // statement, before the service opens it.
    std::ofstream(path, std::ios::binary) << text;
}

std::string readHeader(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The header of an SQLite file is this text and a closing zero byte; 15 characters leave the
    // zero out. For a missing file the string stays all zeros and matches no header.
    std::string header(15, '\0');
    in.read(header.data(), 15);
    return header;
}

// Saves one observation of `uid` through `service`'s contexts and answers how many the main
// context then finds.
std::size_t storeObservation(WeatherService& service, std::int64_t uid) {
    auto context = service.moc();
    auto obs = context->insertNewObject<vbase::WSObs>(WeatherStoreModel::kObsEntity);
    obs->setUid(vbase::Number(uid));
    // save() answers an error, so false means success. Saving the child only hands the record to
    // the parent; the parent's save below, run on its own queue, writes it to the file.
    EXPECT_FALSE(context->save());
    auto parent = service.parentMoc();
    parent->performAndWait([&] { EXPECT_FALSE(parent->save()); });
    pf::RunLoop::main().runUntilIdle();
    // The count is not limited to `uid`, so a second call on the same store also finds the earlier
    // record.
    return context->count(pf::FetchRequest(WeatherStoreModel::kObsEntity)).value_or(0);
}

class WeatherServiceStoreTest : public WeatherServiceTest {};

TEST_F(WeatherServiceStoreTest, TheStoreLivesInTheFolderTheDelegateAnswersAskedOnce) {
    const fs::path expected = storeFolder() / "CDmeteo4.sqlite";
    EXPECT_EQ(service().persistentStorePath(), expected);
    EXPECT_EQ(service().persistentStorePath(), expected);
    // Both calls above are answered from a single question to the delegate, so the path is kept
    // after the first.
    EXPECT_EQ(delegate->count("persistentStorePathForService:"), 1u);

    EXPECT_EQ(storeObservation(service(), 7), 1u);
    EXPECT_EQ(readHeader(expected), "SQLite format 3");
}

TEST(WeatherServiceStorePathTest, WithoutAnAnswerTheStoreGoesToTheDocumentsFolder) {
    // Must exist before sharedManager() is called, because the instance belongs to the current
    // sandbox. No delegate is set, which leaves the service without an answer for the folder.
    testsupport::TestEnvironment env;
    WeatherService& service = WeatherService::sharedManager();
    EXPECT_EQ(service.persistentStorePath(), pf::FileManager::defaultManager().documentsDirectory() / "CDmeteo4.sqlite");
}

TEST(WeatherServiceStorePathTest, DocumentsThatCannotBeWrittenSendTheStoreToTheCaches) {
    testsupport::TestEnvironment env;
    const fs::path documents = pf::FileManager::defaultManager().documentsDirectory();
    weatherservicetest::WriteProtection protection(documents);
    // Where the protection has no effect the documents folder stays writable, and the test would
    // fail without saying anything about the service.
    if (!protection.effective()) GTEST_SKIP() << "no way to protect a folder here";

    EXPECT_EQ(WeatherService::sharedManager().persistentStorePath(),
              pf::FileManager::defaultManager().cachesDirectory() / "CDmeteo4.sqlite");
}

TEST_F(WeatherServiceStoreTest, ASharedInstanceIsOnePerSandbox) {
    WeatherService* first = &service();
    EXPECT_EQ(&WeatherService::sharedManager(), first);
    testsupport::TestEnvironment other;
    EXPECT_NE(&WeatherService::sharedManager(), first);
}

TEST_F(WeatherServiceStoreTest, ADamagedStoreFileIsReplacedByAnEmptyStore) {
    const fs::path path = storeFolder() / "CDmeteo4.sqlite";
    writeFile(path, std::string(4096, 'x'));
    // A journal left beside the damaged file must not keep the new store from working.
    writeFile(path.string() + "-journal", std::string(512, 'y'));

    // The capture has to surround the first request for the coordinator, since that is when the
    // file is opened and the message written.
    testing::internal::CaptureStderr();
    ASSERT_NO_THROW(service().persistentStoreCoordinator());
    // Whoever runs the program hears of the weather lost, not only the crash reporter.
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(path.string() + " cannot be opened"), std::string::npos) << said;
    EXPECT_NE(said.find("making it anew"), std::string::npos) << said;
    EXPECT_TRUE(service().persistentStoreCoordinator()->hasStore());
    EXPECT_EQ(storeObservation(service(), 7), 1u);
    EXPECT_EQ(readHeader(path), "SQLite format 3");
}

// A file of the model before its indexes (here: its indexes dropped and another model's digest)
// is made anew with them, as a file of any other model is.
TEST_F(WeatherServiceStoreTest, AStoreOfAnEarlierModelIsMadeAnewWithTheIndexes) {
    const fs::path path = storeFolder() / "CDmeteo4.sqlite";
    fs::create_directories(path.parent_path());
    {
        // The coordinator lives only in this block, so it is gone before the file is opened and
        // altered directly below.
        pf::PersistentStoreCoordinator coordinator(WeatherStoreModel::create());
        ASSERT_FALSE(coordinator.addSQLiteStore(path));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string sql;
    for (const char* entity : {WeatherStoreModel::kObsEntity, WeatherStoreModel::kHourEntity,
                               WeatherStoreModel::kDayEntity, WeatherStoreModel::kRangeEntity}) {
        sql += std::string("DROP INDEX \"Z_") + entity + "_0_COMPOUND\"; ";
    }
    // The record with uid 7 marks the old file: were it carried over, the count after storing uid
    // 8 would be 2 instead of 1. Overwriting the metadata makes the digest differ from the current
    // model's.
    sql += "INSERT INTO \"WSObs\" (Z_PK, uid) VALUES (1, 7); UPDATE Z_METADATA SET Z_VALUE = '0123456789abcdef'";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);

    testing::internal::CaptureStderr();
    ASSERT_TRUE(service().persistentStoreCoordinator()->hasStore());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("making it anew"), std::string::npos);
    EXPECT_EQ(storeObservation(service(), 8), 1u);
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* indexes = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name LIKE '%_COMPOUND'", -1,
                       &indexes, nullptr);
    ASSERT_EQ(sqlite3_step(indexes), SQLITE_ROW);
    // One index for each of the four entities whose index was dropped above.
    EXPECT_EQ(sqlite3_column_int(indexes, 0), 4);
    // The statement has to be finalized first, as sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(indexes);
    sqlite3_close(db);
}

TEST_F(WeatherServiceStoreTest, AStoreThatCannotBeMadeRaisesWithTheServiceAndTheAddress) {
    // The folder the delegate names is a plain file, so no store can be made below it.
    writeFile(storeFolder(), "a file, not a folder");
    const fs::path path = storeFolder() / "CDmeteo4.sqlite";
    try {
        service().persistentStoreCoordinator();
        FAIL() << "no exception";
    } catch (const pf::Exception& e) {
        EXPECT_EQ(e.name(), "OVPersistantStoreException");
        EXPECT_EQ(e.reason(), "Could not create persistant store");
        // The exception carries the service object itself, so a handler can tell which instance
        // failed.
        EXPECT_EQ(e.userInfo().at("service").objectAs<WeatherService>().get(), &service());
        EXPECT_EQ(e.userInfo().at("url").stringValue(), pf::URL::fileURL(path).absoluteString());
    }
    // Nothing is kept of the failed attempt: the next use tries again.
    EXPECT_THROW(service().parentMoc(), pf::Exception);
}

TEST_F(WeatherServiceStoreTest, ADamagedFileThatCannotBeRemovedRaises) {
    const fs::path path = storeFolder() / "CDmeteo4.sqlite";
    writeFile(path, std::string(4096, 'x'));
    // Set only after the damaged file is written. Removing a file needs write access to its
    // folder, so the service can neither delete it nor make a new one.
    weatherservicetest::WriteProtection protection(storeFolder());
    if (!protection.effective()) GTEST_SKIP() << "no way to protect a folder here";

    EXPECT_THROW(service().persistentStoreCoordinator(), pf::Exception);
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(WeatherServiceStoreTest, TheSharedContextsArePrivateParentAndMainChild) {
    auto parent = service().parentMoc();
    auto main = service().moc();
    EXPECT_EQ(parent->concurrencyType(), ManagedObjectContext::ConcurrencyType::PrivateQueue);
    EXPECT_EQ(parent->persistentStoreCoordinator(), service().persistentStoreCoordinator());
    EXPECT_EQ(parent->mergePolicy(), pf::MergePolicy::MergeByPropertyObjectTrump);
    EXPECT_EQ(main->concurrencyType(), ManagedObjectContext::ConcurrencyType::MainQueue);
    EXPECT_EQ(main->parentContext(), parent);
    // Only the parent lets its own values win in a conflict; the main context reports the conflict
    // as an error.
    EXPECT_EQ(main->mergePolicy(), pf::MergePolicy::Error);
    EXPECT_EQ(service().moc(), main);
    EXPECT_EQ(service().parentMoc(), parent);
    EXPECT_EQ(service().weatherDownloadQueue().maxConcurrentOperationCount(), 2);
}

TEST_F(WeatherServiceStoreTest, ACustomStoreUsesThePathAsGivenAndLetsStoredValuesWin) {
    const fs::path path = env.sandbox() / "elsewhere.db";
    auto custom = WeatherService::initWithCustomStorePath(path);

    EXPECT_EQ(custom->persistentStorePath(), path);
    EXPECT_EQ(custom->moc()->mergePolicy(), pf::MergePolicy::MergeByPropertyStoreTrump);
    EXPECT_EQ(custom->parentMoc()->mergePolicy(), pf::MergePolicy::MergeByPropertyObjectTrump);
    EXPECT_EQ(custom->weatherDownloadQueue().maxConcurrentOperationCount(), 1);
    // With a path of its own the instance has no need to ask the delegate for a folder.
    EXPECT_EQ(delegate->count("persistentStorePathForService:"), 0u);

    // It merges and announces its saves like the shared instance.
    EXPECT_EQ(storeObservation(*custom, 11), 1u);
    // The record passes through two saves, main context and parent, but is announced once, with
    // the custom instance's main context as sender.
    ASSERT_EQ(merges.notices().size(), 1u);
    EXPECT_EQ(merges.notices()[0].sender, custom->moc().get());
    EXPECT_TRUE(fs::exists(path));
    // The fixture has already created the shared service, but its store file appears only on first
    // use, which never comes here.
    EXPECT_FALSE(fs::exists(storeFolder() / "CDmeteo4.sqlite"));
}

TEST_F(WeatherServiceStoreTest, ACustomStoreThatCannotBeMadeRaisesAtOnce) {
    writeFile(env.sandbox() / "plain", "x");
    // The parent of the path is a plain file. Unlike the shared instance, which raises when its
    // store is first used, this one raises while it is being created.
    EXPECT_THROW(WeatherService::initWithCustomStorePath(env.sandbox() / "plain" / "store.db"), pf::Exception);
}

TEST_F(WeatherServiceStoreTest, AnotherBundleReplacesTheContextsOverTheSameStore) {
    auto coordinator = service().persistentStoreCoordinator();
    // Keeping the old context alive also ensures that a new one cannot sit at the same address and
    // pass for it below.
    auto oldMain = service().moc();
    auto model = service().managedObjectModel();
    EXPECT_EQ(storeObservation(service(), 3), 1u);

    // Setting the bundle already in use must leave the contexts alone; only a different one
    // replaces them.
    service().setBundle(service().baseBundle());
    EXPECT_EQ(service().moc(), oldMain);

    const pf::Bundle& other = pf::Bundle::forDeliverable("VeltranoUIFramework");
    service().setBundle(other);
    EXPECT_EQ(&service().baseBundle(), &other);
    EXPECT_NE(service().moc(), oldMain);
    // The replaced main context takes the policy of a custom store instead of the Error policy it
    // had in the shared instance.
    EXPECT_EQ(service().moc()->mergePolicy(), pf::MergePolicy::MergeByPropertyStoreTrump);
    EXPECT_EQ(service().parentMoc()->persistentStoreCoordinator(), coordinator);
    EXPECT_EQ(service().managedObjectModel(), model);

    // The new contexts see the stored record and still announce saves.
    merges.clear();
    // Two are found: uid 3, stored through the old contexts, and the new uid 4. Only the new one
    // is announced.
    EXPECT_EQ(storeObservation(service(), 4), 2u);
    EXPECT_EQ(merges.summary(), (std::vector<std::string>{"OVMeteoUpdatedTypeObs:4"}));
}

}  // namespace
