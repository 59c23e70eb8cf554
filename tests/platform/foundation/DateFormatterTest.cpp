/*
 * Checks that dates are written and read back by pattern, by named style and by template, across
 * locales and zones. Most tests set a formatter up through configure() and compare it with
 * instants from utc(), which does not use the formatter. Several tests change a formatter after
 * its first use, because the ICU formatter behind it is made late and shared between formatters
 * with equal settings. The thread test uses one formatter from four threads at once.
 */
#include "platform/foundation/DateFormatter.h"

#include <ctime>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/Environment.h"
#include "platform/foundation/Format.h"
#include "tests/support/TestEnvironment.h"

namespace {

// timegm takes the fields as UTC, so neither the machine's zone nor the formatter under test
// influences the expected instants.
pf::Date utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return pf::Date(static_cast<double>(timegm(&tm)));
}

// The defaults give the fixed machine locale and UTC, so a test names just what it varies.
void configure(pf::DateFormatter& formatter, const std::string& pattern, const char* locale = "en_US_POSIX",
               const pf::TimeZone& zone = pf::TimeZone::utc()) {
    formatter.setLocale(pf::Locale(locale));
    formatter.setTimeZone(zone);
    formatter.setDateFormat(pattern);
}

// GoogleTest builds a new fixture object for each test, and with it a new TestEnvironment.
class DateFormatterTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment environment;
};

TEST_F(DateFormatterTest, MachinePatternsWriteAndReadBack) {
    // The number of Z letters picks the offset form: one to three give +0100, five give +01:00, or
    // a plain Z at offset zero.
    struct Case {
        const char* pattern;
        const char* locale;
        const char* zone;
        const char* text;
    } cases[] = {
        {"yyyy-MM-dd'T'HH:mm:ssZZZ", "en_US_POSIX", "Europe/Berlin", "2024-03-05T15:30:00+0100"},
        {"yyyy-MM-dd'T'HH:mm:ssZZZZZ", "en_US_POSIX", "Europe/Berlin", "2024-03-05T15:30:00+01:00"},
        {"yyyy-MM-dd'T'HH:mm:ssZZZZZ", "en_US_POSIX", "UTC", "2024-03-05T14:30:00Z"},
        {"yyyy-MM-dd'T'HH:mm:ssZ", "en_US", "UTC", "2024-03-05T14:30:00+0000"},
        {"EEE, dd MMM yyyy HH:mm:ss ZZ", "en_US", "UTC", "Tue, 05 Mar 2024 14:30:00 +0000"},
        {"EEE, dd MMM yyyy HH:mm:ss ZZ", "en_US_POSIX", "America/New_York", "Tue, 05 Mar 2024 09:30:00 -0500"},
        {"yyyyMMddHHmm", "en_US_POSIX", "UTC", "202403051430"},
        {"yyyyMMdd'_'HHmm", "en_US_POSIX", "UTC", "20240305_1430"},
    };
    // The same instant serves all rows: 14:30 in UTC is 15:30 in Berlin and 09:30 in New York on
    // that date.
    const pf::Date instant = utc(2024, 3, 5, 14, 30);
    for (const auto& c : cases) {
        pf::DateFormatter formatter;
        configure(formatter, c.pattern, c.locale, *pf::TimeZone::named(c.zone));
        EXPECT_EQ(formatter.stringFromDate(instant), c.text) << c.pattern;
        EXPECT_EQ(formatter.dateFromString(c.text), instant) << c.pattern;
    }
}

TEST_F(DateFormatterTest, ReadsOffsetsOfTheText) {
    pf::DateFormatter iso;
    configure(iso, "yyyy-MM-dd'T'HH:mm:ssZZZ");
    // The offset in the text wins over the formatter's own zone, UTC here: 14:00 at +01:00 is
    // 13:00 UTC.
    EXPECT_EQ(iso.dateFromString("2016-03-01T14:00:00+0100"), utc(2016, 3, 1, 13));

    pf::DateFormatter rfc;
    configure(rfc, "EEE, dd MMM yyyy HH:mm:ss ZZ", "en_US");
    EXPECT_EQ(rfc.dateFromString("Tue, 10 Jun 2003 04:00:00 +0000"), utc(2003, 6, 10, 4));
    EXPECT_EQ(rfc.dateFromString("Tue, 10 Jun 2003 06:00:00 +0200"), utc(2003, 6, 10, 4));
}

