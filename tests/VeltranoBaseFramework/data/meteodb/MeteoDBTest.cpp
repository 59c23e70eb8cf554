/*
 * Exercises the start-up and the queries of the weather database against real SQLite files. Each
 * test first builds a TestEnvironment, then lays out whatever the start should find (a working
 * copy, a defaults flag, another resource root), and only then calls MeteoDB::sharedManager(),
 * because the working copy is chosen and opened by the first call. Tests tell a kept copy from a
 * replaced one by an extra table that the helpers add. The later tests run mapping, region and
 * picture statements through that connection, or check the connection, statement and resource path
 * classes on their own.
 */
#include "VeltranoBaseFramework/data/meteodb/MeteoDB.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "VeltranoBaseFramework/data/meteodb/SQLiteConnection.h"
#include "VeltranoBaseFramework/data/meteodb/SQLiteStatement.h"
#include "VeltranoBaseFramework/data/extensions/VeltranoBase.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using vbase::MeteoDB;
using vbase::SQLiteConnection;
using vbase::SQLiteStatement;

// The parameters are id_map, n and ww, in that order. As the query selects *, weatherText depends
// on the column order of the table: the text must stay the fourth column.
constexpr const char* kMappingQuery = "SELECT * from t_list_mapping where id_map =? and n = ? and ww = ? limit 1";
// Without a column list the seven values follow the order of the table's columns, so writePicture
// has to bind them in exactly that order.
constexpr const char* kInsertPicture = "INSERT OR REPLACE into t_data_pics values(?,?,?,?,?,?,?)";
// The comparison is strict, so a row whose time equals the limit stays.
constexpr const char* kCleanup = "delete from t_data_pics where DTG < ? ";

fs::path workingCopy() { return pf::FileManager::defaultManager().cachesDirectory() / MeteoDB::kDatabaseFileName; }

fs::path builtResource() {
    return pf::Environment::current().resourceRoot() / vbase::VeltranoBase::kDeliverable / MeteoDB::kDatabaseFileName;
}

// EXPECT is used because ASSERT can't return from a function with a result. After a failed open
// the pointer may be null, so callers test it before use.
std::unique_ptr<SQLiteConnection> openFile(const fs::path& path) {
    SQLiteConnection::Opened opened = SQLiteConnection::open(path);
    EXPECT_EQ(opened.resultCode, SQLITE_OK) << path;
    return std::move(opened.connection);
}

// A copy of the built database, changed by `statements` (fixed texts, no outside values).
void writeAlteredCopy(const fs::path& target, std::initializer_list<const char*> statements) {
    // The caches folder of a new sandbox need not exist yet, and the copy needs its target folder.
    fs::create_directories(target.parent_path());
    // copyItem's result tests true on failure, hence ASSERT_FALSE. A failed ASSERT ends only this
    // helper, and the calling test goes on.
    ASSERT_FALSE(pf::FileManager::defaultManager().copyItem(builtResource(), target));
    auto connection = openFile(target);
    ASSERT_TRUE(connection);
    // Statements run in list order. The connection object goes away on return, before the test
    // lets MeteoDB open the same file.
    for (const char* sql : statements) ASSERT_EQ(connection->execute(sql), SQLITE_OK) << connection->errorMessage();
}

// The built database has no such table, so finding it later proves that the altered file is in
// use.
constexpr const char* kMark = "create table marker (x)";

// A query that fails also gives false. Tests that expect no marker therefore check the version as
// well, so that a broken database can't pass for a replaced one.
bool hasMarker(const SQLiteConnection& connection) {
    auto statement = SQLiteStatement::prepare(connection, "select count(*) from sqlite_master where name = 'marker'");
    return statement && statement->step() == SQLITE_ROW && statement->columnInt64(0) == 1;
}

// Gives nullopt when the query can't be prepared or no row matches, and "" when the row exists but
// its text is null. Parameters count from 1 and columns from 0, so column 3 is the fourth.
std::optional<std::string> weatherText(const SQLiteConnection& connection, int idMap, int n, int ww) {
    auto statement = SQLiteStatement::prepare(connection, kMappingQuery);
    if (!statement) return std::nullopt;
    statement->bindInt64(1, idMap);
    statement->bindInt64(2, n);
    statement->bindInt64(3, ww);
    if (statement->step() != SQLITE_ROW) return std::nullopt;
    return statement->columnText(3).value_or("");
}

