/*
 * Exercises a persistent store of places through its public calls: records go in with addLocation
 * and come back by identifier, as favourites or through a text search. Two read paths are
 * compared: locationForID yields a plain record, pLocationForID the stored entry with its country
 * and name entries. The store files lie in a sandbox belonging to the test's fixture. Some tests
 * hand create() a file it cannot use and check whether it makes the file anew or raises.
 */
#include "VeltranoBaseFramework/data/location/LocationStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "VeltranoBaseFramework/data/location/LocationStoreModel.h"
#include "VeltranoBaseFramework/data/location/OVPersistantStoreNotFoundException.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "tests/support/QueryPlan.h"
#include "tests/support/TestEnvironment.h"

namespace {

using vbase::LocationResult;
using vbase::LocationStore;
using vbase::LocationStoreModel;
using vbase::Number;

// Builds a complete record that a test then alters where it needs to. Country 49 gives the German
// texts and another number the American ones, while province number, inhabitants and elevation
// stay the same.
std::shared_ptr<LocationResult> place(int uid, const std::string& name, double lat, double lon, int country = 49) {
    auto record = std::make_shared<LocationResult>();
    record->setUid(uid);
    record->setName(name);
    record->setLatitude(lat);
    record->setLongitude(lon);
    record->setCountry(country);
    record->setCountryName(country == 49 ? "Germany" : "United States");
    record->setProvinceName(country == 49 ? "Berlin" : "New York");
    record->setProvinceID(11);
    record->setTimezone(country == 49 ? "Europe/Berlin" : "America/New_York");
    record->setLocationType(0);
    record->setInhabitants(3500000);
    record->setElevation(34);
    return record;
}

// Reduces results to their names, so a comparison ignores order and repeats; a record without a
// name shows up as "?" instead of vanishing.
std::set<std::string> namesOf(const std::vector<std::shared_ptr<LocationResult>>& records) {
    std::set<std::string> names;
    for (const auto& record : records) names.insert(record->name().value_or("?"));
    return names;
}

// A count that fails turns into 999, a number no test expects, so a failed query cannot pass for
// an expected 0.
std::size_t countOf(const LocationStore& store, const char* entity) {
    return store.moc()->count(pf::FetchRequest(entity)).value_or(999);
}

class LocationStoreTest : public ::testing::Test {
protected:
    LocationStoreTest() { pf::RunLoop::main(); }

    std::filesystem::path documentsStore() const { return env.sandbox() / "Documents" / LocationStore::kFileName; }

    testsupport::TestEnvironment env;
};

// Creating a store without a path makes the file at once, before a place is added. The context
// handed out is a main-queue child of parentMoc(), and both use the same merge policy.
TEST_F(LocationStoreTest, FirstStoreObjectCreatesTheFileInTheDocumentsFolder) {
    ASSERT_FALSE(std::filesystem::exists(documentsStore()));
    auto store = LocationStore::create();
    EXPECT_EQ(store->persistentStorePath(), documentsStore());
    EXPECT_TRUE(std::filesystem::exists(documentsStore()));
    EXPECT_EQ(store->moc()->mergePolicy(), pf::MergePolicy::MergeByPropertyObjectTrump);
    EXPECT_EQ(store->parentMoc()->mergePolicy(), pf::MergePolicy::MergeByPropertyObjectTrump);
    EXPECT_EQ(store->moc()->concurrencyType(), pf::ManagedObjectContext::ConcurrencyType::MainQueue);
    EXPECT_EQ(store->moc()->parentContext(), store->parentMoc());

    // The merge policy depends on how the store was created: given an explicit path, the context
    // has Error instead of merging by property.
    auto atPath = LocationStore::create(env.sandbox() / "other.sqlite");
    EXPECT_EQ(atPath->moc()->mergePolicy(), pf::MergePolicy::Error);
}

TEST_F(LocationStoreTest, StoredPlaceComesBackAsARecordOfTheSamePlace) {
    auto store = LocationStore::create();
    EXPECT_FALSE(store->locationForID(2950159));

    const auto berlin = place(2950159, "Berlin", 52.52, 13.40);
    pf::Error error;
    ASSERT_TRUE(store->addLocation(*berlin, &error));
    EXPECT_FALSE(error);

    const auto found = store->locationForID(2950159);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->uid(), Number(2950159));
    EXPECT_EQ(found->city(), Number(2950159));
    EXPECT_EQ(found->name(), "Berlin");
    EXPECT_DOUBLE_EQ(found->latitude()->doubleValue(), 52.52);
    EXPECT_DOUBLE_EQ(found->longitude()->doubleValue(), 13.40);
    EXPECT_EQ(found->country(), Number(49));
    EXPECT_EQ(found->countryName(), "Germany");
    EXPECT_EQ(found->provinceName(), "Berlin");
    EXPECT_EQ(found->timezone(), "Europe/Berlin");
    EXPECT_EQ(found->inhabitants(), Number(3500000));
    // place() did set province number 11. The record from locationForID leaves it out, while the
    // stored entry read below still has it.
    EXPECT_FALSE(found->provinceID());
    EXPECT_FALSE(found->deviceId());
    EXPECT_TRUE(found->checkValidity());