TEST_F(DateFormatterTest, TextThatDoesNotMatchTheWholePatternGivesNoDate) {
    // Reading is strict: leftover text, a missing field or an unknown month name refuses the whole
    // text. 30 February and hour 25 are refused as well, not rolled over as Calendar does with its
    // fields. An empty pattern matches no digits.
    struct Case {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"yyyy-MM-dd'T'HH:mm:ssZZZ", "2016-03-01T14:00:00+0100 trailing"},
        {"yyyy-MM-dd'T'HH:mm:ssZZZ", "2016-03-01T14:00:00+0100Z"},
        {"yyyy-MM-dd'T'HH:mm:ssZZZ", "2016-03-01T14:00:00"},
        {"yyyy-MM-dd'T'HH:mm:ssZZZ", "2016-03-01"},
        {"yyyy-MM-dd'T'HH:mm:ssZZZ", "2016-02-30T14:00:00+0100"},
        {"yyyy-MM-dd'T'HH:mm:ssZZZ", "2016-03-01T25:00:00+0100"},
        {"yyyy-MM-dd'T'HH:mm:ssZZZ", ""},
        {"yyyy-MM-dd'T'HH:mm:ssZZZ", "\xff\xfe"},
        {"EEE, dd MMM yyyy HH:mm:ss ZZ", "Tue, 10 Jun 2003 04:00:00"},
        {"EEE, dd MMM yyyy HH:mm:ss ZZ", "10 Jun 2003 04:00:00 +0000"},
        {"EEE, dd MMM yyyy HH:mm:ss ZZ", "Tue, 10 Foo 2003 04:00:00 +0000"},
        {"yyyyMMddHHmm", "2024030514"},
        {"yyyyMMddHHmm", "202403051430x"},
        {"", "2024"},
    };
    for (const auto& c : cases) {
        pf::DateFormatter formatter;
        configure(formatter, c.pattern);
        EXPECT_FALSE(formatter.dateFromString(c.text)) << c.pattern << " | " << c.text;
    }
}

TEST_F(DateFormatterTest, FixedLocaleIgnoresTheUsersLocale) {
    pf::Environment::current().setLocaleIdentifier("de_DE");
    pf::DateFormatter user;
    // The locale is read after the environment was switched to German, so this formatter follows
    // the user while the next one keeps the fixed default.
    configure(user, "EEE, dd MMM", pf::Locale::current().identifier().c_str());
    pf::DateFormatter fixed;
    configure(fixed, "EEE, dd MMM");
    const pf::Date may = utc(2024, 5, 7, 12);
    EXPECT_EQ(user.stringFromDate(may), "Di., 07 Mai");
    EXPECT_EQ(fixed.stringFromDate(may), "Tue, 07 May");
    // Reading works with the English names although the user's locale is German, and without a
    // year in the pattern.
    EXPECT_TRUE(fixed.dateFromString("Tue, 07 May"));
}

TEST_F(DateFormatterTest, EmptyDayPeriodSymbols) {
    pf::DateFormatter formatter;
    configure(formatter, "h:mm a");
    EXPECT_EQ(formatter.stringFromDate(utc(2024, 3, 5, 14, 30)), "2:30 PM");
    formatter.setAMSymbol("");
    formatter.setPMSymbol("");
    // The space before "a" belongs to the pattern, so it stays when the symbol is empty.
    EXPECT_EQ(formatter.stringFromDate(utc(2024, 3, 5, 14, 30)), "2:30 ");
    EXPECT_EQ(formatter.stringFromDate(utc(2024, 3, 5, 9, 5)), "9:05 ");
    // The symbols stay when the locale changes.
    formatter.setLocale(pf::Locale("en_US"));
    EXPECT_EQ(formatter.stringFromDate(utc(2024, 3, 5, 9, 5)), "9:05 ");
}

TEST_F(DateFormatterTest, RetargetingTheZoneKeepsThePattern) {
    pf::DateFormatter dayOfYear;
    configure(dayOfYear, "D");
    const pf::Date lateOnNewYearsEve = utc(2023, 12, 31, 23, 30);
    // 23:30 UTC on 31 December is day 365 of 2023. In Berlin it is already 00:30 on 1 January, day
    // 1, and in São Paulo still the evening before.
    EXPECT_EQ(dayOfYear.stringFromDate(lateOnNewYearsEve), "365");
    dayOfYear.setTimeZone(*pf::TimeZone::named("Europe/Berlin"));
    EXPECT_EQ(dayOfYear.stringFromDate(lateOnNewYearsEve), "1");
    dayOfYear.setTimeZone(*pf::TimeZone::named("America/Sao_Paulo"));
    EXPECT_EQ(dayOfYear.stringFromDate(lateOnNewYearsEve), "365");
    EXPECT_EQ(dayOfYear.dateFormat(), "D");
}

