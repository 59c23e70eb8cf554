/*
 * Checks the location record: its validity rule, its dictionary and JSON forms, how loosely typed
 * entries are read, equality, distance and the time zone it keeps. A record is filled by setters
 * or from a dictionary or JSON text, and asDict and asJSON lead back out, raising an exception
 * while name, longitude or latitude is lacking. Records read from a dictionary differ from those
 * built by setters, because several missing numbers become zero instead of staying absent. Two
 * helpers, place and reasonOfAsDict, build short records and turn the exception into a comparable
 * text.
 */
#include "VeltranoBaseFramework/data/location/LocationResult.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "VeltranoBaseFramework/data/location/GeoCoordinate.h"
#include "VeltranoBaseFramework/data/location/OVInvalidLocationException.h"
#include "VeltranoBaseFramework/data/search/SearchResult.h"

namespace {

using vbase::LocationResult;
using vbase::Number;

// Another kind of Location, the way the location store's entity is one.
class StoredPlace : public vbase::Location {
public:
    // Just the identifier is kept; the other getters give none and their setters drop the value.
    // That is enough here, since equality between locations is decided by the identifier.
    std::optional<Number> uid() const override { return uid_; }
    void setUid(std::optional<Number> uid) override { uid_ = uid; }
    std::optional<std::string> name() const override { return std::nullopt; }
    void setName(std::optional<std::string>) override {}
    std::optional<std::string> timezone() const override { return std::nullopt; }
    void setTimezone(std::optional<std::string>) override {}
    std::optional<Number> longitude() const override { return std::nullopt; }
    void setLongitude(std::optional<Number>) override {}
    std::optional<Number> latitude() const override { return std::nullopt; }
    void setLatitude(std::optional<Number>) override {}
    std::optional<Number> locationType() const override { return std::nullopt; }
    void setLocationType(std::optional<Number>) override {}

private:
    std::optional<Number> uid_;
};

// Latitude and longitude arrive as doubles, so they are stored as real numbers even when whole,
// which shows in the JSON form as 8.0. Fields not named here stay absent.
LocationResult place(int uid, std::string name, double latitude, double longitude) {
    LocationResult record;
    record.setUid(uid);
    record.setName(std::move(name));
    record.setLatitude(latitude);
    record.setLongitude(longitude);
    return record;
}

// Gives the reason as text so that a test can compare one string, and checks the exception's name
// and empty user info on the way. When nothing is raised it returns a fixed phrase that matches
// none of the reasons.
std::string reasonOfAsDict(const LocationResult& record) {
    try {
        record.asDict();
    } catch (const vbase::OVInvalidLocationException& e) {
        EXPECT_EQ(e.name(), "OVInvalidLocationException");
        EXPECT_TRUE(e.userInfo().empty());
        return e.reason();
    }
    return "no exception";
}

TEST(LocationResult, AnEmptyRecordIsInvalidAndHasNoDictionaryForm) {
    const LocationResult record;
    EXPECT_FALSE(record.checkValidity());
    EXPECT_FALSE(record.isFavorite());
    EXPECT_EQ(reasonOfAsDict(record), "Name cannot be nil");
    EXPECT_THROW(record.asJSON(), vbase::OVInvalidLocationException);
}

TEST(LocationResult, DictionaryFormRaisesForNameThenLongitudeThenLatitude) {
    LocationResult record;
    EXPECT_EQ(reasonOfAsDict(record), "Name cannot be nil");
    // The fields are filled one at a time, so each message shows which check comes next.
    record.setName("Bern");
    EXPECT_EQ(reasonOfAsDict(record), "Longitude cannot be nil");
    record.setLongitude(7.44);
    EXPECT_EQ(reasonOfAsDict(record), "Latitude cannot be nil");
    record.setLatitude(46.95);
    EXPECT_EQ(reasonOfAsDict(record), "no exception");
}

TEST(LocationResult, ValidityNeedsAnIdentifierANameAndACoordinate) {
    struct Case {
        const char* what;
        LocationResult record;
        bool valid;
    };
    // Lacks just the latitude, to show that one coordinate other than zero is enough for validity.
    LocationResult noLatitude;
    noLatitude.setUid(7);
    noLatitude.setName("Somewhere");
    noLatitude.setLongitude(8);
    LocationResult noName = place(7, "", 47, 8);
    noName.setName(std::nullopt);
    // A valid record needs an identifier above zero, a name that is not empty and at least one
    // coordinate that differs from zero. Gabon passes with latitude 0 because its longitude is
    // 7.5. The value 1e-50 is too small for a float and becomes 0 there, so that record counts as
    // lying at 0/0.
    const Case cases[] = {
        {"on the equator", place(7, "Gabon", 0, 7.5), true},
        {"at 0/0", place(7, "Null Island", 0, 0), false},
        {"below single precision", place(7, "Tiny", 1e-50, 0), false},
        {"identifier 0", place(0, "Zero", 47, 8), false},
        {"negative identifier", place(-5, "Minus", 47, 8), false},
        {"empty name", place(7, "", 47, 8), false},
        {"no name", noName, false},
        {"longitude only", noLatitude, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.record.checkValidity(), c.valid) << c.what;
    }
    // Validity and the dictionary form follow different rules: an empty name is invalid but
    // converts, while a missing latitude is valid but raises.
    EXPECT_NO_THROW(place(7, "", 47, 8).asDict());
    EXPECT_EQ(reasonOfAsDict(noLatitude), "Latitude cannot be nil");
}

TEST(LocationResult, ReadsTextsAndNumbersByTheirValues) {
    const LocationResult record(pf::Dictionary{
        {"uid", "123"}, {"name", "X"}, {"latitude", "47.1"}, {"longitude", 8}});
    EXPECT_EQ(record.uid(), Number(123));
    EXPECT_TRUE(record.uid()->isInteger());
    EXPECT_EQ(record.name(), "X");
    EXPECT_DOUBLE_EQ(record.latitude()->doubleValue(), 47.1);
    EXPECT_EQ(record.longitude(), Number(8));
    // These four read as zero when their key is missing, whereas the location type and the time
    // zone below stay absent.
    for (const auto& zero : {record.city(), record.country(), record.inhabitants(), record.favorite()}) {
        EXPECT_EQ(zero, Number(0));
    }
    EXPECT_FALSE(record.isFavorite());
    EXPECT_FALSE(record.locationType());
    EXPECT_FALSE(record.timezone());
    EXPECT_TRUE(record.checkValidity());
}

TEST(LocationResult, IntegerAndDoubleValuesOfEntries) {
    struct Case {
        pf::Value entry;
        int integer;
        double real;
    };
    // Texts are read from the front: leading blanks are skipped, one sign is allowed, and reading
    // stops at the first character that does not fit, so " 47.9xyz" gives 47 and 47.9. Without a
    // leading number the result is zero. The integer reading stops at 2147483647 instead of
    // wrapping, and fractions are cut towards zero, so -7.9 gives -7.
    const Case cases[] = {
        {"  -12abc", -12, -12.0},
        {"+5", 5, 5.0},
        {"+-5", 0, 0.0},  // one sign only
        {"-.5", 0, -0.5},
        {"abc", 0, 0.0},
        {"", 0, 0.0},
        {" 47.9xyz", 47, 47.9},
        {".5", 0, 0.5},
        {"99999999999", 2147483647, 99999999999.0},
        {7.9, 7, 7.9},
        {-7.9, -7, -7.9},
        {true, 1, 1.0},
        {pf::Array{}, 0, 0.0},
    };
    for (const Case& c : cases) {
        // The identifier takes the integer route and the latitude the double route, so one entry
        // under both keys shows both conversions.
        const LocationResult record(pf::Dictionary{{"uid", c.entry}, {"latitude", c.entry}});
        EXPECT_EQ(record.uid()->intValue(), c.integer) << c.entry.description();
        EXPECT_DOUBLE_EQ(record.latitude()->doubleValue(), c.real) << c.entry.description();
    }
}

TEST(LocationResult, MissingKeysGiveZeroOrStayAbsent) {
    const LocationResult record(pf::Dictionary{{"name", "Nowhere"}});
    // A missing identifier stays absent instead of becoming zero as the city does.
    EXPECT_FALSE(record.uid());
    EXPECT_EQ(record.city(), Number(0));
    EXPECT_EQ(record.latitude(), Number(0));
    EXPECT_EQ(record.longitude(), Number(0));
    EXPECT_FALSE(record.provinceName());
    EXPECT_FALSE(record.deviceId());
    EXPECT_FALSE(record.checkValidity());
    // Without coordinates in the dictionary the record still gets zero ones, so it has a form.
    EXPECT_EQ(record.asDict().at("latitude"), pf::Value(0.0));
}

TEST(LocationResult, TextEntriesOfAnotherTypeAreLeftOut) {
    const LocationResult record(pf::Dictionary{{"name", 5}, {"timezone", "Europe/Zurich"}});
    // The number 5 is not turned into the text "5"; an entry of the wrong type counts as missing.
    EXPECT_FALSE(record.name());
    EXPECT_EQ(record.timezone(), "Europe/Zurich");
}

TEST(LocationResult, DictionaryRoundTripKeepsTheFormsFields) {
    LocationResult original = place(2657896, "Zürich", 47.37, 8.55);
    original.setCity(2657896);
    original.setCountry(41);
    original.setCountryName("Switzerland");
    original.setProvinceName("Zurich");
    original.setProvinceID(26);
    original.setTimezone("Europe/Zurich");
    original.setLocationType(0);
    original.setInhabitants(341730);
    original.setFavorite(1);
    original.setDeviceId("70:ee:50:00:00:01");
    original.setElevation(408);
    original.setSub("Kreis 1");
    original.setType(3);

    const pf::Dictionary dict = original.asDict();
    EXPECT_EQ(dict.size(), 14u);  // every key of the form
    // The favourite flag has no key of its own, and neither do elevation, sub and type, though
    // they were set above. The copy gets its flag back from the number under favorite.
    EXPECT_FALSE(pf::find(dict, "isFavorite"));
    EXPECT_TRUE(dict.at("inhabitants").integerValue());
    EXPECT_TRUE(dict.at("latitude").realValue());

    LocationResult copy(dict);
    EXPECT_TRUE(copy.isFavorite());
    EXPECT_FALSE(copy.provinceID());
    EXPECT_FALSE(copy.elevation());
    EXPECT_FALSE(copy.sub());
    EXPECT_FALSE(copy.type());
    // provinceID is written to the form but not read from it, so the copy's form has 13 of the 14
    // keys. It is taken out here before the two are compared.
    pf::Dictionary withoutProvince = dict;
    withoutProvince.erase("provinceID");
    EXPECT_EQ(copy.asDict(), withoutProvince);
}

TEST(LocationResult, JSONFormIsTheCompactDictionaryForm) {
    LocationResult record = place(5, "Rüti", 47.5, 8.0);
    // Keys come in alphabetical order and fields without a value are left out, so the text can be
    // compared as a whole.
    EXPECT_EQ(record.asJSON(), R"({"latitude":47.5,"longitude":8.0,"name":"Rüti","uid":5})");
    // A number keeps its kind: an integer longitude is written as one.
    record.setLongitude(8);
    EXPECT_EQ(record.asJSON(), R"({"latitude":47.5,"longitude":8,"name":"Rüti","uid":5})");

    const LocationResult copy(record.asJSON());
    EXPECT_TRUE(copy.isEqual(record));
    EXPECT_EQ(copy.name(), "Rüti");
    EXPECT_EQ(copy.latitude(), Number(47.5));
    // The original has no city, but reading the JSON back gives zero. The two records are equal
    // all the same, because the identifier decides.
    EXPECT_EQ(copy.city(), Number(0));
}

TEST(LocationResult, JSONThatIsNoObjectGivesAnInvalidRecord) {
    // Unreadable text, empty text, an array and an object that breaks off raise nothing. The
    // result is like that of an empty dictionary: no identifier or name, and zero for the six
    // numbers below.
    for (const char* text : {"not json", "", "[1, 2]", R"({"uid": )"}) {
        const LocationResult record{std::string_view(text)};
        EXPECT_FALSE(record.checkValidity()) << text;
        EXPECT_FALSE(record.uid()) << text;
        EXPECT_FALSE(record.name()) << text;
        EXPECT_FALSE(record.locationType()) << text;
        for (const auto& zero : {record.city(), record.country(), record.inhabitants(), record.favorite(),
                                 record.latitude(), record.longitude()}) {
            EXPECT_EQ(zero, Number(0)) << text;
        }
    }
}

TEST(LocationResult, DefaultRecordIsBerlin) {
    const auto berlin = LocationResult::defaultSearchResult();
    EXPECT_TRUE(berlin->checkValidity());
    // The stored value is a float widened to double. It differs slightly from the double 52.53, so
    // an exact comparison needs the same widening.
    EXPECT_EQ(berlin->latitude()->doubleValue(), double{52.53f});
    EXPECT_EQ(berlin->longitude()->doubleValue(), double{13.38f});
    EXPECT_FALSE(berlin->isFavorite());
    const pf::Dictionary dict = berlin->asDict();
    EXPECT_EQ(dict.at("uid"), pf::Value(18228265));
    EXPECT_EQ(dict.at("country"), pf::Value(49));
    EXPECT_EQ(dict.at("provinceID"), pf::Value(0));
    EXPECT_EQ(dict.at("timezone"), pf::Value("Europe/Berlin"));
    EXPECT_EQ(dict.at("locationType"), pf::Value(0));
    // The default record leaves these fields unset, so their keys are missing from the form rather
    // than zero.
    for (const char* key : {"city", "favorite", "inhabitants", "deviceId"}) {
        EXPECT_FALSE(pf::find(dict, key)) << key;
    }
    // Pointers are compared while the first record is still held, so two different addresses prove
    // that a new record is made per call and that changing one does not touch the other.
    EXPECT_NE(LocationResult::defaultSearchResult(), berlin);

    const auto bad = LocationResult::defaultBadSearchResult();
    // This variant has country 99 in place of 49 and no province identifier, but the same name.
    EXPECT_EQ(bad->country(), Number(99));
    EXPECT_FALSE(bad->provinceID());
    EXPECT_EQ(bad->name(), "Berlin");
}

TEST(LocationResult, FavouriteMarkAndFlag) {
    LocationResult record;
    record.setFavorite(1);
    EXPECT_TRUE(record.isFavorite());
    record.setFavorite(0);
    EXPECT_FALSE(record.isFavorite());
    record.setIsFavorite(true);
    // The number and the flag are separate: setting the number also sets the flag, while setting
    // the flag leaves the number at 0.
    EXPECT_EQ(record.favorite(), Number(0));
    record.setFavorite(std::nullopt);
    // Taking the number away clears the flag too, although it had just been set directly.
    EXPECT_FALSE(record.isFavorite());
}

TEST(LocationResult, EqualityAndHashGoByIdentifier) {
    const LocationResult a = place(42, "Here", 47, 8);
    const LocationResult b = place(42, "There", 50, 9);
    EXPECT_TRUE(a.isEqual(b));
    EXPECT_EQ(a.hash(), b.hash());
    LocationResult real = b;
    // 42 and 42.0 are different kinds of number but equal values. Their hashes must agree as well,
    // or a hashed container would miss an equal record.
    real.setUid(42.0);
    EXPECT_TRUE(a.isEqual(real));
    EXPECT_EQ(a.hash(), real.hash());
    EXPECT_FALSE(a.isEqual(place(43, "Here", 47, 8)));

    StoredPlace stored;
    stored.setUid(42);
    // Equality reaches across classes: another kind of location with the same identifier is equal,
    // in spite of its missing name and coordinates.
    EXPECT_TRUE(a.isEqual(stored));
    EXPECT_FALSE(a.isEqual(StoredPlace()));
    EXPECT_FALSE(a.isEqual(vbase::GeoCoordinate()));

    const LocationResult anonymous;
    // Without an identifier a record does not even equal itself, so a search by isEqual will not
    // find it.
    EXPECT_FALSE(anonymous.isEqual(anonymous));
}

TEST(LocationResult, DistanceOnTheSphere) {
    const auto berlin = LocationResult::defaultSearchResult();
    // The coordinate type takes latitude first and the result is in kilometres. Given another
    // record instead of a coordinate, the distance must be exactly the same.
    const double toHamburg = berlin->distance(vbase::LocationCoordinate2D{53.55, 10.0});
    EXPECT_NEAR(toHamburg, 252.8, 0.05);
    EXPECT_EQ(berlin->distance(place(1, "Hamburg", 53.55, 10.0)), toHamburg);
    EXPECT_EQ(berlin->distance(*berlin), 0.0);
    // An empty record counts as lying at 0/0. Latitude 0, longitude 180 is the point opposite,
    // half the circumference away, pi * 6371.
    EXPECT_NEAR(LocationResult().distance(vbase::LocationCoordinate2D{0, 180}), M_PI * 6371.0, 1e-6);
}

TEST(LocationResult, DegreesToRadiansWidenTheFloat) {
    EXPECT_EQ(vbase::degToRad(180.0f), 3.141592653589793);
    // The float is widened before the arithmetic, and pi is multiplied in before the division by
    // 180. The comparison is exact, so working in single precision would fail it.
    EXPECT_EQ(vbase::degToRad(52.53f), double{52.53f} * 3.141592653589793 / 180.0);
}

TEST(LocationResult, MapAnnotationFace) {
    LocationResult record = place(1, "Genf", 46.2, 6.15);
    record.setSub("Lac Léman");
    EXPECT_EQ(record.coordinate().latitude, 46.2);
    EXPECT_EQ(record.coordinate().longitude, 6.15);
    EXPECT_EQ(record.title(), "Genf");
    // The annotation takes its title from the name and its subtitle from sub.
    EXPECT_EQ(record.subtitle(), "Lac Léman");
    EXPECT_EQ(LocationResult().coordinate().latitude, 0.0);
}

TEST(LocationResult, StationPseudoLocationsCarryADeviceId) {
    LocationResult record;
    EXPECT_FALSE(record.isNetatmoStation());
    // The presence of a device identifier decides, not its content: even an empty text marks a
    // station.
    record.setDeviceId("");
    EXPECT_TRUE(record.isNetatmoStation());
}

TEST(LocationResult, TimeZoneIsLookedUpOnceAndKept) {
    LocationResult record;
    EXPECT_FALSE(record.objTimeZone());
    record.setTimezone("Mars/Olympus_Mons");
    // A failed lookup is not kept, so the next name set is looked up afresh.
    EXPECT_FALSE(record.objTimeZone());
    record.setTimezone("Europe/Berlin");
    ASSERT_TRUE(record.objTimeZone());
    record.setTimezone("America/New_York");
    // After a successful lookup a later change of the name has no effect; the zone changes only
    // when it is set directly, as below.
    EXPECT_EQ(record.objTimeZone()->name(), "Europe/Berlin");
    record.setObjTimeZone(pf::TimeZone::utc());
    EXPECT_EQ(record.objTimeZone()->name(), "UTC");
}

// An import reads the place on its queue while the screens read it on the main thread; the first
// reading looks the zone up and keeps it. Under ThreadSanitizer this would report a plain cache.
TEST(LocationResult, ReadersOnSeveralThreadsShareTheZoneLookedUpFirst) {
    // A fresh record per round makes the first lookup happen again while several readers compete
    // for it. A single round could easily miss a bad interleaving.
    for (int round = 0; round < 20; ++round) {
        LocationResult record;
        record.setTimezone("Europe/Berlin");
        const LocationResult& shared = record;
        // Each reader writes to its own element of a vector that is already full size, so the test
        // itself adds no shared writes.
        std::vector<std::string> names(4);
        std::vector<std::thread> readers;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // A missing zone is replaced by UTC, whose name then fails the comparison with
            // Europe/Berlin instead of crashing on an empty optional.
            readers.emplace_back([&shared, &names, i] { names[i] = shared.objTimeZone().value_or(pf::TimeZone::utc()).name(); });
        }
        for (std::thread& reader : readers) reader.join();
        for (const std::string& name : names) EXPECT_EQ(name, "Europe/Berlin") << round;
        // A copy keeps what the original looked up.
        const LocationResult copy = record;
        record.setObjTimeZone(pf::TimeZone::utc());
        // Replacing the zone in the original after copying must not reach the copy.
        EXPECT_EQ(copy.objTimeZone()->name(), "Europe/Berlin");
        EXPECT_EQ(record.objTimeZone()->name(), "UTC");
    }
}

