/*
 * Takes picture lists from feed to database and back: PictureParser turns a feed into an ImageList
 * of ImageDescriptor objects, writeToDB stores them as rows of t_data_pics, and the lists by
 * country, area or position read them again. The fixture gives its tests an environment with a
 * clock they can advance, and they reach the database through MeteoDB's shared manager. The
 * picture count settings must be stored before a list is read, or it stays empty. The last tests
 * need no database: they check the satellite regions and the identity and order of descriptors.
 */
#include "VeltranoBaseFramework/maps/legacy/ImageList.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/meteodb/MeteoDB.h"
#include "VeltranoBaseFramework/data/meteodb/SQLiteConnection.h"
#include "VeltranoBaseFramework/data/meteodb/SQLiteStatement.h"
#include "VeltranoBaseFramework/maps/legacy/ImageDescriptor.h"
#include "VeltranoBaseFramework/maps/legacy/PictureParser.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::TestEnvironment;
using vbase::ImageDescriptor;
using vbase::ImageList;
using vbase::MeteoDB;
using vbase::PictureParser;
using vbase::SQLiteConnection;
using vbase::SQLiteStatement;

// 2016-03-01 13:00:00 UTC
constexpr double kOnePM = 1456837200;

pf::Data readFixture(const std::string& name) {
    std::ifstream in(TestEnvironment::fixture(name), std::ios::binary);
    return pf::Data(std::istreambuf_iterator<char>(in), {});
}

pf::Data bytes(const std::string& text) { return pf::Data(text.begin(), text.end()); }

// Makes a descriptor with everything a row needs. The base address ends in the kind, which lets a
// test check that it survives the database, and dtg is in seconds since 1970.
std::shared_ptr<ImageDescriptor> picture(const std::string& name, const std::string& area, const std::string& type,
                                         double dtg, std::int64_t country = 7) {
    auto p = std::make_shared<ImageDescriptor>();
    p->setName(name);
    p->setArea(area);
    p->setImgtype(type);
    p->setBaseUrl("http://pictures.example/" + type);
    p->setLoadedWith(country);
    p->setDtg(pf::Date(dtg));
    return p;
}

std::vector<std::string> namesOf(const ImageList& list) {
    std::vector<std::string> names;
    for (const auto& p : list.images()) names.push_back(p->name());
    return names;
}

class PictureListTest : public ::testing::Test {
protected:
    SQLiteConnection* db() { return MeteoDB::sharedManager().dbConnection(); }

    // The assertion also holds in the tests where a row is refused or the database is locked, so a
    // true result does not mean that the rows were stored. Tests that care count the rows.
    void write(std::vector<std::shared_ptr<ImageDescriptor>> pictures) {
        ImageList list;
        list.setImages(std::move(pictures));
        ASSERT_TRUE(list.writeToDB());
    }

    void execute(const char* sql) { ASSERT_EQ(db()->execute(sql), SQLITE_OK) << db()->errorMessage(); }

    // Gives -1 if the query can't be prepared or yields no row, so a mistake in the condition
    // can't pass for a count of 0.
    std::int64_t countRows(const std::string& where) {
        auto statement = SQLiteStatement::prepare(*db(), "select count(*) from t_data_pics where " + where);
        return statement && statement->step() == SQLITE_ROW ? statement->columnInt64(0) : -1;
    }

    pf::Date now() { return env.clock().now(); }

    TestEnvironment env;
};

TEST_F(PictureListTest, FeedPicturesTakeTheirSectionsKindBaseAddressAndCountry) {
    PictureParser parser;
    const pf::Dictionary result = parser.checkPicturesWithData(readFixture("maps/picture-list.xml"), 49);

    const auto list = result.at(PictureParser::kImageListKey).objectAs<ImageList>();
    ASSERT_TRUE(list);
    ASSERT_EQ(namesOf(*list), (std::vector<std::string>{"r_1200.png", "r_1215.png", "p_1300.png", "s_1200.jpg",
                                                         "s_nodate.jpg"}));
    const auto& images = list->images();
    EXPECT_EQ(images[1]->imgtype(), "radar");  // its own "type" attribute does not count
    EXPECT_EQ(images[2]->imgtype(), "progradar");
    EXPECT_EQ(images[2]->baseUrl(), "http://pictures.example/radar");  // a section without baseurl keeps the last
    EXPECT_EQ(images[3]->baseUrl(), "http://pictures.example/sat");
    EXPECT_EQ(images[3]->area(), "eu");
    // 49 is the country handed to checkPicturesWithData; the pictures get it whatever their
    // section or area.
    for (const auto& p : images) EXPECT_EQ(p->loadedWith(), 49);
}