    const auto entry = store->pLocationForID(2950159);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(berlin->isEqual(*entry));
    EXPECT_EQ(entry->provinceID(), Number(11));
    EXPECT_EQ(entry->elevation(), Number(34));
    EXPECT_DOUBLE_EQ(entry->coordinate()->latitude()->doubleValue(), 52.52);
    // place() sets no language; the entry gets one from the locale in force when the place is
    // added.
    EXPECT_EQ(entry->locationNames().front()->language(), "en_US");
}

// A second add with a known identifier goes to the entry already there. The new name and the
// coordinates 10, 20 are dropped, whereas the favourite mark and the inhabitants are taken over.
TEST_F(LocationStoreTest, AddingAnIdentifierAgainUpdatesOnlyTheFavouriteMarkAndInhabitants) {
    auto store = LocationStore::create();
    ASSERT_TRUE(store->addLocation(*place(42, "Berlin", 52.52, 13.40)));
    auto moved = place(42, "Renamed", 10, 20);
    moved->setFavorite(1);
    // An absent number counts as a value here: it clears the 3500000 stored by the first add.
    moved->setInhabitants(std::nullopt);
    ASSERT_TRUE(store->addLocation(*moved));

    EXPECT_EQ(countOf(*store, LocationStoreModel::kStoredLocationEntity), 1u);
    const auto found = store->locationForID(42);
    ASSERT_TRUE(found);
    EXPECT_DOUBLE_EQ(found->latitude()->doubleValue(), 52.52);
    EXPECT_EQ(found->name(), "Berlin");
    EXPECT_EQ(found->favorite(), Number(1));
    EXPECT_FALSE(store->pLocationForID(42)->inhabitants());
    EXPECT_EQ(namesOf(store->localFavorites()), std::set<std::string>{"Berlin"});
}

// Adds each identifier twice, because the second add must find the first entry by the full 64-bit
// number; a shortened key could miss it and create a second entry, or hit another place. The
// values are the largest signed 32-bit number, the one after it, 2^32 + 42, and one beyond 2^33.
TEST_F(LocationStoreTest, IdentifiersBeyond32BitsAreFoundAgainWhenAddedTwice) {
    auto store = LocationStore::create();
    for (const std::int64_t uid : {std::int64_t{2147483647}, std::int64_t{2147483648}, std::int64_t{4294967338},
                                   std::int64_t{12716777215}}) {
        auto record = place(0, "Far", 52.52, 13.40);
        record->setUid(uid);
        ASSERT_TRUE(store->addLocation(*record));
        record->setFavorite(1);
        ASSERT_TRUE(store->addLocation(*record));
        // Asks the model directly, since locationForID returns one record and so could not reveal
        // a second entry.
        const auto entries = LocationStoreModel::fetch(*store->moc(), LocationStoreModel::kFetchLocationRequest,
                                                       {{"UID", pf::Value(static_cast<long long>(uid))}});
        ASSERT_TRUE(entries);
        ASSERT_EQ(entries->size(), 1u) << uid;
        const auto entry = std::dynamic_pointer_cast<vbase::StoredLocation>(entries->front());
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->uid(), Number(uid));
        EXPECT_EQ(entry->favorite(), Number(1)) << uid;
        const auto found = store->locationForID(uid);
        ASSERT_TRUE(found) << uid;
        EXPECT_EQ(found->favorite(), Number(1)) << uid;
    }
    EXPECT_EQ(countOf(*store, LocationStoreModel::kStoredLocationEntity), 4u);
    EXPECT_FALSE(store->locationForID(42));  // 4294967338 narrowed
}

