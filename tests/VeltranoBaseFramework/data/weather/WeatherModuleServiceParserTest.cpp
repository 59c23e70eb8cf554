/*
 * Tests how an XML weather document becomes observation, day, hour and interval records in a store
 * file, and how numbers and times in it are read. Most import tests build a document or load a
 * fixture, parse it into a child context and read the result through fresh contexts, so they see
 * what was saved and not what is pending. The parent saves on its own queue, so a test waits for
 * the completion or drains that queue before it reads. A virtual clock supplies the time for
 * expiry and must be set before the import. Later tests import by address into one context.
 */
#include "VeltranoBaseFramework/data/weather/WeatherModuleServiceParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <stdexcept>
#include <future>
#include <thread>
#include <variant>

#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/records/WSRange.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/XMLParser.h"
#include "platform/store/EntityDescription.h"
#include "tests/VeltranoBaseFramework/data/weather/WeatherStoreTestSupport.h"
#include "tests/VeltranoBaseFramework/data/weather/WeatherTestFixtures.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestDates.h"

namespace {

using testsupport::dateIn;
using testsupport::utc;
using weatherservicetest::feedData;
using weatherservicetest::fixtureFeed;
using weatherservicetest::makeLocation;
using vbase::WeatherModuleServiceParser;
using vbase::WeatherStoreModel;
using Context = pf::ManagedObjectContext;

constexpr std::int64_t kUID = weatherservicetest::kBerlin;
// Shares its name with weatherservicetest::kBerlin but is something else: that one is the integer
// uid taken for kUID above, this one is the time zone in which local times are written.
const pf::TimeZone kBerlin = *pf::TimeZone::named("Europe/Berlin");

pf::Data bytes(const std::string& text) { return pf::Data(text.begin(), text.end()); }

// A document around `elements`, padded with a comment to `size` bytes when one is given.
std::string feed(const std::string& elements, std::optional<std::size_t> size = std::nullopt) {
    // Head and tail take 43 and 14 bytes, so a feed without elements is 57 bytes long. The length
    // matters because answers of up to 2000 bytes treat stored hours differently from longer ones.
    const std::string head = "<weatherfeed lid=\"18228265\" mode=\"premium\">";
    const std::string tail = "</weatherfeed>";
    std::string document = head + elements + tail;
    if (!size) return document;
    const std::size_t comment = 7;  // "<!--" and "-->"
    // Both sizes are unsigned, so without this check the count of filler characters below would
    // wrap round to a huge number for a document that is too long.
    if (document.size() + comment > *size) throw std::logic_error("document too long to pad");
    // The comment goes inside the root element, so padding changes the byte count and not the
    // records. For 2000 bytes around a 70 byte element it writes 2000 - 127 - 7 = 1866 filler
    // characters.
    return head + elements + "<!--" + std::string(*size - document.size() - comment, 'x') + "-->" + tail;
}

// Each value in the form the attribute keeps it: numbers as doubles, so −9999 compares as one.
double numberOf(const pf::ManagedObject& record, const char* key) {
    // NaN is equal to nothing, itself included, so an attribute without a value fails the
    // comparison that reads it and can't be mistaken for the -9999 that stands for a missing
    // reading.
    return record.doubleValue(key).value_or(std::numeric_limits<double>::quiet_NaN());
}

// The service's stack: a private root context on the file and, per import, a private child.
class WeatherModuleServiceParserTest : public ::testing::Test {
protected:
    // The parent shares the coordinator of store_.context() and so works on the same file. Saving
    // the import context moves its changes up to the parent, and they reach the file when the
    // parent saves in turn.
    WeatherModuleServiceParserTest() {
        parentContext_ = Context::create(Context::ConcurrencyType::PrivateQueue);
        parentContext_->setPersistentStoreCoordinator(store_.context().persistentStoreCoordinator());
        importContext_ = Context::create(Context::ConcurrencyType::PrivateQueue);
        importContext_->setParentContext(parentContext_);
    }

    pf::VirtualClock& clock() { return store_.env().clock(); }
    void setNow(pf::Date now) { clock().set(now); }

    // What the completion was told and the thread it was told on, by which a test can tell an
    // immediate failure from a report made on the parent's queue.
    struct Outcome {
        bool success = false;
        pf::Error error;
        std::thread::id thread;
    };

    // Parses into the import context; the parent saves on its queue and tells the outcome there.
    Outcome importTold(const std::string& document) {
        // The promise is shared with the completion, which may still run on the parent's queue
        // after this function has given up waiting and returned. A second call of the completion
        // would make set_value throw.
        auto told = std::make_shared<std::promise<Outcome>>();
        WeatherModuleServiceParser parser;
        parser.getWeatherForSearchResult(makeLocation(kUID), bytes(document), importContext_,
                                         [told](bool ok, const pf::Error& error) {
                                             told->set_value(Outcome{ok, error, std::this_thread::get_id()});
                                         });
        // A failure is told before the call above returns. Taking the future afterwards still
        // works, since the promise keeps its value until then.
        std::future<Outcome> outcome = told->get_future();
        // A completion that isn't called fails the test after ten seconds instead of hanging it.
        // The empty outcome then returned counts as a failed import.
        if (outcome.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the import told nothing";
            return {};
        }
        return outcome.get();
    }

    // Returns after the completion has run, so on success the parent has saved and the file can be
    // read at once. The error stays in lastError_ for messages and later checks.
    bool import(const std::string& document) {
        const Outcome outcome = importTold(document);
        lastError_ = outcome.error;
        return outcome.success;
    }

    // Lets the work queued on the parent so far run.
    void drainParent() {
        // An empty block is enough: a private queue runs its blocks one after another, so once
        // this one has run, those queued before it have finished.
        parentContext_->performAndWait([] {});
    }

    // What a fresh context reads from the file, in the order of `date`.
    template <class Record>
    std::vector<std::shared_ptr<Record>> saved(const char* entity) {
        pf::FetchRequest request(entity);
        // Ascending order puts a record without a date first, which the test of undated days
        // relies on.
        request.setSortDescriptors({{vbase::WeatherKeys::date, true}});
        // A new context holds nothing in memory and reads from the file, so changes pending in the
        // import or parent context stay invisible. It is kept in readers_ because the returned
        // records belong to it and are used after this function ends.
        readers_.push_back(store_.freshContext());
        const pf::ManagedObjectList found = readers_.back()->fetch(request).value();
        std::vector<std::shared_ptr<Record>> records;
        // A record of another class turns into a null pointer here, so the entity name and Record
        // have to match.
        for (const auto& object : found) records.push_back(std::dynamic_pointer_cast<Record>(object));
        return records;
    }

    // Fails the test unless exactly one observation is saved. With several it still hands back the
    // first by date, with none a null pointer.
    std::shared_ptr<vbase::WSObs> onlyObservation() {
        auto all = saved<vbase::WSObs>(WeatherStoreModel::kObsEntity);
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? nullptr : all.front();
    }

    std::size_t savedRecordCount() {
        // The fixture small.xml gives 1 observation, 2 days, 3 hours and 2 intervals, hence the 8
        // that later tests expect.
        return saved<vbase::WSObs>(WeatherStoreModel::kObsEntity).size() +
               saved<vbase::WSDay>(WeatherStoreModel::kDayEntity).size() +
               saved<vbase::WSHour>(WeatherStoreModel::kHourEntity).size() +
               saved<vbase::WSRange>(WeatherStoreModel::kRangeEntity).size();
    }