TEST_F(PictureListTest, FeedTimesFollowTheTimestampRule) {
    PictureParser parser;
    const auto list = parser.checkPicturesWithData(readFixture("maps/picture-list.xml"), 49)
                          .at(PictureParser::kImageListKey)
                          .objectAs<ImageList>();
    ASSERT_TRUE(list);
    const auto& images = list->images();
    // +01:00, +0100 without seconds, and +0100 with seconds dropped.
    EXPECT_EQ(images[0]->dtg(), pf::Date(kOnePM));
    // 900 seconds after one o'clock UTC is 13:15, which the feed gives as 14:15 at +0100.
    EXPECT_EQ(images[1]->dtg(), pf::Date(kOnePM + 900));
    EXPECT_EQ(images[2]->dtg(), pf::Date(kOnePM));
    EXPECT_FALSE(images[4]->dtg());  // no offset: no time; "Z": refused, the picture left out
}

TEST_F(PictureListTest, FeedThatBreaksOffBeforeItsEndGivesNothing) {
    PictureParser parser;
    // The img element is complete, but mapfeed is not closed. The result then lacks even the list
    // key, so a caller has to check for the key before reading the list.
    const pf::Dictionary result = parser.checkPicturesWithData(
        bytes("<mapfeed><radar baseurl=\"x\"><img src=\"a.png\" area=\"DE\" dtg=\"2016-03-01T14:00:00+01:00\"/>"),
        49);
    EXPECT_TRUE(result.empty());
}

TEST_F(PictureListTest, EachDocumentAnswersForItselfWhileTheListAndSectionCarryOver) {
    // One parser reads all four documents of this test, because the list and the current section
    // live in it between calls.
    PictureParser parser;
    ASSERT_FALSE(parser.checkPicturesWithData(readFixture("maps/picture-list.xml"), 49).empty());

    EXPECT_TRUE(parser.checkPicturesWithData(bytes("<mapfeed><progradar><img"), 49).empty());
    EXPECT_TRUE(parser.checkPicturesWithData(pf::Data(), 49).empty());

    // No section of its own: the picture is filed under the last one begun, even in a broken
    // document, and joins the same list.
    const pf::Dictionary result = parser.checkPicturesWithData(
        bytes("<mapfeed><img src=\"s_1300.jpg\" area=\"eu\" dtg=\"2016-03-01T14:00:00+01:00\"/></mapfeed>"), 49);
    ASSERT_TRUE(result.contains(PictureParser::kImageListKey));
    const auto list = result.at(PictureParser::kImageListKey).objectAs<ImageList>();
    ASSERT_TRUE(list);
    // Five pictures from the fixture and this one make 6: the two failed documents in between
    // neither added nor removed any.
    EXPECT_EQ(namesOf(*list).size(), 6u);
    EXPECT_EQ(list->images().back()->name(), "s_1300.jpg");
    EXPECT_EQ(list->images().back()->imgtype(), "progradar");
}

TEST_F(PictureListTest, RowsOfSatelliteAreasBelongToNoCountry) {
    write({picture("r.png", "DE", "radar", now().timeIntervalSince1970()),
           picture("s.jpg", "eu", "satellit", now().timeIntervalSince1970())});

    // Both pictures were made with country 7, but the one for area eu is stored with 0. A
    // satellite row therefore can't be found by the country it was loaded for.
    EXPECT_EQ(countRows("name = 'r.png' and loadedWithCountry = 7"), 1);
    EXPECT_EQ(countRows("name = 's.jpg' and loadedWithCountry = 0"), 1);
}

