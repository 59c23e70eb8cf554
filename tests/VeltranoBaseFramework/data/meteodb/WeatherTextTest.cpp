/*
 * Checks how a weather text is found from n, ww, a language and daylight. The language picks an
 * even base number, night adds one, and the sum is the id_map looked up in the sandbox's database.
 * MeteoMapping keeps its prepared query between calls, so several tests cover its lifetime:
 * finalizing, a change of connection, a missing table and use from many threads. Daylight is
 * either passed in or worked out from a date and a place.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/meteodb/MeteoDB.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/meteodb/SQLiteConnection.h"
#include "VeltranoBaseFramework/data/meteodb/WeatherTextQuery.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Environment.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestDates.h"

namespace {

using vbase::MeteoMapping;
using vbase::WeatherTextQuery;

using testsupport::utc;

// Each test's sandbox holds its own working copy of the mapping database.
class WeatherTextTest : public ::testing::Test {
protected:
    // Runs before env_ is destroyed, so the kept query is released while the sandbox it was
    // prepared in still exists.
    void TearDown() override { MeteoMapping::finalizeStatements(); }

    testsupport::TestEnvironment env_;
};

TEST_F(WeatherTextTest, LanguageBases) {
    struct Case {
        std::optional<std::string> language;
        int base;
    };
    // The bases rise in tens up to Italian, but Russian has 2986. No language at all gives the
    // German base, whereas an empty text counts as an unknown language and gives the English one.
    const Case cases[] = {
        {"de", 2900}, {"en", 2910}, {"pl", 2920}, {"nl", 2930}, {"fr", 2940}, {"es", 2950}, {"sv", 2960},
        {"it", 2970}, {"ru", 2986},
        // Compared whole and case-sensitively; anything else reads English.
        {"pt", 2910}, {"DE", 2910}, {"de-AT", 2910}, {"", 2910},
        {std::nullopt, 2900},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WeatherTextQuery::languageBase(c.language), c.base) << c.language.value_or("none");
}

TEST_F(WeatherTextTest, TextsByLanguageAndDaylight) {
    struct Case {
        int n, ww;
        const char* language;
        bool daylight;
        std::optional<std::string> text;
    };
    // English at night is 2910 + 1 = 2911, hence "Clear" where the day row says "Sunny". The last
    // two cases have an n or a ww without a row, which gives no text rather than a default.
    const Case cases[] = {
        {0, 0, "en", true, "Sunny"},
        {0, 0, "en", false, "Clear"},
        {0, 0, "de", true, "Sonnig"},
        {8, 61, "de", true, "Leichter Regen"},
        {0, 0, "pl", true, "Słonecznie"},
        {0, 0, "it", true, "Soleggiato"},
        {0, 0, "ru", false, "Ясно"},  // id_map 2987
        {8, 61, "ru", true, "Небольшой дождь"},
        {0, 0, "pt", true, "Sunny"},  // no texts of its own
        {8, 61, "pt", false, "Light rain"},
        {99, 0, "en", true, std::nullopt},
        {0, 12345, "en", true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeteoMapping::stringForN(c.n, c.ww, std::string(c.language), c.daylight), c.text)
            << c.language << " " << c.n << "/" << c.ww;
}

TEST_F(WeatherTextTest, NumbersAreReadAsIntegers) {
    // The keys are whole numbers, so the fractions must go before the lookup: 61.2 has to become
    // 61, or no row would match.
    EXPECT_EQ(MeteoMapping::stringForN(8.7, 61.2, std::string("en"), true), "Light rain");
}

TEST_F(WeatherTextTest, ARowWithoutTextGivesTheEmptyText) {
    vbase::SQLiteConnection* connection = vbase::MeteoDB::sharedManager().dbConnection();
    ASSERT_NE(connection, nullptr);
    // The insert leaves the text column out. 999 lies beyond the stored codes, so the new row
    // can't collide with one, and only the sandbox's copy changes.
    ASSERT_EQ(connection->execute("INSERT INTO t_list_mapping (id_map, n, ww) VALUES (2910, 9, 999)"), 0);
    EXPECT_EQ(MeteoMapping::stringForN(9, 999, std::string("en"), true), "");
    // At night the key is 2911, for which no row was added. A missing row and a row without text
    // must stay distinct results.
    EXPECT_EQ(MeteoMapping::stringForN(9, 999, std::string("en"), false), std::nullopt);
}

TEST_F(WeatherTextTest, WithoutTheDatabaseThereIsNoText) {
    // No resource to copy: the working copy is an empty database without the table.
    pf::Environment::current().setResourceRoot(env_.sandbox() / "no-resources");
    // The first call fails to prepare the query; the second shows that this failure doesn't upset
    // later calls.
    EXPECT_EQ(MeteoMapping::stringForN(0, 0, std::string("en"), true), std::nullopt);
    EXPECT_EQ(MeteoMapping::stringForN(0, 0, std::string("de"), false), std::nullopt);
}

TEST_F(WeatherTextTest, TheQueryIsPreparedAgainAfterFinalizing) {
    EXPECT_EQ(MeteoMapping::stringForN(0, 0, std::string("en"), true), "Sunny");
    MeteoMapping::finalizeStatements();
    // Asks for another text than the first call, so a result left over from before can't pass.
    EXPECT_EQ(MeteoMapping::stringForN(0, 0, std::string("en"), false), "Clear");
}

TEST_F(WeatherTextTest, ANewWorkingCopyGetsItsOwnQuery) {
    EXPECT_EQ(MeteoMapping::stringForN(0, 0, std::string("en"), true), "Sunny");
    // Another sandbox is another caches folder, hence another connection.
    testsupport::TestEnvironment other;
    // The query kept from the first call belongs to the old connection and has to be replaced. The
    // change of language makes a stale answer visible.
    EXPECT_EQ(MeteoMapping::stringForN(0, 0, std::string("de"), true), "Sonnig");
}

TEST_F(WeatherTextTest, DaylightDecidedAtThePlaceAndDate) {
    vbase::LocationResult berlin;
    berlin.setLatitude(52.52);
    berlin.setLongitude(13.405);
    berlin.setTimezone(std::string("Europe/Berlin"));
    struct Case {
        pf::Date date;
        const char* text;
    };
    // Berlin is two hours ahead of UTC in June and one in December, so 23:00 UTC on 21 June is
    // 01:00 the next day there.
    const Case cases[] = {
        {utc(2026, 6, 21, 12), "Sunny"},
        {utc(2026, 6, 21, 23), "Clear"},
        {utc(2026, 12, 21, 6), "Clear"},  // 07:00 in Berlin, before the winter sunrise
        {utc(2026, 12, 21, 10), "Sunny"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeteoMapping::stringForN(0, 0, std::string("en"), c.date, berlin), c.text)
            << c.date.timeIntervalSince1970();
}

TEST_F(WeatherTextTest, ThreadsShareTheQuery) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"en", "Light rain"}, {"de", "Leichter Regen"}, {"ru", "Небольшой дождь"}};
    constexpr int kThreads = 6;
    // Each thread counts in its own element, so the counters need no lock.
    std::vector<int> mismatches(kThreads, 0);
    {
        // A jthread joins when it is destroyed, so the end of this block waits for all threads
        // before the counts are read.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int round = 0; round < 200; ++round) {
                    // Neighbouring threads ask for different languages in the same round: in round
                    // 0 thread 0 takes "en", thread 1 "de" and thread 2 "ru". If one call's values
                    // slipped into another's lookup, the text would come back in the wrong
                    // language.
                    const auto& [language, text] = expected[static_cast<std::size_t>(t + round) % expected.size()];
                    if (MeteoMapping::stringForN(8, 61, language, true) != text) ++mismatches[static_cast<std::size_t>(t)];
                }
            });
    }
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

}  // namespace