    // Members are destroyed in reverse order, so with the store declared first the fixture lets go
    // of its contexts before the store beneath them.
    weatherstoretest::WeatherStore store_;
    std::shared_ptr<Context> parentContext_;
    std::shared_ptr<Context> importContext_;
    // The contexts that hold the records a test reads back.
    std::vector<std::shared_ptr<Context>> readers_;
    pf::Error lastError_;
    // The fixture is constructed on the thread that runs the test body, so a completion with
    // another id was called from a queue.
    const std::thread::id mainThread_ = std::this_thread::get_id();
};

// ---- The number rule ----------------------------------------------------------------------

struct NumberCase {
    // A Value and not a string, because the rule also takes input that isn't text: no value and
    // the number 12 both read as -9999.
    pf::Value value;
    double expected;
};

class WeatherNumberRule : public ::testing::TestWithParam<NumberCase> {};

TEST_P(WeatherNumberRule, ReadsTheLeadingDecimalAtSinglePrecision) {
    const double number = WeatherModuleServiceParser::weatherNumberFromString(GetParam().value);
    // EXPECT_DOUBLE_EQ accepts close neighbours and would take the largest finite double for
    // infinity, so infinity is compared exactly.
    if (std::isinf(GetParam().expected)) {
        EXPECT_EQ(number, GetParam().expected);
        return;
    }
    EXPECT_DOUBLE_EQ(number, GetParam().expected);
}

// No text, "-" and an empty text give the missing value -9999, while text that doesn't begin with
// a number gives 0, even a single blank. Otherwise the decimal at the start counts, after blanks,
// and the rest is ignored: "  -3.5e2 hPa" is -350, "1e" is 1 because an exponent without digits is
// dropped, and "0x10" stops after its first 0. The large values go to the nearer multiple of 128:
// 50 above 1700000000 rounds down, 100 above rounds up to 128.
INSTANTIATE_TEST_SUITE_P(
    Texts, WeatherNumberRule,
    ::testing::Values(NumberCase{pf::Value(), -9999}, NumberCase{pf::Value(12), -9999},
                      NumberCase{pf::Value("-"), -9999}, NumberCase{pf::Value(""), -9999},
                      NumberCase{pf::Value("12.5"), 12.5}, NumberCase{pf::Value("  -3.5e2 hPa"), -350},
                      NumberCase{pf::Value("+7"), 7}, NumberCase{pf::Value(".5"), 0.5}, NumberCase{pf::Value("5."), 5},
                      NumberCase{pf::Value("1e"), 1}, NumberCase{pf::Value("3,5"), 3}, NumberCase{pf::Value("abc"), 0},
                      NumberCase{pf::Value("--1"), 0}, NumberCase{pf::Value("0x10"), 0}, NumberCase{pf::Value("inf"), 0},
                      NumberCase{pf::Value(" "), 0},
                      // Single precision: 128 s apart at this size.
                      NumberCase{pf::Value("1700000050"), 1700000000}, NumberCase{pf::Value("1700000100"), 1700000128},
                      NumberCase{pf::Value("0.1"), static_cast<double>(0.1f)},
                      NumberCase{pf::Value("1e999"), std::numeric_limits<double>::infinity()}));

// ---- The timestamp rule -------------------------------------------------------------------

struct Refused {};
using TimestampOutcome = std::variant<std::nullopt_t, pf::Date, Refused>;

// A text has three possible outcomes: a date, no date, or Refused, which stands for a raised
// pf::Exception. The difference matters to an import: an hour whose text gives no date is skipped,
// while a refused one ends the import.
struct TimestampCase {
    std::optional<std::string> text;
    TimestampOutcome expected;
};

class WeatherTimestampRule : public ::testing::TestWithParam<TimestampCase> {
protected:
    testsupport::TestEnvironment env_;
};

TEST_P(WeatherTimestampRule, ReadsOrRefusesTheText) {
    WeatherModuleServiceParser parser;
    const TimestampOutcome& expected = GetParam().expected;
    if (std::holds_alternative<Refused>(expected)) {
        EXPECT_THROW(parser.safeParseFullTimestamp(GetParam().text), pf::Exception);
        return;
    }
    const std::optional<pf::Date> read = parser.safeParseFullTimestamp(GetParam().text);
    if (std::holds_alternative<std::nullopt_t>(expected)) {
        // The streamed part is evaluated only when the check fails, and then read holds a date to
        // dereference.
        EXPECT_FALSE(read) << read->timeIntervalSince1970();
        return;
    }
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, std::get<pf::Date>(expected));
}

// The offset is taken off to get UTC: 14:30 at +0200 is 12:30, and 10:00 at -0530 is 15:30. In
// "2016-05T10:00" the day is 0, the one before 1 May, so 30 April; in "2016T10:00" month 0 is
// December 2015 and its day 0 is 30 November. Unlike in the number rule, "-" and an empty text
// don't count as missing here but are refused, while an absent text gives no date.
INSTANTIATE_TEST_SUITE_P(
    Texts, WeatherTimestampRule,
    ::testing::Values(
        TimestampCase{std::nullopt, std::nullopt},
        // The ISO reader: seconds kept.
        TimestampCase{"2016-05-01T14:30:45+02:00", utc(2016, 5, 1, 12, 30, 45)},
        TimestampCase{"2016-05-01T14:30:45Z", utc(2016, 5, 1, 14, 30, 45)},
        TimestampCase{"2016-05-01T09:00:00-05:00", utc(2016, 5, 1, 14, 0, 0)},
        // By hand: to the minute, the offset in hours and minutes.
        TimestampCase{"2016-05-01T14:30:45+0200", utc(2016, 5, 1, 12, 30)},
        TimestampCase{"2016-05-01T10:00:00-0530", utc(2016, 5, 1, 15, 30)},
        TimestampCase{"2016-05-01T14:30+02", utc(2016, 5, 1, 12, 30)},
        // Month and day 0 count back.
        TimestampCase{"2016-05T10:00+0000", utc(2016, 4, 30, 10)},
        TimestampCase{"2016T10:00+0000", utc(2015, 11, 30, 10)},
        TimestampCase{"2016-05-01 14:30:45+0200", std::nullopt},
        TimestampCase{"tomorrow", std::nullopt},
        // A colon third from the end that the ISO reader refused: read without it, or nothing.
        TimestampCase{"2016-05-01T14:30:45.5+02:00", std::nullopt},
        TimestampCase{"2016-5-1T14:30:45+02:00", std::nullopt},
        TimestampCase{"", Refused{}}, TimestampCase{"ab", Refused{}}, TimestampCase{"-", Refused{}},
        TimestampCase{"2016-05-01T14:30:45.5Z", Refused{}}, TimestampCase{"2016-05-01T14:30+2", Refused{}},
        TimestampCase{"2016-05-01T1430+0200", Refused{}}));

// ---- Expiry -------------------------------------------------------------------------------

struct ExpiryCase {
    // Seconds since 1970, as is the expected value below. The expires text goes into the document
    // unchanged, and without a value the attribute is left out.
    double now;
    std::optional<std::string> expires;
    double expected;
};

class WeatherFeedExpiry : public WeatherModuleServiceParserTest, public ::testing::WithParamInterface<ExpiryCase> {};

// Instants that single precision holds exactly, so only the 30 s rule is under test.
constexpr double kExactInstant = 1767225600;