// The failure value is -1 and not 0, so a test that expects no rows can't pass because its query
// was broken.
std::int64_t countRows(const SQLiteConnection& connection, const char* sql) {
    auto statement = SQLiteStatement::prepare(connection, sql);
    if (!statement || statement->step() != SQLITE_ROW) return -1;
    return statement->columnInt64(0);
}

TEST(MeteoDBTest, FirstStartCopiesTheResourceAndPassesTheVersionTest) {
    testsupport::TestEnvironment env;
    // Proves that the sandbox starts empty; otherwise a leftover file could satisfy the checks
    // below.
    ASSERT_FALSE(fs::exists(workingCopy()));

    MeteoDB& db = MeteoDB::sharedManager();

    EXPECT_EQ(db.databasePath(), workingCopy());
    EXPECT_TRUE(fs::exists(workingCopy()));
    ASSERT_NE(db.dbConnection(), nullptr);
    EXPECT_TRUE(db.checkDatabaseVersion());
    EXPECT_EQ(&MeteoDB::sharedManager(), &db);
}

TEST(MeteoDBTest, ConcurrentFirstCallsMakeOneInstance) {
    testsupport::TestEnvironment env;
    std::vector<MeteoDB*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // The vector has its full size before the threads start, so the slot references stay valid,
    // and each thread writes only its own slot, which needs no lock. The joins come before the
    // slots are read.
    for (MeteoDB*& slot : seen) threads.emplace_back([&slot] { slot = &MeteoDB::sharedManager(); });
    for (std::thread& thread : threads) thread.join();

    // A set keeps equal pointers once, so eight calls that got the same instance leave one
    // element.
    EXPECT_EQ(std::set<MeteoDB*>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_NE(seen.front()->dbConnection(), nullptr);
}

TEST(MeteoDBTest, ASoundWorkingCopyIsKept) {
    testsupport::TestEnvironment env;
    // The version table is untouched, so this copy passes the version test and there is no cause
    // to replace it. The marker would vanish if the resource were copied over it.
    writeAlteredCopy(workingCopy(), {kMark});

    MeteoDB& db = MeteoDB::sharedManager();

    ASSERT_NE(db.dbConnection(), nullptr);
    EXPECT_TRUE(hasMarker(*db.dbConnection()));
}

TEST(MeteoDBTest, DeleteDBReplacesASoundCopyAndIsCleared) {
    testsupport::TestEnvironment env;
    writeAlteredCopy(workingCopy(), {kMark});
    // The copy is as sound as in the test above, so only this flag can explain the loss of the
    // marker. It has to be set before the first sharedManager() call, which acts on it.
    pf::UserDefaults::standardUserDefaults().setBool(true, MeteoDB::kDeleteDBKey);

    MeteoDB& db = MeteoDB::sharedManager();

    ASSERT_NE(db.dbConnection(), nullptr);
    EXPECT_FALSE(hasMarker(*db.dbConnection()));
    EXPECT_TRUE(db.checkDatabaseVersion());
    EXPECT_FALSE(pf::UserDefaults::standardUserDefaults().boolForKey(MeteoDB::kDeleteDBKey));
    // Written through to disk, so the flag stays cleared at the next start.
    pf::UserDefaults onDisk(pf::UserDefaults::standardUserDefaults().file());
    // The key must still be present and hold false; a removed key would not do.
    EXPECT_TRUE(onDisk.hasObjectForKey(MeteoDB::kDeleteDBKey));
    EXPECT_FALSE(onDisk.boolForKey(MeteoDB::kDeleteDBKey));
}

struct DamagedCopy {
    // Becomes the last part of the test's name, so it has to be unique and made of letters and
    // digits.
    const char* name;
    const char* change;  // applied to a marked copy of the resource; none: the file is not a database
};

class MeteoDBDamagedCopyTest : public testing::TestWithParam<DamagedCopy> {};

TEST_P(MeteoDBDamagedCopyTest, IsReplacedByTheResource) {
    testsupport::TestEnvironment env;
    if (GetParam().change) {
        // The damage comes first and the marker second. If the damaged file were kept, the marker
        // would show it.
        writeAlteredCopy(workingCopy(), {GetParam().change, kMark});
    } else {
        fs::create_directories(workingCopy().parent_path());
        std::string junk;
        // The text must not be empty: SQLite takes an empty file for a valid, empty database. 200
        // times 29 characters give 5800 bytes, more than the 100-byte file header that SQLite
        // checks.
        for (int i = 0; i < 200; ++i) junk += "this is not a database file. ";
        const pf::Data bytes(junk.begin(), junk.end());
        ASSERT_FALSE(pf::FileManager::defaultManager().writeAtomically(workingCopy(), bytes));
    }

    MeteoDB& db = MeteoDB::sharedManager();

    ASSERT_NE(db.dbConnection(), nullptr);
    EXPECT_TRUE(db.checkDatabaseVersion());
    // The junk file never had a marker, so for that case the version check and the lookup below
    // carry the proof.
    EXPECT_FALSE(hasMarker(*db.dbConnection()));
    EXPECT_EQ(weatherText(*db.dbConnection(), 2911, 0, 0), "Clear");
}

// The version can fail in three ways: a row with another value, no table to query, or a table
// without a row. The null change selects the junk branch instead.
INSTANTIATE_TEST_SUITE_P(
    Copies, MeteoDBDamagedCopyTest,
    testing::Values(DamagedCopy{"OldVersion", "update t_version set version = '11'"},
                    DamagedCopy{"NoVersionTable", "drop table t_version"},
                    DamagedCopy{"EmptyVersionTable", "delete from t_version"},
                    DamagedCopy{"NotADatabase", nullptr}),
    [](const testing::TestParamInfo<DamagedCopy>& info) { return std::string(info.param.name); });

TEST(MeteoDBTest, AResourceOfAnotherVersionIsStillUsed) {
    testsupport::TestEnvironment env;
    const fs::path resources = env.sandbox() / "resources";
    // This must run before setResourceRoot: writeAlteredCopy finds its source through the current
    // resource root, which still has to be the built one.
    writeAlteredCopy(resources / vbase::VeltranoBase::kDeliverable / MeteoDB::kDatabaseFileName,
                     {"update t_version set version = '11'", kMark});
    pf::Environment::current().setResourceRoot(resources);

    MeteoDB& db = MeteoDB::sharedManager();

    ASSERT_NE(db.dbConnection(), nullptr);
    EXPECT_FALSE(db.checkDatabaseVersion());
    // The marker sits in the resource itself here, so the working copy must have come from it. A
    // second copy would have the same version, so the mismatch is reported and the connection is
    // still handed out.
    EXPECT_TRUE(hasMarker(*db.dbConnection()));
}

TEST(MeteoDBTest, WithoutAResourceTheConnectionHasNoTables) {
    testsupport::TestEnvironment env;
    pf::Environment::current().setResourceRoot(env.sandbox() / "no-resources");

    MeteoDB& db = MeteoDB::sharedManager();

    ASSERT_NE(db.dbConnection(), nullptr);
    EXPECT_FALSE(db.checkDatabaseVersion());
    // SQLITE_ERROR is SQLite's answer to a query on a table that doesn't exist. Starting from
    // SQLITE_OK makes the check fail if prepare leaves the code unset.
    int code = SQLITE_OK;
    EXPECT_FALSE(SQLiteStatement::prepare(*db.dbConnection(), kMappingQuery, &code));
    EXPECT_EQ(code, SQLITE_ERROR);
}

struct TextCase {
    int idMap, n, ww;
    const char* text;
};

class MeteoDBWeatherTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(MeteoDBWeatherTextTest, BoundQueryFindsTheText) {
    testsupport::TestEnvironment env;
    const TextCase& c = GetParam();
    // An optional string compares with a C string by content, and an empty optional is never equal
    // to one, so a missing row fails the test.
    EXPECT_EQ(weatherText(*MeteoDB::sharedManager().dbConnection(), c.idMap, c.n, c.ww), c.text);
}

// Even id_map values hold day texts and the following odd ones night texts: 2910 gives "Sunny",
// 2911 "Clear". -9999 is stored as a value of n in its own right. The French and Russian cases
// also show that text beyond ASCII comes through unchanged.
INSTANTIATE_TEST_SUITE_P(Texts, MeteoDBWeatherTextTest,
                         testing::Values(TextCase{2911, 0, 0, "Clear"}, TextCase{2910, 0, 0, "Sunny"},
                                         TextCase{2900, 0, 0, "Sonnig"}, TextCase{2901, 0, 0, "Klar"},
                                         TextCase{2910, 4, 2, "Partly cloudy"},
                                         TextCase{2910, 8, 80, "Light rain showers"},
                                         TextCase{2911, -9999, 96, "Thunderstorm with hail"},
                                         TextCase{2910, 2, 21, "Mostly sunny, recent rain"},
                                         TextCase{2900, 3, 10, "Wolkig, feuchter Dunst"},
                                         TextCase{2941, 0, 0, "Ciel dégagé"}, TextCase{2950, 7, 63, "Lluvia"},
                                         TextCase{2971, 8, 45, "Nebbia fitta"}, TextCase{2930, 9, 71, "Lichte sneeuw"},
                                         TextCase{2987, 8, 0, "Пасмурно"}));

TEST(MeteoDBTest, NoTextForAnUnknownKey) {
    testsupport::TestEnvironment env;
    const SQLiteConnection& connection = *MeteoDB::sharedManager().dbConnection();
    // 2980 falls in the gap between 2971 and 2986, and 100 is one past the last ww that the table
    // covers.
    EXPECT_EQ(weatherText(connection, 2980, 0, 0), std::nullopt);
    EXPECT_EQ(weatherText(connection, 2910, 0, 100), std::nullopt);
}

TEST(MeteoDBTest, EveryLanguageCloudCoverAndCodeHasAText) {
    testsupport::TestEnvironment env;
    // The recursive part starts at 0 and adds 1 while ww is below 99, which gives the 100 codes 0
    // to 99. The cross product lists every wanted key; the join and the length test drop those
    // without a row or with a null or empty text, so each gap lowers the count.
    const char* sql = R"(
        with ids(id_map) as (values (2900),(2901),(2910),(2911),(2920),(2921),(2930),(2931),(2940),(2941),
                                    (2950),(2951),(2960),(2961),(2970),(2971),(2986),(2987)),
             covers(n) as (values (0),(1),(2),(3),(4),(5),(6),(7),(8),(9),(-9999)),
             codes(ww) as (select 0 union all select ww + 1 from codes where ww < 99)
        select count(*) from ids, covers, codes
        join t_list_mapping m on m.id_map = ids.id_map and m.n = covers.n and m.ww = codes.ww
        where length(m.weathertext) > 0)";
    // 18 ids, 11 values of n and 100 codes make 19800 keys.
    EXPECT_EQ(countRows(*MeteoDB::sharedManager().dbConnection(), sql), 18 * 11 * 100);
}