// The ICU formatter is made at the first date; settings made before it and after it must agree.
TEST_F(DateFormatterTest, SettingsBeforeTheFirstDateActAsSettingsAfterIt) {
    const pf::Date date = utc(2024, 3, 5, 14, 30);
    // Each entry is a sequence of setter calls whose order matters to the test: the second sets a
    // symbol after the locale, and the third changes the locale once more after choosing styles.
    // What is checked is that both formatters agree, not one particular text.
    const std::vector<std::function<void(pf::DateFormatter&)>> settings{
        [](pf::DateFormatter& f) { configure(f, "EEEE d MMMM h:mm a", "de_DE", *pf::TimeZone::named("Asia/Tokyo")); },
        [](pf::DateFormatter& f) {
            f.setDateFormat("EEE h a");
            f.setLocale(pf::Locale("fr_FR"));
            f.setPMSymbol("pm!");
        },
        [](pf::DateFormatter& f) {
            f.setLocale(pf::Locale("en_US"));
            f.setStyles(pf::DateFormatter::Style::Medium, pf::DateFormatter::Style::Short);
            f.setTimeZone(*pf::TimeZone::named("America/Sao_Paulo"));
            f.setLocale(pf::Locale("de_DE"));
        },
    };
    for (std::size_t i = 0; i < settings.size(); ++i) {
        pf::DateFormatter early;
        settings[i](early);
        pf::DateFormatter late;
        configure(late, "yyyy");
        // Writing a date here forces the ICU formatter into being, so the settings that follow act
        // on an existing one.
        EXPECT_EQ(late.stringFromDate(date), "2024");
        // Takes late back to the locale, pattern and zone of a new formatter. The entries do not
        // set everything, and the second one leaves the zone alone: without this reset late would
        // still be in UTC while early uses the default zone.
        late.setLocale(pf::Locale::current());
        late.setDateFormat("");
        late.setTimeZone(pf::TimeZone::defaultTimeZone());
        settings[i](late);
        EXPECT_EQ(early.stringFromDate(date), late.stringFromDate(date)) << i;
        EXPECT_EQ(early.dateFormat(), late.dateFormat()) << i;
    }
}

// Formatters set up alike share their ICU formatter; a change to one must not reach the others.
TEST_F(DateFormatterTest, FormattersSetUpAlikeStayApartWhenOneChanges) {
    const pf::Date date = utc(2024, 3, 5, 14, 30);
    pf::DateFormatter first, second;
    configure(first, "h:mm a");
    configure(second, "h:mm a");
    ASSERT_EQ(first.stringFromDate(date), "2:30 PM");
    ASSERT_EQ(second.stringFromDate(date), "2:30 PM");
    first.setTimeZone(*pf::TimeZone::named("Asia/Tokyo"));
    first.setPMSymbol("");
    second.setDateFormat("HH:mm");
    // 14:30 UTC is 23:30 in Tokyo, written as 11:30 followed by the pattern's space and the empty
    // symbol.
    EXPECT_EQ(first.stringFromDate(date), "11:30 ");
    EXPECT_EQ(second.stringFromDate(date), "14:30");
    first.setLocale(pf::Locale("de_DE"));
    first.setDateFormat("EEEE");
    // At 23:30 in Tokyo it is still Tuesday, the same weekday as in UTC.
    EXPECT_EQ(first.stringFromDate(date), "Dienstag");
    EXPECT_EQ(second.stringFromDate(date), "14:30");
    // More settings in turn on one thread than it keeps formatters for, then the first ones again.
    for (int minutes = -12 * 60; minutes <= 14 * 60; minutes += 15) {
        // The loop passes 105 offsets, from -12:00 to +14:00 in quarter hours, each with a
        // formatter of its own.
        pf::DateFormatter zoned;
        configure(zoned, "HH:mm", "en_US_POSIX", pf::TimeZone::forSecondsFromGMT(minutes * 60));
        // Minutes since local midnight, wrapped into one day. At +14:00, 870 + 840 = 1710 minutes
        // becomes 270, which is 04:30 on the next day.
        const int local = (14 * 60 + 30 + minutes + 24 * 60) % (24 * 60);
        EXPECT_EQ(zoned.stringFromDate(date), pf::format("%02d:%02d", local / 60, local % 60)) << minutes;
    }
    // Both must still write with their own settings after all the formatters made in between.
    EXPECT_EQ(first.stringFromDate(date), "Dienstag");
    EXPECT_EQ(second.stringFromDate(date), "14:30");
}