// An announced time counts if it lies at least 30 seconds ahead; otherwise now takes its place,
// and 60 seconds are added in both cases. With 30 seconds to go until 1767225600 the result is
// 1767225660; with 29 to go it is 1767225571 + 60 = 1767225631. A time in the past, "-" and a
// missing attribute fall back to now as well.
TEST_P(WeatherFeedExpiry, ObservationAndDaysExpireAMinuteAfterAUsableExpiry) {
    setNow(pf::Date(GetParam().now));
    const std::string expires = GetParam().expires ? " expires=\"" + *GetParam().expires + "\"" : "";
    // The expiry stands on the enclosing observation and forecast elements and not on the records,
    // so the parser has to carry it over to the elements inside.
    ASSERT_TRUE(import(feed("<observation" + expires + "><obs dtg=\"2026-01-01T00:30:00+01:00\" tt=\"1\"/></observation>" +
                            "<forecast" + expires + "><day dtg=\"2026-01-01T00:00:00Z\" tx=\"2\"/></forecast>")));
    EXPECT_EQ(onlyObservation()->expires(), pf::Date(GetParam().expected));
    EXPECT_EQ(saved<vbase::WSDay>(WeatherStoreModel::kDayEntity).at(0)->expires(), pf::Date(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Announced, WeatherFeedExpiry,
    ::testing::Values(ExpiryCase{kExactInstant - 30, "1767225600", kExactInstant + 60},
                      ExpiryCase{kExactInstant - 29, "1767225600", kExactInstant - 29 + 60},
                      ExpiryCase{kExactInstant, "1767225600", kExactInstant + 60},
                      ExpiryCase{kExactInstant, "1767000000", kExactInstant + 60},
                      ExpiryCase{kExactInstant, std::nullopt, kExactInstant + 60},
                      ExpiryCase{kExactInstant, "-", kExactInstant + 60},
                      ExpiryCase{1699990000, "1700000050", 1700000000 + 60},
                      ExpiryCase{1699990000, "1700000100", 1700000128 + 60}));

// The two times lie 4096 and 8192 seconds after now and are multiples of 128, so single precision
// leaves them unchanged. A parser that kept one expiry for the whole document would give both days
// the same value.
TEST_F(WeatherModuleServiceParserTest, EachRecordTakesTheExpiryOfTheLastElementBeforeIt) {
    setNow(pf::Date(kExactInstant));
    ASSERT_TRUE(import(feed("<forecast expires=\"1767229696\"><day dtg=\"2026-01-01T00:00:00Z\"/></forecast>"
                            "<forecast expires=\"1767233792\"><day dtg=\"2026-01-02T00:00:00Z\"/></forecast>")));
    const auto days = saved<vbase::WSDay>(WeatherStoreModel::kDayEntity);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0]->expires(), pf::Date(1767229696 + 60));
    EXPECT_EQ(days[1]->expires(), pf::Date(1767233792 + 60));
}

// ---- The records --------------------------------------------------------------------------

TEST_F(WeatherModuleServiceParserTest, SmallFeedBecomesRecordsOfTheLocation) {
    ASSERT_TRUE(import(fixtureFeed("small.xml"))) << lastError_.description();

    const auto obs = onlyObservation();
    ASSERT_TRUE(obs);
    EXPECT_EQ(obs->uid()->integerValue(), kUID);
    EXPECT_EQ(obs->date(), utc(2025, 12, 31, 23, 30));
    EXPECT_EQ(obs->insertDtg(), clock().now());
    // The values are read at single precision, so they are compared with float literals: the
    // double -5.6 is a different number from -5.6f.
    EXPECT_FLOAT_EQ(obs->tt()->floatValue(), -5.6f);
    EXPECT_FLOAT_EQ(obs->ppp()->floatValue(), 1026.8f);
    EXPECT_EQ(obs->rrrh()->integerValue(), 1);
    EXPECT_EQ(obs->symbol()->integerValue(), 2100000);
    // The f suffix rounds 1767226200 to 1767226240, the nearest multiple of 128, just as the
    // parser's single precision does. The sum in double precision is then 1767226300.
    EXPECT_EQ(obs->expires(), pf::Date(1767226200.0f + 60.0));

    const auto days = saved<vbase::WSDay>(WeatherStoreModel::kDayEntity);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[1]->date(), utc(2026, 1, 2));
    EXPECT_FLOAT_EQ(days[1]->tx()->floatValue(), -0.6f);
    EXPECT_EQ(days[1]->symbol_n()->integerValue(), 2300000);
    EXPECT_FLOAT_EQ(days[1]->sun()->floatValue(), 3.1f);
    EXPECT_EQ(days[1]->prrr()->integerValue(), 20);

    const auto hours = saved<vbase::WSHour>(WeatherStoreModel::kHourEntity);
    ASSERT_EQ(hours.size(), 3u);
    EXPECT_EQ(hours[0]->date(), utc(2026, 1, 1, 1));
    EXPECT_EQ(hours[0]->interval()->integerValue(), 3600);
    EXPECT_FLOAT_EQ(hours[0]->ppp()->floatValue(), 1026.4f);

    const auto ranges = saved<vbase::WSRange>(WeatherStoreModel::kRangeEntity);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[1]->interval()->integerValue(), 21600);
    EXPECT_EQ(ranges[1]->sun()->integerValue(), 219);
    EXPECT_EQ(ranges[1]->uid()->integerValue(), kUID);
}

TEST_F(WeatherModuleServiceParserTest, OffsetsWithAndWithoutColonAndZuluReadAsTheSameHours) {
    ASSERT_TRUE(import(fixtureFeed("timestamp-offsets.xml"))) << lastError_.description();
    std::vector<pf::Date> dates;
    for (const auto& hour : saved<vbase::WSHour>(WeatherStoreModel::kHourEntity)) dates.push_back(*hour->date());
    // The first two differ by 45 seconds, as texts of one minute do when one goes through the ISO
    // reader and the other is read by hand, without seconds.
    EXPECT_EQ(dates, (std::vector<pf::Date>{utc(2026, 1, 1, 12, 30), utc(2026, 1, 1, 12, 30, 45), utc(2026, 1, 1, 13),
                                            utc(2026, 1, 1, 14), utc(2026, 1, 1, 15)}));
    const auto days = saved<vbase::WSDay>(WeatherStoreModel::kDayEntity);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[1]->date(), utc(2026, 1, 2));
}

TEST_F(WeatherModuleServiceParserTest, ObservationCloudCoverIsCutAtEightOthersAreKept) {
    // The records stand directly under the root, so the parser needs no observation or forecast
    // element around them. The sun="0" keeps it from computing sunshine for the hour. Of the
    // values for n, 9.7 in the observation becomes 8, while 9 and 10 elsewhere are stored
    // unchanged.
    ASSERT_TRUE(import(feed("<obs dtg=\"2026-01-01T00:30:00+01:00\" n=\"9.7\"/>"
                            "<day dtg=\"2026-01-01T00:00:00Z\" n=\"9\" n_n=\"10\"/>"
                            "<hour dtg=\"2026-01-01T02:00:00+01:00\" n=\"9\" interval=\"3600\" sun=\"0\"/>"
                            "<interval dtg=\"2026-01-01T06:00:00+01:00\" n=\"9\"/>")));
    EXPECT_EQ(numberOf(*onlyObservation(), "n"), 8);
    EXPECT_EQ(numberOf(*saved<vbase::WSDay>(WeatherStoreModel::kDayEntity).at(0), "n"), 9);
    EXPECT_EQ(numberOf(*saved<vbase::WSDay>(WeatherStoreModel::kDayEntity).at(0), "n_n"), 10);
    EXPECT_EQ(numberOf(*saved<vbase::WSHour>(WeatherStoreModel::kHourEntity).at(0), "n"), 9);
    EXPECT_EQ(numberOf(*saved<vbase::WSRange>(WeatherStoreModel::kRangeEntity).at(0), "n"), 9);
}