TEST(MeteoDBTest, NightTextsNeverSpeakOfSun) {
    testsupport::TestEnvironment env;
    const SQLiteConnection& connection = *MeteoDB::sharedManager().dbConnection();
    // An odd id_map marks a night text. LIKE ignores case for ASCII letters, so "Sunny" at the
    // start of a text is found as well as "sunny" inside it.
    EXPECT_EQ(countRows(connection, "select count(*) from t_list_mapping where id_map % 2 = 1 and "
                                    "(weathertext like '%sunny%' or weathertext like '%sonnig%')"),
              0);
}

TEST(MeteoDBTest, CountriesHaveTheirRegion) {
    testsupport::TestEnvironment env;
    auto statement = SQLiteStatement::prepare(*MeteoDB::sharedManager().dbConnection(),
                                              "Select regionname from t_list_country_to_region where id_country = ?");
    ASSERT_TRUE(statement);
    const std::vector<std::pair<int, std::optional<std::string>>> cases = {
        {49, "eu"}, {1, "na"}, {55, "sa"}, {27, "af"}, {86, "as"}, {61, "au"}, {0, std::nullopt}};
    for (const auto& [country, region] : cases) {
        statement->bindInt64(1, country);
        // Declared inside the loop so that a country without a row, such as 0, stays nullopt and
        // doesn't inherit the region before it.
        std::optional<std::string> found;
        while (statement->step() == SQLITE_ROW) found = statement->columnText(0);
        // SQLite refuses to bind to a statement that has been stepped and not reset, so the next
        // country needs this.
        statement->reset();
        EXPECT_EQ(found, region) << country;
    }
}

