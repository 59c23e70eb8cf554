/*
 * Checks that the indexes a model declares reach the SQLite file, are picked by its query planner
 * and leave fetch results unchanged. Each test builds a model with or without indexes and opens it
 * through the fixture, which lays out the file in the sandbox. The outcome is then read back
 * through a separate read-only connection, a query plan or a managed object context. One test uses
 * one path throughout, so a second open meets the file of the first unless that file is removed or
 * destroyed in between.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>
#include <string>
#include <vector>

#include "platform/store/FetchRequest.h"
#include "platform/store/StoreError.h"
#include "tests/platform/store/StoreTestSupport.h"
#include "tests/support/QueryPlan.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::AttributeType;
using pf::Expression;
using pf::Predicate;

// Readings of stations: looked up by station number and time, or by time alone.
std::shared_ptr<pf::ManagedObjectModel> indexedModel(bool withIndexes = true) {
    auto model = std::make_shared<pf::ManagedObjectModel>();
    auto& reading = model->addEntity("Reading");
    // Both variants have the same attributes, relationships and templates, so a differing plan or
    // version hash can come only from the indexes.
    if (withIndexes) {
        reading.addIndexedAttribute("taken", AttributeType::Date);
    } else {
        reading.addAttribute("taken", AttributeType::Date);
    }
    reading.addAttribute("uid", AttributeType::Integer64).addAttribute("tt", AttributeType::Float);
    // The destination is given by name, so Station may be added after the relationship that points
    // to it.
    reading.addRelationship({"station", "Station", "readings", false});
    // The order of these calls gives the numbers in the index names: uid and taken become
    // Z_Reading_0_COMPOUND, station and tt Z_Reading_1_COMPOUND.
    if (withIndexes) reading.addCompoundIndex({"uid", "taken"}).addCompoundIndex({"station", "tt"});
    model->addEntity("Station").addAttribute("name", AttributeType::String).addRelationship({"readings", "Reading", "station", true});
    // An equality on uid and a range on taken follow the column order of the first compound index,
    // so one index search can serve both conditions.
    model->setFetchRequestTemplate(
        "Window", pf::FetchRequest("Reading", Predicate::key("uid") == Expression::variable("UID") &&
                                                  Predicate::key("taken").between(Expression::variable("FROM"),
                                                                                  Expression::variable("TO"))));
    model->setFetchRequestTemplate("Older", pf::FetchRequest("Reading", Predicate::key("taken") < Expression::variable("DATE")));
    model->setFetchRequestTemplate("At", pf::FetchRequest("Reading", Predicate::key("taken") == Expression::variable("DATE")));
    return model;
}

// A connection of its own on the store's file, as another program would read it.
class RawFile {
public:
    // Without the create flag, a missing file is not quietly made anew by looking at it.
    explicit RawFile(const std::filesystem::path& path) { sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr); }
    ~RawFile() { sqlite3_close(db_); }
    // The destructor closes the handle, so a copy would close the same connection twice.
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    // Each row of the query's first column, or of its column `column`.
    std::vector<std::string> texts(const std::string& sql, int column = 0) const {
        std::vector<std::string> rows;
        sqlite3_stmt* statement = nullptr;
        // A failed prepare leaves the statement null; stepping it then yields no row and
        // finalizing it does nothing, so a bad query ends as a test failure with an empty list.
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db_) << sql;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // SQLite owns this text only until the next step or finalize, hence the copy into the
            // row list. A NULL column becomes an empty string.
            const unsigned char* text = sqlite3_column_text(statement, column);
            rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        sqlite3_finalize(statement);
        return rows;
    }

    std::vector<std::string> indexColumns(const std::string& index) const {
        return texts("PRAGMA index_info(\"" + index + "\")", 2);
    }

private:
    sqlite3* db_ = nullptr;
};

class IndexTest : public testing::Test {
protected:
    std::filesystem::path path() const { return env_.sandbox() / "indexed.sqlite"; }

    // Returns the coordinator even when adding the store fails; the outcome is passed on only
    // through the error pointer, so a test about refusal must hand one in.
    std::shared_ptr<pf::PersistentStoreCoordinator> open(std::shared_ptr<pf::ManagedObjectModel> model, pf::Error* error = nullptr) {
        pf::RunLoop::main();
        auto coordinator = std::make_shared<pf::PersistentStoreCoordinator>(std::move(model));
        pf::Error opened = coordinator->addSQLiteStore(path(), storetest::deleteJournal());
        if (error) *error = opened;
        return coordinator;
    }

    testsupport::TestEnvironment env_;
};

TEST_F(IndexTest, TheFileHoldsEveryDeclaredIndexOverItsColumnsInOrder) {
    open(indexedModel());
    RawFile file(path());
    const auto names = file.texts("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Reading' ORDER BY name");
    // Comparing whole sets makes an extra index fail as well as a missing one. The one on station
    // is expected although the model declares only a relationship there.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"Z_Reading_0_COMPOUND", "Z_Reading_1_COMPOUND", "Z_Reading_station_INDEX",
                                     "Z_Reading_taken_INDEX"}));
    EXPECT_EQ(file.indexColumns("Z_Reading_taken_INDEX"), (std::vector<std::string>{"taken"}));
    EXPECT_EQ(file.indexColumns("Z_Reading_0_COMPOUND"), (std::vector<std::string>{"uid", "taken"}));
    EXPECT_EQ(file.indexColumns("Z_Reading_1_COMPOUND"), (std::vector<std::string>{"station", "tt"}));
}

TEST_F(IndexTest, TemplateFetchesSearchTheIndexesInsteadOfScanningTheTable) {
    auto model = indexedModel();
    open(model);
    const pf::Dictionary window{{"UID", 7}, {"FROM", pf::Date(0)}, {"TO", pf::Date(3600)}};
    const std::string inWindow = testsupport::queryPlan(path(), *model, "Window", window);
    // The plan prints strict signs although the window includes both ends. Seeing uid and both
    // bounds of taken in the parentheses shows that the whole predicate narrows the search, not
    // just its first column.
    EXPECT_NE(inWindow.find("USING INDEX Z_Reading_0_COMPOUND (uid=? AND taken>? AND taken<?)"), std::string::npos)
        << inWindow;
    // With no condition on uid the compound index cannot be searched by its leading column, so the
    // index on taken alone has to serve.
    const std::string at = testsupport::queryPlan(path(), *model, "At", {{"DATE", pf::Date(0)}});
    EXPECT_NE(at.find("USING INDEX Z_Reading_taken_INDEX (taken=?)"), std::string::npos) << at;
    // Without the indexes the same fetch reads every row.
    std::filesystem::remove(path());
    // The old file had to go first, since a file laid out with the indexes would be refused under
    // this model.
    auto plain = indexedModel(false);
    open(plain);
    EXPECT_NE(testsupport::queryPlan(path(), *plain, "Window", window).find("SCAN Reading"), std::string::npos);
}

TEST_F(IndexTest, IndexedFetchesFindWhatTheyFoundBefore) {
    auto coordinator = open(indexedModel());
    auto context = pf::ManagedObjectContext::create(pf::ManagedObjectContext::ConcurrencyType::MainQueue);
    context->setPersistentStoreCoordinator(coordinator);
    for (int uid : {1, 2}) {
        for (int hour = 0; hour < 5; ++hour) {
            // Each uid gets readings at 0, 3600, 7200, 10800 and 14400 seconds.
            auto reading = context->insertNewObject("Reading");
            reading->setValue("uid", uid);
            reading->setValue("taken", pf::Date(3600.0 * hour));
        }
    }
    context->insertNewObject("Reading")->setValue("uid", 1);  // undated: never in a window
    ASSERT_FALSE(context->save());
    // A second context holds none of the objects just inserted, so its answers come from the saved
    // rows.
    auto fresh = pf::ManagedObjectContext::create(pf::ManagedObjectContext::ConcurrencyType::MainQueue);
    fresh->setPersistentStoreCoordinator(coordinator);
    const auto& model = *coordinator->managedObjectModel();
    auto window = *model.fetchRequestFromTemplate("Window", {{"UID", 1}, {"FROM", pf::Date(3600)}, {"TO", pf::Date(7200)}});
    // Both ends count: the readings of uid 1 at 3600 and 7200.
    EXPECT_EQ(fresh->fetch(window)->size(), 2u);
    // Hours 0 and 1 of both uids make four; the bound itself and the undated reading stay out.
    EXPECT_EQ(fresh->count(*model.fetchRequestFromTemplate("Older", {{"DATE", pf::Date(7200)}})), 4u);
    // As in memory, a comparison with no value fails, so outside the window holds the undated one.
    pf::FetchRequest outside("Reading", Predicate::key("uid") == 1 &&
                                            !Predicate::key("taken").between(pf::Value(pf::Date(3600)), pf::Value(pf::Date(7200))));
    // Hours 0, 3 and 4 of uid 1 plus the undated reading. A bare SQL NOT over a NULL comparison
    // would drop the last and give three.
    EXPECT_EQ(fresh->fetch(outside)->size(), 4u);
}

// A file laid out before the indexes were declared belongs to another model: the caller that
// recreates such files gets one with the indexes.
TEST_F(IndexTest, AFileMadeWithoutTheIndexesIsRefusedAsAnotherModel) {
    EXPECT_NE(indexedModel(false)->versionHash(), indexedModel()->versionHash());
    open(indexedModel(false));
    pf::Error error;
    auto coordinator = open(indexedModel(), &error);
    EXPECT_EQ(error.code(), pf::StoreError::kIncompatibleModel) << error.description();
    // The refused coordinator can still destroy the file, which clears the path for the next open.
    ASSERT_FALSE(coordinator->destroySQLiteStore(path()));
    open(indexedModel(), &error);
    EXPECT_FALSE(error) << error.description();
    EXPECT_EQ(RawFile(path()).indexColumns("Z_Reading_0_COMPOUND").size(), 2u);
}

}  // namespace