TEST_F(WeatherModuleServiceParserTest, ObservationCloudCoverDropsItsFractionAndKeepsTheMissingValue) {
    ASSERT_TRUE(import(feed("<obs dtg=\"2026-01-01T00:30:00+01:00\" n=\"6.9\"/>")));
    EXPECT_EQ(numberOf(*onlyObservation(), "n"), 6);
    // This import overwrites the location's one observation, so onlyObservation still finds a
    // single record. The -9999 gets through because the cut at eight is an upper limit.
    ASSERT_TRUE(import(feed("<obs dtg=\"2026-01-01T00:40:00+01:00\" n=\"-\" tt=\"\"/>")));
    EXPECT_EQ(numberOf(*onlyObservation(), "n"), -9999);
    EXPECT_EQ(numberOf(*onlyObservation(), "tt"), -9999);
}

struct HourCase {
    std::string attributes;
    double interval;
    double ffg;
};

class WeatherFeedHour : public WeatherModuleServiceParserTest, public ::testing::WithParamInterface<HourCase> {};

// An absent interval and -3600 are both stored as 1, yet -0.5 is kept, so the fallback is not a
// plain test for negative numbers. The gust ffg takes the value of ffmax when it is absent or
// empty; if both are given, as with 7 and 25, ffg wins, and without either it is -9999.
TEST_P(WeatherFeedHour, IntervalAndGustFollowTheirFallbacks) {
    ASSERT_TRUE(import(feed("<hour dtg=\"2026-01-01T02:00:00+01:00\" sun=\"0\" " + GetParam().attributes + "/>")));
    const auto hour = saved<vbase::WSHour>(WeatherStoreModel::kHourEntity).at(0);
    EXPECT_EQ(numberOf(*hour, "interval"), GetParam().interval);
    EXPECT_EQ(numberOf(*hour, "ffg"), GetParam().ffg);
}

INSTANTIATE_TEST_SUITE_P(Attributes, WeatherFeedHour,
                         ::testing::Values(HourCase{"", 1, -9999}, HourCase{"interval=\"-3600\"", 1, -9999},
                                           HourCase{"interval=\"-0.5\"", -0.5, -9999},
                                           HourCase{"interval=\"10800\" ffmax=\"25\"", 10800, 25},
                                           HourCase{"ffg=\"\" ffmax=\"25\"", 1, -9999},
                                           HourCase{"ffg=\"7\" ffmax=\"25\"", 1, 7}));

TEST_F(WeatherModuleServiceParserTest, IntervalWithoutIntervalKeepsTheMissingValue) {
    // An hour would get 1 for its absent interval; an interval record has no such fallback.
    ASSERT_TRUE(import(feed("<interval dtg=\"2026-01-01T06:00:00+01:00\" tt=\"3\"/>")));
    EXPECT_EQ(numberOf(*saved<vbase::WSRange>(WeatherStoreModel::kRangeEntity).at(0), "interval"), -9999);
}

struct SunCase {
    std::string sun;  // the attribute, or empty for none
    pf::Date dtg;
    std::string n;
    double expectedMinutes;
};

class WeatherFeedSunshine : public WeatherModuleServiceParserTest, public ::testing::WithParamInterface<SunCase> {};

TEST_P(WeatherFeedSunshine, MissingSunshineIsComputedFromTheStepAndCloudCover) {
    // June puts Berlin on summer time, so the local times of the cases are two hours ahead of UTC.
    setNow(dateIn(kBerlin, 2026, 6, 21, 6));
    pf::DateFormatter formatter;
    // The POSIX locale keeps the pattern independent of user settings. The xxx writes the offset
    // with a colon, as in 2026-06-21T13:00:00+02:00, which is the form the ISO reader takes.
    formatter.setLocale(pf::Locale("en_US_POSIX"));
    formatter.setTimeZone(kBerlin);
    formatter.setDateFormat("yyyy-MM-dd'T'HH:mm:ssxxx");
    // An empty sun leaves the attribute out, while "-" writes one that counts as missing. Both
    // have to lead to the computed value.
    const std::string sun = GetParam().sun.empty() ? "" : " sun=\"" + GetParam().sun + "\"";
    ASSERT_TRUE(import(feed("<hour dtg=\"" + formatter.stringFromDate(GetParam().dtg) + "\" interval=\"3600\" n=\"" +
                            GetParam().n + "\"" + sun + "/>")));
    const auto stored = saved<vbase::WSHour>(WeatherStoreModel::kHourEntity).at(0);
    EXPECT_NEAR(numberOf(*stored, "sun"), GetParam().expectedMinutes, 0.01);
}

// A daylight step of 3600 seconds gives 60 minutes under a clear sky, and cloud cover takes off
// eighths: n 4 leaves 60 * (1 - 4/8) = 30 and n 8 leaves 0. At 02:00 it is dark, so the result is
// 0 in spite of the clear sky. A value that is present is stored as given, so "0" stays 0 where
// the computation would have made it 60.
INSTANTIATE_TEST_SUITE_P(Steps, WeatherFeedSunshine,
                         ::testing::Values(SunCase{"-", dateIn(kBerlin, 2026, 6, 21, 13), "0", 60},
                                           SunCase{"", dateIn(kBerlin, 2026, 6, 21, 13), "0", 60},
                                           SunCase{"", dateIn(kBerlin, 2026, 6, 21, 13), "4", 30},
                                           SunCase{"", dateIn(kBerlin, 2026, 6, 21, 13), "8", 0},
                                           SunCase{"", dateIn(kBerlin, 2026, 6, 21, 2), "0", 0},
                                           SunCase{"0", dateIn(kBerlin, 2026, 6, 21, 13), "0", 0},
                                           SunCase{"17", dateIn(kBerlin, 2026, 6, 21, 13), "0", 17}));

// ---- Day and night symbols ----------------------------------------------------------------

struct SymbolCase {
    std::string element;
    double expected;
};

// An hour without an interval is judged with -9999 and not with the 1 that is stored for it.
// Taking off half of -9999 moves 04:45 forward by 4999.5 seconds to 06:08, after sunrise, so the
// day symbol is expected.
class WeatherFeedSymbol : public WeatherModuleServiceParserTest, public ::testing::WithParamInterface<SymbolCase> {};

// In these cases a leading 1 marks the day form and a leading 2 the night form: 1103100 at 23:30
// becomes 2103100, and at noon the change goes the other way. Values such as 9000000 and -9999 are
// left alone. Hours and intervals are judged at the middle of the step that ends at their time:
// 21600 seconds ending at 07:00 have their middle at 04:00, before sunrise, and those ending at
// 12:00 at 09:00.
TEST_P(WeatherFeedSymbol, FollowsDaylightAtTheTimeOfTheRecord) {
    setNow(utc(2026, 6, 21, 10));
    ASSERT_TRUE(import(feed(GetParam().element))) << lastError_.description();
    // A case may hold an observation, an hour or an interval, so the symbols of the three kinds
    // are gathered and exactly one is expected.
    std::vector<double> symbols;
    for (const auto& obs : saved<vbase::WSObs>(WeatherStoreModel::kObsEntity)) symbols.push_back(numberOf(*obs, "symbol"));
    for (const auto& hour : saved<vbase::WSHour>(WeatherStoreModel::kHourEntity))
        symbols.push_back(numberOf(*hour, "symbol"));
    for (const auto& range : saved<vbase::WSRange>(WeatherStoreModel::kRangeEntity))
        symbols.push_back(numberOf(*range, "symbol"));
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0], GetParam().expected);
}