TEST_F(PictureListTest, ObservedListHoldsFiveTimesNumImgOfTheLastFiveDaysNewestFirst) {
    // Allows 5 * 4 = 20 rows. The 25 radar pictures reach back only 24 * 900 = 21600 seconds, or
    // six hours, so it is this limit and not the time window that ends the list at r19.
    pf::UserDefaults::standardUserDefaults().setInteger(4, "numImg");
    std::vector<std::shared_ptr<ImageDescriptor>> pictures;
    const double t = now().timeIntervalSince1970();
    for (int i = 0; i < 25; ++i) pictures.push_back(picture("r" + std::to_string(i) + ".png", "DE", "radar", t - i * 900));
    pictures.push_back(picture("old.png", "DE", "radar", t - ImageList::kObservedWindow - 1));
    // As new as r0 but of another kind, so it must not take one of the 20 places.
    pictures.push_back(picture("other.png", "DE", "precradar", t));
    write(pictures);

    const auto list = ImageList::withCountryId(7, "radar", db());

    ASSERT_EQ(list->images().size(), 20u);
    EXPECT_EQ(list->images().front()->name(), "r0.png");
    EXPECT_EQ(list->images().back()->name(), "r19.png");
    // The test clock has not been advanced since the write, so the insertion time can be compared
    // exactly.
    EXPECT_EQ(list->images().front()->insertdtg(), now());
    EXPECT_EQ(list->images().front()->baseUrl(), "http://pictures.example/radar");
}

TEST_F(PictureListTest, ForecastListHoldsTwiceNumProgImgFromHalfAnHourAgoOldestFirst) {
    // Allows 2 * 3 = 6 rows.
    pf::UserDefaults::standardUserDefaults().setInteger(3, "numProgImg");
    std::vector<std::shared_ptr<ImageDescriptor>> pictures;
    const double t = now().timeIntervalSince1970();
    // One second outside the window. As the list starts with the oldest, this picture would come
    // first if the window did not shut it out.
    pictures.push_back(picture("past.png", "DE", "progradar", t - ImageList::kForecastWindow - 1));
    // p0 lies exactly 1800 seconds back and still counts. p5 is at t + 2700 and takes the sixth
    // place, so p6 and p7 fall to the limit.
    for (int i = 0; i < 8; ++i)
        pictures.push_back(picture("p" + std::to_string(i) + ".png", "DE", "progradar", t - 1800 + i * 900));
    write(pictures);

    const auto list = ImageList::withCountryId(7, "progradar", db());

    EXPECT_EQ(namesOf(*list),
              (std::vector<std::string>{"p0.png", "p1.png", "p2.png", "p3.png", "p4.png", "p5.png"}));
}

TEST_F(PictureListTest, WithoutThePictureCountSettingsAListIsEmpty) {
    // The row is new and has the right country and kind, so the empty list below can only come
    // from the missing numImg.
    write({picture("r.png", "DE", "radar", now().timeIntervalSince1970())});
    EXPECT_TRUE(ImageList::withCountryId(7, "radar", db())->images().empty());
}

TEST_F(PictureListTest, SatelliteListOfACountryIsThatOfItsLastRegionRow) {
    pf::UserDefaults::standardUserDefaults().setInteger(1, "numImg");
    // Two regions for one country: the later row, eu, decides. Country 9002 gets no row, so it has
    // no region and its satellite list is empty.
    execute("insert into t_list_country_to_region values (9001, 'na'), (9001, 'eu')");
    write({picture("s_eu.jpg", "eu", "satellit", now().timeIntervalSince1970()),
           picture("s_na.jpg", "na", "satellit", now().timeIntervalSince1970())});

    ImageList list;
    EXPECT_EQ(list.regionForCountryId(9001, db()), "eu");
    // The list is found through the region: s_na.jpg is left out although it was written with the
    // same country and time as s_eu.jpg.
    EXPECT_EQ(namesOf(*ImageList::withCountryId(9001, "satellit", db())), (std::vector<std::string>{"s_eu.jpg"}));
    EXPECT_FALSE(list.regionForCountryId(9002, db()));
    EXPECT_TRUE(ImageList::withCountryId(9002, "satellit", db())->images().empty());
}