// The refusal must have no side effects: no place, country, name or province entry may remain. The
// error carries the exception as a dictionary, whose reason tells which field was wrong.
TEST_F(LocationStoreTest, RecordWithoutIdentifierIsRefusedAndLeavesNoTrace) {
    auto store = LocationStore::create();
    auto nameless = place(1, "Nowhere", 1, 1);
    nameless->setUid(std::nullopt);
    pf::Error error;
    EXPECT_FALSE(store->addLocation(*nameless, &error));
    EXPECT_EQ(error.domain(), "OVInvalidLocationError");
    EXPECT_EQ(error.code(), -9999);
    const pf::Dictionary* exception = error.userInfo().at("exception").dictionary();
    ASSERT_TRUE(exception);
    EXPECT_EQ(exception->at("reason"), pf::Value("location UID is not a number"));
    EXPECT_FALSE(store->addLocation(*nameless));

    EXPECT_FALSE(store->locationForID(0));
    for (const char* entity : {LocationStoreModel::kStoredLocationEntity, LocationStoreModel::kCountryEntity,
                               LocationStoreModel::kLocationNameEntity, LocationStoreModel::kProvinceEntity}) {
        EXPECT_EQ(countOf(*store, entity), 0u) << entity;
    }
}

// Places 1 and 2 have the same province name and number, yet each gets its own province entry.
// Country entries are shared per country number and language: 49 twice and 1 once make two.
TEST_F(LocationStoreTest, PlacesOfOneCountryShareItsNameEntryButNotTheirProvinces) {
    auto store = LocationStore::create();
    ASSERT_TRUE(store->addLocation(*place(1, "Berlin", 52.52, 13.40)));
    ASSERT_TRUE(store->addLocation(*place(2, "Potsdam", 52.40, 13.07)));
    ASSERT_TRUE(store->addLocation(*place(3, "New York", 40.71, -74.01, 1)));
    EXPECT_EQ(countOf(*store, LocationStoreModel::kCountryEntity), 2u);
    EXPECT_EQ(countOf(*store, LocationStoreModel::kProvinceEntity), 3u);
    EXPECT_EQ(store->pLocationForID(1)->countryObjects().front(), store->pLocationForID(2)->countryObjects().front());

    // Names are kept per language: a place stored under another locale gets its own entry.
    pf::Environment::current().setLocaleIdentifier("de_DE");
    ASSERT_TRUE(store->addLocation(*place(4, "Hamburg", 53.55, 10.0)));
    EXPECT_EQ(countOf(*store, LocationStoreModel::kCountryEntity), 3u);
    EXPECT_EQ(store->pLocationForID(4)->countryObjects().front()->language(), "de_DE");
}

// A search ignores case and diacritics, so "zur" finds Zürich. A blank fits another character too:
// "new y" finds New York and also Newby, with b in the blank's place, but not Newark. The signs *,
// ?, %, _ and the backslash stand for themselves, so "50%" finds one name and "new%" none.
TEST_F(LocationStoreTest, LocalSearchTreatsBlanksAsOneCharacterAndTheRestAsWritten) {
    auto store = LocationStore::create();
    int uid = 1;
    for (const char* name : {"New York", "Newby", "Newark", "Zürich", "Saint-Denis", "50% Town", "Star*Ville"}) {
        ASSERT_TRUE(store->addLocation(*place(uid++, name, 10, 10)));
    }
    // Texts of less than two characters are refused with an empty result, unlike a search that
    // finds nothing, which returns an empty list. "Ü" takes two bytes in UTF-8 but is refused as
    // well, so characters are counted and not bytes.
    EXPECT_FALSE(store->localSearchLocations("N"));
    EXPECT_FALSE(store->localSearchLocations(""));
    EXPECT_FALSE(store->localSearchLocations("Ü"));

    const std::vector<std::pair<std::string, std::set<std::string>>> cases{
        {"new y", {"New York", "Newby"}},
        {"NEW", {"New York", "Newby", "Newark"}},
        {"zur", {"Zürich"}},
        {"ZÜRICH", {"Zürich"}},
        {"n*", {}},
        {"ne?", {}},
        {"new%", {}},
        {"ne_", {}},
        {"50%", {"50% Town"}},
        {"star*v", {"Star*Ville"}},
        {"star?v", {}},
        {"\\new", {}},
    };
    for (const auto& [text, expected] : cases) {
        const auto found = store->localSearchLocations(text);
        ASSERT_TRUE(found) << text;
        EXPECT_EQ(namesOf(*found), expected) << text;
    }
}