// Berlin on midsummer day: sunrise 04:43, sunset 21:33 local time.
INSTANTIATE_TEST_SUITE_P(
    Records, WeatherFeedSymbol,
    ::testing::Values(SymbolCase{"<obs dtg=\"2026-06-21T23:30:00+02:00\" symbol=\"1103100\"/>", 2103100},
                      SymbolCase{"<obs dtg=\"2026-06-21T12:00:00+02:00\" symbol=\"2103100\"/>", 1103100},
                      SymbolCase{"<obs dtg=\"2026-06-21T12:00:00+02:00\" symbol=\"1103100\"/>", 1103100},
                      SymbolCase{"<obs dtg=\"2026-06-21T23:30:00+02:00\" symbol=\"9000000\"/>", 9000000},
                      SymbolCase{"<obs dtg=\"2026-06-21T23:30:00+02:00\" symbol=\"-\"/>", -9999},
                      SymbolCase{"<obs dtg=\"2026-06-21T23:30:00+02:00\" symbol=\"1103100.7\"/>", 2103100},
                      // The middle of the step decides: 04:15 is before sunrise, 05:15 after.
                      SymbolCase{"<hour dtg=\"2026-06-21T04:45:00+02:00\" interval=\"3600\" sun=\"0\" symbol=\"1000000\"/>",
                                 2000000},
                      SymbolCase{"<hour dtg=\"2026-06-21T05:45:00+02:00\" interval=\"3600\" sun=\"0\" symbol=\"2000000\"/>",
                                 1000000},
                      // Without an interval the middle lies 4999.5 s after the hour: 06:08.
                      SymbolCase{"<hour dtg=\"2026-06-21T04:45:00+02:00\" sun=\"0\" symbol=\"2000000\"/>", 1000000},
                      SymbolCase{"<interval dtg=\"2026-06-21T07:00:00+02:00\" interval=\"21600\" symbol=\"1000000\"/>",
                                 2000000},
                      SymbolCase{"<interval dtg=\"2026-06-21T12:00:00+02:00\" interval=\"21600\" symbol=\"2000000\"/>",
                                 1000000}));

TEST_F(WeatherModuleServiceParserTest, DaySymbolsAreStoredAsTheyCome) {
    // The two symbols are swapped, the day's with a leading 2 and the night's with a leading 1.
    // Both come back unchanged, so the daylight rule doesn't touch days.
    ASSERT_TRUE(import(feed("<day dtg=\"2026-01-01T00:00:00Z\" symbol=\"2100000\" symbol_n=\"1100000\"/>")));
    const auto day = saved<vbase::WSDay>(WeatherStoreModel::kDayEntity).at(0);
    EXPECT_EQ(numberOf(*day, "symbol"), 2100000);
    EXPECT_EQ(numberOf(*day, "symbol_n"), 1100000);
}

// ---- Observation times and reuse ----------------------------------------------------------

TEST_F(WeatherModuleServiceParserTest, LocationKeepsOneObservationThatEachImportOverwrites) {
    ASSERT_TRUE(import(feed("<obs dtg=\"2026-01-01T00:30:00+01:00\" tt=\"1\" ww=\"2\"/>")));
    // Moving the clock gives the second import another insertDtg, so the check below shows that it
    // was written again.
    clock().advance(600);
    ASSERT_TRUE(import(feed("<obs dtg=\"2026-01-01T00:40:00+01:00\" tt=\"2\"/>")));
    const auto obs = onlyObservation();
    EXPECT_EQ(obs->date(), utc(2025, 12, 31, 23, 40));
    EXPECT_EQ(obs->insertDtg(), clock().now());
    EXPECT_EQ(numberOf(*obs, "tt"), 2);
    // The first import stored 2 and the second has no ww. An import resets what its element lacks
    // instead of leaving the old reading in place.
    EXPECT_EQ(numberOf(*obs, "ww"), -9999);
}

// An absent time and a refused one have different fallbacks: without dtg the observation is dated
// 3600 seconds before now, and with "x" it gets now itself. The exception for a refused text stays
// inside the parser here, whereas for an hour it reaches the caller.
TEST_F(WeatherModuleServiceParserTest, ObservationWithoutTimeIsDatedAnHourAgoAndARefusedTimeNow) {
    ASSERT_TRUE(import(feed("<obs tt=\"1\"/>")));
    EXPECT_EQ(onlyObservation()->date(), clock().now().dateByAddingTimeInterval(-3600));
    ASSERT_TRUE(import(feed("<obs dtg=\"x\" tt=\"2\"/>")));
    EXPECT_EQ(onlyObservation()->date(), clock().now());
}

TEST_F(WeatherModuleServiceParserTest, ObservationWhoseTimeReadsAsNoInstantLeavesTheStoredOneAlone) {
    ASSERT_TRUE(import(feed("<obs dtg=\"2026-01-01T00:30:00+01:00\" tt=\"1\"/>")));
    // With a blank in place of the T this text is neither absent nor refused but gives no date.
    // The import still succeeds and passes over the observation, so the earlier time and tt stay.
    ASSERT_TRUE(import(feed("<obs dtg=\"2026-01-01 00:40:00\" tt=\"2\"/>")));
    const auto obs = onlyObservation();
    EXPECT_EQ(obs->date(), utc(2025, 12, 31, 23, 30));
    EXPECT_EQ(numberOf(*obs, "tt"), 1);
}

TEST_F(WeatherModuleServiceParserTest, RewrittenObservationFormatsItsTextsAgain) {
    ASSERT_TRUE(import(feed("<obs dtg=\"2026-01-01T00:30:00+01:00\" tt=\"1\"/>")));
    std::shared_ptr<vbase::WSObs> imported;
    std::string before;
    // The import context has a private queue, so its records are fetched and read inside a block
    // that runs on that queue.
    importContext_->performAndWait([&] {
        auto request = importContext_->persistentStoreCoordinator()->managedObjectModel()->fetchRequestFromTemplate(
            WeatherStoreModel::kConcreteObsFetchRequest, {{"UID", kUID}});
        imported = std::dynamic_pointer_cast<vbase::WSObs>(importContext_->fetch(*request)->at(0));
        // The text is asked for once before the second import, so a formatted text kept from this
        // call would show up in the comparison afterwards.
        before = imported->formattedTt();
    });
    ASSERT_TRUE(import(feed("<obs dtg=\"2026-01-01T00:40:00+01:00\" tt=\"7\"/>")));
    importContext_->performAndWait([&] {
        // The record held since before the second import shows the new value, so that import
        // rewrote this very object instead of making another.
        EXPECT_EQ(numberOf(*imported, "tt"), 7);
        EXPECT_NE(imported->formattedTt(), before);
    });
}

// ---- Hours and days found again -----------------------------------------------------------

class WeatherFeedPreviousHours : public WeatherModuleServiceParserTest,
                                 public ::testing::WithParamInterface<std::pair<std::size_t, std::size_t>> {};

// Stored hours are looked up for answers of more than 2000 bytes. At 2000 the hour is added a
// second time and two records result; at 2001 the stored one is found and updated, and one
// remains. The first import is a short document of 127 bytes.
TEST_P(WeatherFeedPreviousHours, OnlyLongerAnswersUpdateStoredHoursInPlace) {
    const std::string hour = "<hour dtg=\"2026-01-01T02:00:00+01:00\" interval=\"3600\" sun=\"0\" tt=\"%\"/>";
    // The template is copied because replace changes the string it is called on, and the next
    // answer needs the % again.
    ASSERT_TRUE(import(feed(std::string(hour).replace(hour.find('%'), 1, "1"))));
    const std::string again = feed(std::string(hour).replace(hour.find('%'), 1, "2"), GetParam().first);
    // Makes sure of the padding, since a single byte decides on which side of the limit the
    // document falls.
    ASSERT_EQ(again.size(), GetParam().first);
    ASSERT_TRUE(import(again));
    const auto hours = saved<vbase::WSHour>(WeatherStoreModel::kHourEntity);
    EXPECT_EQ(hours.size(), GetParam().second);
    EXPECT_EQ(numberOf(*hours.back(), "tt"), 2);
}