void writePicture(SQLiteStatement& insert, double dtg, const char* name, std::int64_t country, double now) {
    insert.bindDouble(1, dtg);
    insert.bindText(2, "de");
    insert.bindText(3, "radar");
    insert.bindText(4, "http://127.0.0.1/player");
    insert.bindText(5, name);
    insert.bindInt64(6, country);
    insert.bindDouble(7, now);
    EXPECT_EQ(insert.step(), SQLITE_DONE);
    // Lets the caller's next picture bind its values to the same statement.
    insert.reset();
}

TEST(MeteoDBTest, PictureRowsAreWrittenAndOldOnesCleanedUp) {
    testsupport::TestEnvironment env;
    const SQLiteConnection& connection = *MeteoDB::sharedManager().dbConnection();
    // A fixed time keeps the limits exact: the cleanup limit is one day, 86400 seconds, earlier,
    // at 1699913600.
    const double now = 1'700'000'000;
    auto insert = SQLiteStatement::prepare(connection, kInsertPicture);
    ASSERT_TRUE(insert);

    ASSERT_EQ(connection.execute("BEGIN"), SQLITE_OK);
    writePicture(*insert, now - 90000, "old.png", 49, now);
    // Lies exactly on the limit and must survive, while old.png is 25 hours old and must go.
    writePicture(*insert, now - 86400, "edge.png", 49, now);
    writePicture(*insert, now - 600, "new.png", 49, now);
    writePicture(*insert, now - 600, "new.png", 49, now + 60);  // the same picture again replaces its row
    ASSERT_EQ(connection.execute("COMMIT"), SQLITE_OK);
    // Four writes leave three rows, since the second new.png took the place of the first.
    EXPECT_EQ(countRows(connection, "select count(*) from t_data_pics"), 3);

    auto cleanup = SQLiteStatement::prepare(connection, kCleanup);
    ASSERT_TRUE(cleanup);
    cleanup->bindDouble(1, now - 86400);
    EXPECT_EQ(cleanup->step(), SQLITE_DONE);

    auto rows = SQLiteStatement::prepare(connection, "select name, insertdtg from t_data_pics order by dtg");
    ASSERT_TRUE(rows);
    std::vector<std::pair<std::string, double>> left;
    while (rows->step() == SQLITE_ROW) left.emplace_back(rows->columnText(0).value_or(""), rows->columnDouble(1));
    // The older edge.png sorts first. The value now + 60 shows that the later write of new.png
    // won.
    EXPECT_EQ(left, (std::vector<std::pair<std::string, double>>{{"edge.png", now}, {"new.png", now + 60}}));
}