// The reader exists before the writer saves, and the writer is gone before the reader looks, so
// the place can reach it only through what was saved.
TEST_F(LocationStoreTest, StoreObjectsOnOneFileSeeWhatTheOthersSaved) {
    auto reader = LocationStore::create();
    {
        auto writer = LocationStore::create();
        ASSERT_TRUE(writer->addLocation(*place(7, "Bonn", 50.73, 7.10)));
    }
    const auto found = reader->locationForID(7);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name(), "Bonn");
}

// Two files are tried, plain text and a proper store built for the weather model. Both times
// create() returns a working, empty store and the old content is lost.
TEST_F(LocationStoreTest, FileThatIsNoStoreOfTheModelIsReplacedByAnEmptyStore) {
    const auto foreign = env.sandbox() / "foreign.sqlite";
    std::ofstream(foreign) << "this is not an SQLite database, only text that fills a page or so";
    const auto otherModel = env.sandbox() / "weather.sqlite";
    {
        // The block ends the coordinator's life before create() opens the file. addSQLiteStore
        // returns an error, hence the negated check for success.
        pf::PersistentStoreCoordinator coordinator(vbase::WeatherStoreModel::create());
        ASSERT_FALSE(coordinator.addSQLiteStore(otherModel));
    }
    for (const auto& path : {foreign, otherModel}) {
        // Whoever runs the program hears of the places lost, not only the crash reporter.
        testing::internal::CaptureStderr();
        auto store = LocationStore::create(path);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(path.string() + " cannot be opened, making it anew"), std::string::npos) << said;
        EXPECT_EQ(countOf(*store, LocationStoreModel::kStoredLocationEntity), 0u);
        ASSERT_TRUE(store->addLocation(*place(5, "Köln", 50.94, 6.96)));
        EXPECT_TRUE(store->locationForID(5)) << path;
    }
}

// Looking a place, a country or a name up by number reads its index entry, not every row.
TEST_F(LocationStoreTest, LookUpsByNumberSearchAnIndex) {
    const auto path = env.sandbox() / "places.sqlite";
    auto store = LocationStore::create(path);
    ASSERT_TRUE(store->addLocation(*place(5, "Köln", 50.94, 6.96)));
    const auto model = LocationStoreModel::create();
    const struct {
        const char* name;
        pf::Dictionary variables;
        // Fragment expected in SQLite's query plan, which says SEARCH where an index narrows the
        // rows down and SCAN where the table is walked through.
        const char* search;
    } cases[] = {
        {LocationStoreModel::kFetchLocationRequest, {{"UID", 5}}, "SEARCH StoredLocation USING INDEX Z_StoredLocation_uid_INDEX (uid=?)"},
        {LocationStoreModel::kFetchCountryRequest, {{"COUNTRY", 49}, {"LANGUAGE", "de"}},
         "SEARCH Country USING INDEX Z_Country_0_COMPOUND (countryID=? AND language=?)"},
        {LocationStoreModel::kFetchNameRequest, {{"UID", 5}, {"LANGUAGE", "de"}},
         "SEARCH LocationName USING INDEX Z_LocationName_0_COMPOUND (uid=? AND language=?)"},
    };
    for (const auto& c : cases) {
        const std::string plan = testsupport::queryPlan(path, *model, c.name, c.variables);
        EXPECT_NE(plan.find(c.search), std::string::npos) << c.name << ": " << plan;
    }
}

// The folder does not exist, so neither opening nor remaking the file can succeed. The exception
// then carries the file URL and the store object itself for whoever catches it.
TEST_F(LocationStoreTest, StoreThatCannotBeMadeAnewRaisesWithItsAddress) {
    const auto unreachable = env.sandbox() / "no-such-folder" / LocationStore::kFileName;
    try {
        LocationStore::create(unreachable);
        FAIL() << "no exception";
    } catch (const vbase::OVPersistantStoreNotFoundException& e) {
        EXPECT_EQ(e.name(), "OVPersistantStoreNotFoundException");
        EXPECT_EQ(e.userInfo().at("url"), pf::Value("file://" + unreachable.string()));
        EXPECT_TRUE(e.userInfo().at("service").objectAs<LocationStore>());
        EXPECT_EQ(e.reason().rfind("persistant store could not be initialized:file://", 0), 0u) << e.reason();
    }
}

}  // namespace