INSTANTIATE_TEST_SUITE_P(AnswerSizes, WeatherFeedPreviousHours,
                         ::testing::Values(std::pair<std::size_t, std::size_t>{2000, 2},
                                           std::pair<std::size_t, std::size_t>{2001, 1}));

TEST_F(WeatherModuleServiceParserTest, SecondHourOfTheSameTimeInOneAnswerIsANewRecord) {
    const std::string hour = "<hour dtg=\"2026-01-01T02:00:00+01:00\" interval=\"3600\" sun=\"0\"/>";
    ASSERT_TRUE(import(feed(hour)));
    // At 2500 bytes the stored hour is looked up. The first of the two elements updates it and
    // uses it up, so the second is inserted. Reusing it for both would leave 1 record, and for
    // neither 3.
    ASSERT_TRUE(import(feed(hour + hour, 2500)));
    EXPECT_EQ(saved<vbase::WSHour>(WeatherStoreModel::kHourEntity).size(), 2u);
}

TEST_F(WeatherModuleServiceParserTest, HoursOutsideTheWindowAreNotFoundAgain) {
    const std::string old = "<hour dtg=\"2025-12-30T12:00:00Z\" interval=\"3600\" sun=\"0\"/>";
    ASSERT_TRUE(import(feed(old)));
    // The answer is long enough for the lookup, yet the hour is added again: the lookup covers a
    // limited span of time, and this date lies outside it.
    ASSERT_TRUE(import(feed(old, 2500)));
    EXPECT_EQ(saved<vbase::WSHour>(WeatherStoreModel::kHourEntity).size(), 2u);
}

TEST_F(WeatherModuleServiceParserTest, DaysOfTheSameDateAreOneRecordTheLastWins) {
    // One record takes tx 1, 3 and then 4, first within a document whose records are not yet saved
    // and then across two imports. These answers are far below 2000 bytes, so finding a day again
    // doesn't depend on the size as it does for hours. The tn of -1 is lost because the later
    // elements don't repeat it.
    ASSERT_TRUE(import(feed("<day dtg=\"2026-01-01T00:00:00Z\" tx=\"1\" tn=\"-1\"/>"
                            "<day dtg=\"2026-01-01T00:00:00Z\" tx=\"3\"/>")));
    ASSERT_TRUE(import(feed("<day dtg=\"2026-01-01T00:00:00Z\" tx=\"4\"/>")));
    const auto days = saved<vbase::WSDay>(WeatherStoreModel::kDayEntity);
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(numberOf(*days[0], "tx"), 4);
    EXPECT_EQ(numberOf(*days[0], "tn"), -9999);
}

TEST_F(WeatherModuleServiceParserTest, IntervalsOfTheSameDateAreOneRecord) {
    const std::string range = "<interval dtg=\"2026-01-01T06:00:00+01:00\" interval=\"21600\" tt=\"%\"/>";
    // Both answers are short, so intervals, like days, are matched by date without the size
    // condition that applies to hours.
    ASSERT_TRUE(import(feed(std::string(range).replace(range.find('%'), 1, "1"))));
    ASSERT_TRUE(import(feed(std::string(range).replace(range.find('%'), 1, "5"))));
    const auto ranges = saved<vbase::WSRange>(WeatherStoreModel::kRangeEntity);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(numberOf(*ranges[0], "tt"), 5);
}

TEST_F(WeatherModuleServiceParserTest, DayWithARefusedTimeIsLeftUndated) {
    // The day with the refused time is stored with its values and merely has no date, which puts
    // it first in the sorted result. An observation would be dated now instead.
    ASSERT_TRUE(import(feed("<day dtg=\"x\" tx=\"1\"/><day dtg=\"2026-01-01T00:00:00Z\" tx=\"2\"/>")));
    const auto days = saved<vbase::WSDay>(WeatherStoreModel::kDayEntity);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_FALSE(days[0]->date());
    EXPECT_EQ(numberOf(*days[0], "tx"), 1);
}

TEST_F(WeatherModuleServiceParserTest, HourWithoutAReadableTimeIsSkipped) {
    // The first hour has no time and the second has a blank where the T belongs. Neither gives a
    // date, so both are left out, and the import goes on to the third.
    ASSERT_TRUE(import(feed("<hour tt=\"1\" sun=\"0\"/><hour dtg=\"2026-01-01 02:00\" sun=\"0\"/>"
                            "<hour dtg=\"2026-01-01T02:00:00+01:00\" sun=\"0\"/>")));
    const auto hours = saved<vbase::WSHour>(WeatherStoreModel::kHourEntity);
    ASSERT_EQ(hours.size(), 1u);
    EXPECT_TRUE(hours[0]->date());
}

// ---- Failures -----------------------------------------------------------------------------

TEST_F(WeatherModuleServiceParserTest, MalformedDocumentIsReportedAndNothingOfItSaved) {
    // A good import comes first, so that there are stored records which a half-read document could
    // change.
    ASSERT_TRUE(import(fixtureFeed("small.xml")));
    const std::size_t before = savedRecordCount();
    // With the clock moved, an observation rewritten by the broken import would carry the new
    // time, which the last check rules out.
    clock().advance(600);

    EXPECT_FALSE(import(fixtureFeed("truncated.xml")));
    EXPECT_EQ(lastError_.domain(), pf::XMLParser::kErrorDomain);
    EXPECT_EQ(savedRecordCount(), before);
    EXPECT_NE(onlyObservation()->insertDtg(), clock().now());
}

TEST_F(WeatherModuleServiceParserTest, FailureIsToldAtOnceOnTheCallingThread) {
    // The document stops inside an element. There is nothing for the parent to save, so its queue
    // takes no part in the report.
    const Outcome outcome = importTold("<weatherfeed><obs");
    EXPECT_FALSE(outcome.success);
    EXPECT_TRUE(outcome.error);
    EXPECT_EQ(outcome.thread, std::this_thread::get_id());
}