TEST_F(PictureListTest, ListsByPositionAndByArea) {
    pf::UserDefaults::standardUserDefaults().setInteger(1, "numImg");
    const double t = now().timeIntervalSince1970();
    write({picture("s_eu.jpg", "eu", "satellit", t), picture("r49.png", "DE", "radar", t, 49)});

    // A satellite list needs a region that holds the point. 10, 50 lies in eu; 0, -70 lies in
    // none, which gives an empty list and not a null pointer.
    EXPECT_EQ(namesOf(*ImageList::withLongitude(10, 50, "satellit", db())), (std::vector<std::string>{"s_eu.jpg"}));
    EXPECT_TRUE(ImageList::withLongitude(0, -70, "satellit", db())->images().empty());
    // Every position counts as country 49.
    EXPECT_EQ(namesOf(*ImageList::withLongitude(-100, 40, "radar", db())), (std::vector<std::string>{"r49.png"}));
    const auto byArea = ImageList::withArea("eu", "satellit", db());
    EXPECT_EQ(byArea->area(), "eu");
    EXPECT_EQ(namesOf(*byArea), (std::vector<std::string>{"s_eu.jpg"}));
}

TEST_F(PictureListTest, WritingStopsAtTheFirstFailedRowAndKeepsTheRowsBeforeIt) {
    // In SQLite, raise(abort) undoes only the failing insert and leaves the transaction open, so
    // the row written before it can still be committed.
    execute(
        "create trigger refuse before insert on t_data_pics when new.name = 'bad.png' "
        "begin select raise(abort, 'refused'); end");
    const double t = now().timeIntervalSince1970();
    write({picture("first.png", "DE", "radar", t), picture("bad.png", "DE", "radar", t),
           picture("third.png", "DE", "radar", t)});

    EXPECT_EQ(countRows("name = 'first.png'"), 1);
    // third.png would pass the trigger, so its absence shows that writing ended at bad.png instead
    // of skipping it.
    EXPECT_EQ(countRows("name <> 'first.png'"), 0);
}