TEST(LocationResult, DescriptionShowsTheDictionaryFormOfAValidRecord) {
    const LocationResult valid = place(5, "Chur", 46.85, 9.53);
    const std::string described = valid.description();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The qualified call bypasses the override and gives the base class's own text.
    EXPECT_EQ(described.rfind(valid.pf::Object::description() + ", {", 0), 0u) << described;
    EXPECT_NE(described.find("name = Chur"), std::string::npos) << described;

    const LocationResult invalid;
    // An invalid record must not go through asDict, which would raise for the missing name, so a
    // fixed note stands in its place.
    EXPECT_EQ(invalid.description(), invalid.pf::Object::description() + ", <invalid LocationResult>");
}

TEST(LocationResult, ClassOperationsMakePlainRecordsAlsoForSearchResults) {
    const auto fromDict = vbase::SearchResult::locationResultWithDict(pf::Dictionary{{"uid", 1}});
    // The class operation is called through SearchResult but makes a plain LocationResult, so the
    // downcast gives null.
    EXPECT_FALSE(std::dynamic_pointer_cast<vbase::SearchResult>(fromDict));
    EXPECT_FALSE(std::dynamic_pointer_cast<vbase::SearchResult>(vbase::SearchResult::defaultSearchResult()));

    const vbase::SearchResult found(pf::Dictionary{{"uid", 9}, {"name", "Thun"}, {"latitude", 46.75},
                                                   {"longitude", 7.63}});
    EXPECT_TRUE(found.checkValidity());
    EXPECT_EQ(found.coordinate().latitude, 46.75);
}

TEST(LocationResult, TravelsInUserInfo) {
    // The value holds the record by shared pointer, and asking for either base type must find the
    // SearchResult inside.
    const pf::Value info(std::make_shared<vbase::SearchResult>());
    EXPECT_TRUE(info.objectAs<vbase::Location>());
    EXPECT_TRUE(info.objectAs<LocationResult>());
}

}  // namespace