TEST_F(WeatherModuleServiceParserTest, SuccessIsToldLaterOnceTheParentHasSaved) {
    // The completion uses this promise and the fixture by reference from another thread, so the
    // test waits for it below before they can go away.
    std::promise<bool> parentSaved;
    WeatherModuleServiceParser parser;
    parser.getWeatherForSearchResult(makeLocation(kUID), feedData("small.xml"), importContext_,
                                     [&](bool success, const pf::Error&) {
                                         EXPECT_TRUE(success);
                                         EXPECT_NE(std::this_thread::get_id(), mainThread_);
                                         // This runs on the parent's queue, where its context may
                                         // be asked for changes. Having none means that the save
                                         // was over before the completion was called.
                                         parentSaved.set_value(!parentContext_->hasChanges());
                                     });
    std::future<bool> told = parentSaved.get_future();
    ASSERT_EQ(told.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(told.get());
    EXPECT_EQ(savedRecordCount(), 8u);
}

// What the parent's did-save observer raises, and how the completion's error tells it.
struct RaiseCase {
    std::string name;
    std::function<void()> raise;
    std::string description;
};

// GoogleTest finds this function by its name and signature when it prints a parameter; without it
// the output would show the raw bytes of the struct.
void PrintTo(const RaiseCase& raise, std::ostream* out) { *out << raise.name; }

class WeatherFeedRaisingParentSave : public WeatherModuleServiceParserTest,
                                     public ::testing::WithParamInterface<RaiseCase> {};

TEST_P(WeatherFeedRaisingParentSave, IsToldOnceAsTheServiceError) {
    // The observer is tied to parentContext_, so saving the import context doesn't set it off. It
    // raises when the parent's own save is announced.
    const pf::NotificationToken raising = pf::NotificationCenter::defaultCenter().addObserver(
        Context::kDidSaveNotification, parentContext_.get(),
        [raise = GetParam().raise](const pf::Notification&) { raise(); });
    // Calls are counted because the save is already done when the observer raises: success must
    // not be told in addition to the error.
    int calls = 0;
    bool success = true;
    pf::Error error;
    WeatherModuleServiceParser parser;
    parser.getWeatherForSearchResult(makeLocation(kUID), feedData("small.xml"), importContext_,
                                     [&](bool ok, const pf::Error& told) {
                                         ++calls;
                                         success = ok;
                                         error = told;
                                     });
    // The completion writes to the locals above from the parent's queue. Draining that queue
    // ensures that it has run before they are read, and that they outlive it.
    drainParent();

    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(success);
    EXPECT_EQ(error.domain(), "de.orvenna.WeatherService");
    EXPECT_EQ(error.code(), -9999);
    EXPECT_EQ(error.userInfo().at("desc").stringValue(),
              "Exception occurred parsing and importing weather data: " + GetParam().description);
}

// The three kinds supply their text in different ways: a pf::Exception by its reason, a standard
// exception by what(), and a thrown int, which has no text, by a fixed phrase. The last argument
// turns the case name into the test name, which GoogleTest requires to be unique and without
// blanks.
INSTANTIATE_TEST_SUITE_P(
    Raises, WeatherFeedRaisingParentSave,
    ::testing::Values(RaiseCase{"Ours", [] { throw pf::Exception("ObserverException", "the observer refused"); },
                                "the observer refused"},
                      RaiseCase{"Standard", [] { throw std::runtime_error("out of disk"); }, "out of disk"},
                      RaiseCase{"OtherKind", [] { throw 7; }, "unknown exception"}),
    [](const ::testing::TestParamInfo<RaiseCase>& info) { return info.param.name; });

// A fraction of a second before the Z is refused. For an hour that exception passes through the
// parser to the caller, the completion is not called, and even the observation read before it is
// not saved.
TEST_F(WeatherModuleServiceParserTest, RefusedHourTimeEndsTheWholeImport) {
    WeatherModuleServiceParser parser;
    bool told = false;
    EXPECT_THROW(parser.getWeatherForSearchResult(makeLocation(kUID),
                                                  bytes(feed("<obs dtg=\"2026-01-01T00:30:00+01:00\"/>"
                                                             "<hour dtg=\"2026-01-01T02:00:00.5Z\"/>")),
                                                  importContext_, [&](bool, const pf::Error&) { told = true; }),
                 pf::Exception);
    drainParent();
    EXPECT_FALSE(told);
    EXPECT_EQ(savedRecordCount(), 0u);
}

// ---- The synchronous form -----------------------------------------------------------------

TEST_F(WeatherModuleServiceParserTest, SynchronousFormSavesBothLevelsWithAutosave) {
    WeatherModuleServiceParser parser;
    EXPECT_TRUE(parser.getWeatherForSearchResult(makeLocation(kUID), feedData("small.xml"), importContext_, true));
    // The parent's save may still be queued when the call returns, so it has to finish before the
    // file is read.
    drainParent();
    EXPECT_EQ(savedRecordCount(), 8u);
}

TEST_F(WeatherModuleServiceParserTest, SynchronousFormWithoutAutosaveLeavesTheImportUnsaved) {
    WeatherModuleServiceParser parser;
    EXPECT_TRUE(parser.getWeatherForSearchResult(makeLocation(kUID), feedData("small.xml"), importContext_, false));
    // Drained here too, so that a save queued by mistake would have reached the file before the
    // count.
    drainParent();
    EXPECT_EQ(savedRecordCount(), 0u);
    bool pending = false;
    // The context is asked on its own queue. The imported records are still in it, left for the
    // caller to save or drop.
    importContext_->performAndWait([&] { pending = importContext_->hasChanges(); });
    EXPECT_TRUE(pending);
}

// This form has no completion to tell, so it reports a parse failure by raising. The underlying
// error travels in userInfo under "error" as a dictionary, from which its domain is read.
TEST_F(WeatherModuleServiceParserTest, SynchronousFormRaisesParseErrorWithTheError) {
    WeatherModuleServiceParser parser;
    try {
        parser.getWeatherForSearchResult(makeLocation(kUID), feedData("truncated.xml"), importContext_, true);
        FAIL() << "no exception";
    } catch (const pf::Exception& exception) {
        EXPECT_EQ(exception.name(), "ParseError");
        EXPECT_EQ(exception.reason(), "ParseError");
        const pf::Value* error = pf::find(exception.userInfo(), "error");
        // Stops the test when the error is absent or no dictionary, since the next check
        // dereferences both.
        ASSERT_TRUE(error && error->dictionary());
        EXPECT_EQ(*pf::find(*error->dictionary(), "domain")->string(), pf::XMLParser::kErrorDomain);
    }
    drainParent();
    EXPECT_EQ(savedRecordCount(), 0u);
}

// ---- Reading the document by address ------------------------------------------------------

class WeatherFeedByAddress : public WeatherModuleServiceParserTest {
protected:
    // The service imports by address straight into its main-queue context.
    pf::Error importFrom(const std::string& address) {
        WeatherModuleServiceParser parser;
        pf::Error error;
        // True is returned even when the document can't be read or parsed: the outcome is told
        // through error, which tests as false when nothing went wrong. If the parser raises, the
        // exception leaves this helper before an error is returned.
        EXPECT_TRUE(parser.getWeatherForLocation(makeLocation(kUID), *pf::URL::parse(address),
                                                 store_.context().shared_from_this(), &error));
        return error;
    }

    // Every record the file holds, all its values, in a fixed order.
    std::vector<std::string> fileContents() {
        // The records are read with saved, so changes still pending in a context don't appear.
        // Entities come in the order listed and records by date, so two results can be compared
        // line by line.
        std::vector<std::string> lines;
        for (const char* entity : {WeatherStoreModel::kObsEntity, WeatherStoreModel::kDayEntity,
                                   WeatherStoreModel::kHourEntity, WeatherStoreModel::kRangeEntity}) {
            for (const auto& record : saved<pf::ManagedObject>(entity)) {
                std::string line = entity;
                // The attributes are taken from the entity's description, so one added to the
                // model is compared without a change here.
                for (const pf::AttributeDescription& attribute : record->entity().attributes()) {
                    line += " " + attribute.name + "=" + record->value(attribute.name).description();
                }
                lines.push_back(line);
            }
        }
        return lines;
    }

    // Serves the fixture feeds over HTTP and keeps the requests it receives, by which a test can
    // check that an import downloads its document once.
    testsupport::FixtureServer server_{testsupport::TestEnvironment::fixture("feeds")};
};

TEST_F(WeatherFeedByAddress, FileAddressIsReadFromDiskAndSaved) {
    const pf::URL file = pf::URL::fileURL(testsupport::TestEnvironment::fixture("feeds/small.xml"));
    EXPECT_FALSE(importFrom(file.absoluteString()));
    EXPECT_EQ(savedRecordCount(), 8u);
}

// By address the stored hours are loaded whatever the document's size: a second import of the
// same small answer updates its hours in place instead of adding them again.
TEST_F(WeatherFeedByAddress, SmallDocumentTwiceUpdatesItsHoursInPlace) {
    const pf::URL file = pf::URL::fileURL(testsupport::TestEnvironment::fixture("feeds/small.xml"));
    ASSERT_FALSE(importFrom(file.absoluteString()));
    const std::size_t hours = saved<pf::ManagedObject>(WeatherStoreModel::kHourEntity).size();
    ASSERT_GT(hours, 0u);
    ASSERT_FALSE(importFrom(file.absoluteString()));
    EXPECT_EQ(saved<pf::ManagedObject>(WeatherStoreModel::kHourEntity).size(), hours);
    EXPECT_EQ(savedRecordCount(), 8u);
}

TEST_F(WeatherFeedByAddress, HTTPAddressIsDownloadedAndSaved) {
    EXPECT_FALSE(importFrom(server_.url("/small.xml")));
    EXPECT_EQ(savedRecordCount(), 8u);
    ASSERT_EQ(server_.requests().size(), 1u);
    EXPECT_EQ(server_.requests()[0].path, "/small.xml");
}

TEST_F(WeatherFeedByAddress, UnreadableDocumentIsANetworkError) {
    // A file that doesn't exist, a path the server doesn't have and an ftp address end in the same
    // domain and code. The address is added to the message to tell which of them failed.
    for (const std::string& address :
         {pf::URL::fileURL(store_.env().sandbox() / "missing.xml").absoluteString(), server_.url("/missing.xml"),
          std::string("ftp://127.0.0.1/feed.xml")}) {
        const pf::Error error = importFrom(address);
        EXPECT_EQ(error.domain(), "WeatherServiceNetworkError") << address;
        EXPECT_EQ(error.code(), 1) << address;
    }
    EXPECT_EQ(savedRecordCount(), 0u);
}

TEST_F(WeatherFeedByAddress, MalformedDocumentIsReportedAndNotSaved) {
    // This document arrives but can't be parsed, so the error has the XML parser's domain and not
    // that of the network error.
    const pf::Error error = importFrom(server_.url("/truncated.xml"));
    EXPECT_EQ(error.domain(), pf::XMLParser::kErrorDomain);
    EXPECT_EQ(savedRecordCount(), 0u);
}

// How a broken answer ends after its changes: cut off mid-element, or with an hour whose time
// is refused, which raises.
struct BrokenEnding {
    std::string name;
    std::string ending;
    // True if the import ends in an exception, in which case there is no error to look at.
    bool raises;
};

void PrintTo(const BrokenEnding& ending, std::ostream* out) { *out << ending.name; }

class WeatherFeedFailedByAddress : public WeatherFeedByAddress,
                                   public ::testing::WithParamInterface<BrokenEnding> {
protected:
    // The address of a file answer that changes the stored observation, day, hour and interval
    // of "small.xml" and brings new ones of each, then ends with `ending`.
    std::string brokenAnswer(const std::string& ending) {
        // The forecast and root elements are left open, so the ending decides whether the document
        // is well formed. It comes last so that the parser has already worked through the changes
        // when it fails.
        const std::string broken =
            "<weatherfeed lid=\"18228265\" mode=\"premium\">"
            "<observation expires=\"1767229200\"><obs dtg=\"2026-01-01T01:30:00+01:00\" tt=\"9\"/></observation>"
            "<forecast expires=\"1767229200\">"
            "<day dtg=\"2026-01-01T00:00:00Z\" tx=\"12\"/><day dtg=\"2026-01-05T00:00:00Z\" tx=\"3\"/>"
            "<hour dtg=\"2026-01-01T02:00:00+01:00\" tt=\"9\" interval=\"3600\" sun=\"0\"/>"
            "<hour dtg=\"2026-01-01T09:00:00+01:00\" tt=\"9\" interval=\"3600\" sun=\"0\"/>"
            "<interval dtg=\"2026-01-01T06:00:00+01:00\" tt=\"9\" interval=\"21600\"/>"
            "<interval dtg=\"2026-01-02T06:00:00+01:00\" tt=\"9\" interval=\"21600\"/>" +
            ending;
        const std::filesystem::path file = store_.env().sandbox() / "broken.xml";
        // The unnamed stream is destroyed at the end of this statement, which writes out and
        // closes the file before its address is handed on for reading.
        std::ofstream(file, std::ios::binary) << broken;
        return pf::URL::fileURL(file).absoluteString();
    }

    // Imports the broken answer of the test's ending and checks that it failed.
    void importBroken() {
        const std::string address = brokenAnswer(GetParam().ending);
        if (GetParam().raises) {
            EXPECT_THROW(importFrom(address), pf::Exception);
            return;
        }
        EXPECT_EQ(importFrom(address).domain(), pf::XMLParser::kErrorDomain);
    }

    void importStored() {
        ASSERT_FALSE(importFrom(pf::URL::fileURL(testsupport::TestEnvironment::fixture("feeds/small.xml")).absoluteString()));
    }
};

TEST_P(WeatherFeedFailedByAddress, LeavesNothingOfItForTheContextsNextSave) {
    importStored();
    const std::vector<std::string> before = fileContents();
    // An ASSERT inside importStored leaves that helper but not this test. This check stops the
    // test then, as two empty lists would otherwise compare equal.
    ASSERT_EQ(before.size(), 8u);
    // Times that the broken import takes from the clock now differ from the stored ones and would
    // show up in the comparison.
    clock().advance(600);

    importBroken();
    // Nothing may be pending, and a save, which would write out leftovers, has to succeed and
    // leave the file as it was.
    EXPECT_FALSE(store_.context().hasChanges());
    EXPECT_FALSE(store_.context().save());
    EXPECT_EQ(fileContents(), before);
}

TEST_P(WeatherFeedFailedByAddress, KeepsTheContextsOwnUnsavedChangeOfARecordItTook) {
    importStored();
    // The first day, which the broken answer changes too.
    pf::FetchRequest days(WeatherStoreModel::kDayEntity);
    days.setSortDescriptors({{vbase::WeatherKeys::date, true}});
    const auto day = store_.context().fetch(days).value().front();
    ASSERT_EQ(day->dateValue("date"), utc(2026, 1, 1));
    // The change is left unsaved, so the context has 5 while the file keeps the old value. Undoing
    // the import by going back to the file would lose it.
    day->setValue("tx", 5.0);

    importBroken();
    // The broken answer sets tx to 12 and has no tn, which alone would become -9999. After the
    // failure the context's own 5 and the stored tn are back.
    EXPECT_EQ(numberOf(*day, "tx"), 5);
    // The stored value has single precision, so the literal goes through float as well; the double
    // -6.8 would not be equal to it.
    EXPECT_EQ(numberOf(*day, "tn"), static_cast<double>(-6.8f));
    // The edited day is the one update that remains. The new records of the answer, such as the
    // day of 5 January, are gone.
    EXPECT_EQ(store_.context().updatedObjects().size(), 1u);
    EXPECT_TRUE(store_.context().insertedObjects().empty());
}

// CutOff stops in the middle of an attribute, so the XML parser reports an error. RefusedHourTime
// closes its elements and is well formed; it fails through the half second in the hour's time,
// which raises.
INSTANTIATE_TEST_SUITE_P(
    Endings, WeatherFeedFailedByAddress,
    ::testing::Values(BrokenEnding{"CutOff", "<hour dtg=\"2026-01-01T10:00", false},
                      BrokenEnding{"RefusedHourTime", "<hour dtg=\"2026-01-01T10:00:00.5Z\"/></forecast></weatherfeed>",
                                   true}),
    [](const ::testing::TestParamInfo<BrokenEnding>& info) { return info.param.name; });

}  // namespace
