/*
 * Checks reading RFC 2822 dates through one shared formatter with a fixed pattern. A table sets
 * out which zone, weekday and digit forms are accepted, and a last test reads the same text from
 * four threads at once to show that sharing does not disturb the results.
 */
#include "VeltranoBaseFramework/data/extensions/RFC2822Date.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/support/TestEnvironment.h"

namespace {

// 2003-06-10 04:00:00 UTC.
constexpr pf::Date kJune10 = pf::Date(1055217600.0);

TEST(RFC2822Date, ReadsWhatThePatternAccepts) {
    testsupport::TestEnvironment env;
    struct Case {
        const char* text;
        std::optional<pf::Date> date;
    };
    // The accepted texts name one instant: 22:30 on 9 June at -0530 is 22:30 + 5:30 = 04:00 UTC on
    // the 10th. 31 June is refused rather than rolled over to 1 July.
    const Case cases[] = {
        {"Tue, 10 Jun 2003 04:00:00 +0000", kJune10},
        {"Tue, 10 Jun 2003 06:00:00 +0200", kJune10},
        {"Mon, 09 Jun 2003 22:30:00 -0530", kJune10},
        {"Tue, 10 Jun 2003 04:00:00 +00:00", kJune10},
        // Zone names: the universal ones are read, regional abbreviations are not.
        {"Tue, 10 Jun 2003 04:00:00 GMT", kJune10},
        {"Tue, 10 Jun 2003 04:00:00 UTC", kJune10},
        {"Tue, 10 Jun 2003 04:00:00 Z", kJune10},
        {"Tue, 10 Jun 2003 06:00:00 GMT+02:00", kJune10},
        {"Tue, 10 Jun 2003 06:00:00 CEST", std::nullopt},
        // The weekday is required but not checked against the date.
        {"10 Jun 2003 04:00:00 +0000", std::nullopt},
        {"Fri, 10 Jun 2003 04:00:00 +0000", kJune10},
        {"Tuesday, 10 June 2003 04:00:00 +0000", kJune10},
        {"tue, 10 jun 2003 04:00:00 +0000", kJune10},
        {"Di, 10 Jun 2003 04:00:00 +0000", std::nullopt},
        // The day needs two digits, the time its seconds, the text a zone and nothing after it.
        {"Sun, 1 Jun 2003 04:00:00 +0000", std::nullopt},
        {"Tue, 10 Jun 2003 04:00 +0000", std::nullopt},
        {"Tue, 10 Jun 2003 04:00:00", std::nullopt},
        {"Tue, 10 Jun 2003 04:00:00 +0000 (UTC)", std::nullopt},
        {"Tue, 31 Jun 2003 04:00:00 +0000", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vbase::dateFromRFC2822(c.text), c.date) << c.text;
    }
}

TEST(RFC2822Date, TheSharedFormatterIsOneAndFixed) {
    EXPECT_EQ(&vbase::rfc2822Formatter(), &vbase::rfc2822Formatter());
    EXPECT_EQ(vbase::rfc2822Formatter().dateFormat(), "EEE, dd MMM yyyy HH:mm:ss ZZ");
}

TEST(RFC2822Date, ParsesFromSeveralThreadsAtOnce) {
    // Sized before the threads start, so the slots do not move, and each thread counts in its own
    // slot without a lock.
    std::vector<int> misses(4, 0);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < misses.size(); ++i) {
        // The index is captured by value because the loop goes on changing it while the thread
        // runs.
        threads.emplace_back([&, i] {
            for (int n = 0; n < 200; ++n) {
                // The comparison adds 1 for a wrong date and for no date alike.
                misses[i] += vbase::dateFromRFC2822("Tue, 10 Jun 2003 06:00:00 +0200") != kJune10;
            }
        });
    }
    // Joining comes before the counts are read, and a thread still joinable at destruction would
    // end the program.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int miss : misses) {
        EXPECT_EQ(miss, 0);
    }
}

}  // namespace