TEST_F(PictureListTest, AListThatCannotBeWrittenForAnotherConnectionLeavesNoTransactionOpen) {
    struct Case {
        const char* what;
        const char* otherBegins;  // what the other connection holds its lock with
    };
    // A reader's shared lock lets the rows in but makes COMMIT busy; a writer's reserved lock
    // makes the first row busy already.
    const Case cases[] = {{"reader", "BEGIN"}, {"writer", "BEGIN IMMEDIATE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEnvironment fresh;
        // The lock only blocks the commit with a rollback journal; a write-ahead log lets readers be.
        execute("PRAGMA journal_mode=DELETE");
        SQLiteConnection::Opened other = SQLiteConnection::open(MeteoDB::sharedManager().databasePath());
        ASSERT_TRUE(other.connection);
        ASSERT_EQ(other.connection->execute(c.otherBegins), SQLITE_OK);
        // A plain BEGIN takes no lock yet; this read makes the connection take its shared lock,
        // which then lasts until its COMMIT. Without it the reader case would block nothing.
        ASSERT_EQ(other.connection->execute("select count(*) from t_data_pics"), SQLITE_OK);

        const double t = env.clock().now().timeIntervalSince1970();
        write({picture("busy.png", "DE", "radar", t)});

        // Nonzero means that no transaction is open. SQLite keeps a transaction open when its
        // COMMIT is busy, so the write has to roll back by itself; otherwise the next BEGIN on
        // this connection would fail.
        EXPECT_NE(sqlite3_get_autocommit(db()->handle()), 0) << "left inside a transaction";
        EXPECT_EQ(countRows("name = 'busy.png'"), 0);

        // Once the other connection lets go of its lock, the same database connection must be able
        // to write again without being reopened.
        ASSERT_EQ(other.connection->execute("COMMIT"), SQLITE_OK);
        write({picture("later.png", "DE", "radar", t)});
        EXPECT_EQ(countRows("name = 'later.png'"), 1);
        EXPECT_NE(sqlite3_get_autocommit(db()->handle()), 0);
    }
}

TEST_F(PictureListTest, RewritingAPictureReplacesItsRow) {
    const double t = now().timeIntervalSince1970();
    write({picture("r.png", "DE", "radar", t)});
    // Moving the clock tells the two writes apart: a single row whose insertdtg is t + 60 can only
    // be the second one.
    env.clock().advance(60);
    write({picture("r.png", "DE", "radar", t)});

    EXPECT_EQ(countRows("name = 'r.png'"), 1);
    EXPECT_EQ(countRows("insertdtg = " + std::to_string(static_cast<long long>(t + 60))), 1);
}

TEST_F(PictureListTest, StatementsArePreparedAgainAfterTheyWereFinalised) {
    pf::UserDefaults::standardUserDefaults().setInteger(1, "numImg");
    write({picture("before.png", "DE", "radar", now().timeIntervalSince1970())});
    ASSERT_EQ(ImageList::withCountryId(7, "radar", db())->images().size(), 1u);

    // Both classes keep prepared statements of their own, so both are told to drop them. The write
    // and the read below then have to prepare them anew.
    ImageList::finalizeStatements();
    ImageDescriptor::finalizeStatements();

    // One second later makes after.png the newer picture, which must then lead the list.
    env.clock().advance(1);
    write({picture("after.png", "DE", "radar", now().timeIntervalSince1970())});
    EXPECT_EQ(namesOf(*ImageList::withCountryId(7, "radar", db())),
              (std::vector<std::string>{"after.png", "before.png"}));
}

// A null connection is accepted throughout: the queries leave the list empty, the region has no
// value and writing a picture answers false.
TEST_F(PictureListTest, WithoutADatabaseNothingIsReadOrWritten) {
    ImageList list;
    list.queryTableWithCountryId(7, "radar", nullptr);
    list.queryTableWithArea("eu", "satellit", nullptr);
    EXPECT_TRUE(list.images().empty());
    EXPECT_FALSE(list.regionForCountryId(7, nullptr));
    EXPECT_FALSE(picture("r.png", "DE", "radar", 0)->writeToDB(nullptr));
}

TEST(SatelliteRegions, APositionLiesInTheFirstRegionThatHoldsIt) {
    struct Case {
        double longitude, latitude;
        std::optional<std::string> region;
    };
    const Case cases[] = {
        {10, 50, "eu"}, {35, 30, "af"},  // also in "as"
        {0, -70, std::nullopt},  {-30, 36, "eu"},  // west and south edges belong to the region
        {40, 60, "as"},  // east edge of "eu"
        {179.9, -49.9, "au"}, {-169, 16, "na"}, {-60, -10, "sa"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageList::regionForLongitude(c.longitude, c.latitude, "satellit"), c.region)
            << c.longitude << ", " << c.latitude;
}

TEST(SatelliteRegions, AreMadeInTableOrderAndAgainAfterFinalising) {
    std::vector<std::string> names;
    for (const vbase::OVPath& region : ImageList::loadSatAreas()) names.push_back(region.name());
    // The order decides for a point that lies in two regions: af stands before as, which is why
    // 35, 30 belongs to af.
    EXPECT_EQ(names, (std::vector<std::string>{"au", "eu", "na", "sa", "af", "as"}));
    // Finalising also clears the regions. The next call builds them again and must give six, not a
    // second set added to the first.
    ImageList::finalizeStatements();
    EXPECT_EQ(ImageList::loadSatAreas().size(), 6u);
    EXPECT_EQ(ImageList::bestRegionForPoint({10, 50}, ImageList::loadSatAreas()), 0u);
    // With no regions to choose from there is no index to give, so the result has no value.
    EXPECT_FALSE(ImageList::bestRegionForPoint({10, 50}, {}));
}

TEST(ImageDescriptorIdentity, EqualByNameAreaAndTimeOrderedByTime) {
    const auto a = picture("r.png", "DE", "radar", 100);
    // Differs from a in kind and in country, 49 against 7, and neither counts for equality.
    const auto sameOtherKind = picture("r.png", "DE", "precradar", 100, 49);
    const auto later = picture("r.png", "DE", "radar", 200);

    EXPECT_EQ(*a, *sameOtherKind);
    // The time counts for equality but not for the hash, so these two unequal descriptors collide.
    // That is allowed, since equal ones still hash alike.
    EXPECT_EQ(a->hash(), later->hash());
    EXPECT_FALSE(*a == *later);
    EXPECT_TRUE(a->compareDTG(*later) < 0);
    EXPECT_TRUE(later->compareDTG(*a) > 0);

    ImageList list;
    list.setImages({a});
    EXPECT_TRUE(list.containsDTG(pf::Date(100)));
    // Times are compared exactly: half a second off is not found.
    EXPECT_FALSE(list.containsDTG(pf::Date(100.5)));
}

}  // namespace