TEST(MeteoDBTest, APictureWithoutBaseAddressAreaOrNameIsStillWritten) {
    // A feed may give no base address before its first section that names one.
    testsupport::TestEnvironment env;
    const SQLiteConnection& connection = *MeteoDB::sharedManager().dbConnection();
    auto insert = SQLiteStatement::prepare(connection, kInsertPicture);
    ASSERT_TRUE(insert);
    insert->bindDouble(1, 1'700'000'000);
    // These are the positions where writePicture puts "de", the base address and the picture name.
    for (int column : {2, 4, 5}) insert->bindNull(column);
    insert->bindText(3, "radar");
    insert->bindInt64(6, 49);
    insert->bindDouble(7, 1'700'000'000);
    // A NOT NULL rule on one of these columns would make the step return a constraint error
    // instead.
    EXPECT_EQ(insert->step(), SQLITE_DONE) << connection.errorMessage();
    EXPECT_EQ(countRows(connection, "select count(*) from t_data_pics where baseurl is null"), 1);
}

TEST(MeteoDBTest, OutsideTextIsBoundNotRunAsSQL) {
    testsupport::TestEnvironment env;
    const SQLiteConnection& connection = *MeteoDB::sharedManager().dbConnection();
    auto statement =
        SQLiteStatement::prepare(connection, "Select regionname from t_list_country_to_region where id_country = ?");
    ASSERT_TRUE(statement);
    // Pasted into the query, "0 or 1=1" would match every row. Bound, the whole text is a single
    // value that equals no id, so the first step is already done.
    statement->bindText(1, "0 or 1=1; drop table t_version");
    EXPECT_EQ(statement->step(), SQLITE_DONE);
    EXPECT_TRUE(MeteoDB::sharedManager().checkDatabaseVersion());
}

TEST(MeteoDBTest, OpeningAFileThatIsNotADatabaseFails) {
    testsupport::TestEnvironment env;
    const fs::path junk = env.sandbox() / "junk.sqlite";
    const std::string text(4096, 'x');
    ASSERT_FALSE(pf::FileManager::defaultManager().writeAtomically(junk, pf::Data(text.begin(), text.end())));

    SQLiteConnection::Opened opened = SQLiteConnection::open(junk);

    EXPECT_FALSE(opened.connection);
    // sqlite3_open alone doesn't read the file's content, so this result requires
    // SQLiteConnection::open to touch the database before it reports success.
    EXPECT_EQ(opened.resultCode, SQLITE_NOTADB);
}

TEST(MeteoDBTest, StatementsKnowTheirConnection) {
    testsupport::TestEnvironment env;
    const SQLiteConnection& shared = *MeteoDB::sharedManager().dbConnection();
    // The file doesn't exist yet; opening it creates an empty database, which is enough for a
    // second connection.
    auto other = openFile(env.sandbox() / "other.sqlite");
    ASSERT_TRUE(other);
    auto statement = SQLiteStatement::prepare(shared, "select 1");
    ASSERT_TRUE(statement);
    EXPECT_TRUE(statement->belongsTo(shared));
    EXPECT_FALSE(statement->belongsTo(*other));
    EXPECT_EQ(statement->step(), SQLITE_ROW);
    // The column holds an integer, and SQLite converts it when it is read as text.
    EXPECT_EQ(statement->columnText(0), "1");
}

TEST(MeteoDBTest, FrameworkResourcesAreFoundInItsOwnFolder) {
    testsupport::TestEnvironment env;
    using vbase::VeltranoBase;
    const fs::path folder = pf::Environment::current().resourceRoot() / VeltranoBase::kDeliverable;
    EXPECT_EQ(VeltranoBase::getMyBundlePathFor("meteoDB.sqlite"), folder / "meteoDB.sqlite");
    // The path function doesn't ask whether the file exists, but bundleURLFor does: below, the
    // same absent name gives no URL.
    EXPECT_EQ(VeltranoBase::getMyBundlePathFor("absent.sqlite"), folder / "absent.sqlite");
    EXPECT_EQ(VeltranoBase::getMyBundlePathFor(""), std::nullopt);
    ASSERT_TRUE(VeltranoBase::bundleURLFor("meteoDB", "sqlite"));
    EXPECT_EQ(VeltranoBase::bundleURLFor("meteoDB", "sqlite")->filePath(), folder / "meteoDB.sqlite");
    EXPECT_EQ(VeltranoBase::bundleURLFor("absent", "sqlite"), std::nullopt);
    EXPECT_EQ(VeltranoBase::bundleURLFor("", "sqlite"), std::nullopt);

    pf::Environment::current().setResourceRoot(env.sandbox() / "no-resources");
    // With the whole folder missing even the path function gives nothing, although it accepted a
    // missing file above.
    EXPECT_EQ(VeltranoBase::getMyBundlePathFor("meteoDB.sqlite"), std::nullopt);
    EXPECT_EQ(VeltranoBase::bundleURLFor("meteoDB", "sqlite"), std::nullopt);
}

}  // namespace