TEST_F(DateFormatterTest, OneFormatterServesSeveralThreads) {
    pf::DateFormatter formatter;
    configure(formatter, "yyyy-MM-dd'T'HH:mm:ssZZZ");
    std::vector<std::thread> threads;
    // One slot for each thread, allocated before they start. No two threads write the same element
    // and the vector does not grow, so counting needs no lock.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Steps of 1000 hours keep the threads on different dates: thread 0 uses hours 0
                // to 199, thread 1 uses 1000 to 1199. A result mixed up between threads would then
                // differ from the date expected.
                const pf::Date date = utc(2020, 1, 1).dateByAddingTimeInterval((t * 1000 + i) * 3600.0);
                // Whole hours survive a pattern that stops at seconds, so the date read back must
                // be equal.
                if (formatter.dateFromString(formatter.stringFromDate(date)) != date) ++failures[t];
            }
        });
    }
    // The counts may be read once all threads have ended.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace

namespace {

TEST_F(DateFormatterTest, NamedStylesGiveTheLocalesPatterns) {
    pf::DateFormatter formatter;
    formatter.setLocale(pf::Locale("en_US"));
    formatter.setTimeZone(*pf::TimeZone::named("Europe/Berlin"));
    const pf::Date instant(1621255020);  // 2021-05-17 12:37 UTC
    // Style None leaves out that half of the text, so this gives a date without a time.
    formatter.setStyles(pf::DateFormatter::Style::Short, pf::DateFormatter::Style::None);
    EXPECT_EQ(formatter.stringFromDate(instant), "5/17/21");
    formatter.setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short);
    // The locale data puts a narrow no-break space (U+202F) before PM, so an ordinary space would
    // not match. 12:37 UTC is 14:37 in Berlin's summer time.
    EXPECT_EQ(formatter.stringFromDate(instant), "2:37\u202fPM");
    formatter.setStyles(pf::DateFormatter::Style::Long, pf::DateFormatter::Style::None);
    EXPECT_EQ(formatter.stringFromDate(instant), "May 17, 2021");
    formatter.setLocale(pf::Locale("de_DE"));
    // With both halves present the German pattern joins date and time with a comma and uses the
    // 24-hour clock.
    formatter.setStyles(pf::DateFormatter::Style::Medium, pf::DateFormatter::Style::Short);
    EXPECT_EQ(formatter.stringFromDate(instant), "17.05.2021, 14:37");
}

}  // namespace

namespace {

TEST_F(DateFormatterTest, TemplatesGiveTheLocalesOwnOrderAndNames) {
    pf::DateFormatter formatter;
    formatter.setTimeZone(*pf::TimeZone::named("Europe/Berlin"));
    const pf::Date sunday(1621169220);  // 2021-05-16 12:47 UTC
    // German standalone weekdays carry no period, unlike the pattern "EEE" ("So.").
    struct Case {
        const char* locale;
        const char* dateTemplate;
        const char* text;
    };
    // One formatter runs through all rows, so each row also shows that the locale and template of
    // the row before leave no trace.
    for (const Case& c : {Case{"en_US", "EEE", "Sun"}, Case{"de_DE", "EEE", "So"}, Case{"fr_FR", "EEE", "dim."},
                          Case{"en_US", "MMMd", "May 16"}, Case{"de_DE", "MMMd", "16. Mai"}}) {
        // The locale goes first because the template is turned into a pattern for a given locale:
        // "MMMd" becomes "May 16" in English and "16. Mai" in German.
        formatter.setLocale(pf::Locale(c.locale));
        formatter.setLocalizedDateFormatFromTemplate(c.dateTemplate);
        EXPECT_EQ(formatter.stringFromDate(sunday), c.text) << c.locale << " " << c.dateTemplate;
    }
    // An empty template gives an empty pattern, not some default of the locale.
    EXPECT_EQ(pf::DateFormatter::patternFromTemplate("", pf::Locale("en_US")), "");
}

}  // namespace
