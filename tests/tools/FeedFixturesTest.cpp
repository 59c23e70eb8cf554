// The hand-made feeds under tests/fixtures/feeds are what the parser tests take them for.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TestEnvironment.h"
#include "tests/tools/FeedDocument.h"

namespace {

using testsupport::FeedDocument;

// A file that cannot be opened yields an empty string, not an error, which is why the first test
// checks for it.
std::string read(const std::string& name) {
    std::ifstream in(testsupport::TestEnvironment::fixture("feeds/" + name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FeedFixturesTest, EachFeedHasTheElementsItIsMeantToShow) {
    struct Case {
        std::string file;
        bool wellFormed;
        std::size_t obs, days, hours, intervals;
    };
    const std::vector<Case> cases = {
        {"small.xml", true, 1, 2, 3, 2},
        {"missing-values.xml", true, 1, 1, 2, 1},
        {"timestamp-offsets.xml", true, 1, 2, 5, 2},
        // The parse stops inside the second hour, after its start was never reported.
        {"truncated.xml", false, 1, 2, 1, 0},
    };
    for (const Case& c : cases) {
        const std::string bytes = read(c.file);
        // Without this stop, a missing fixture would show up as a row of confusing count
        // mismatches.
        ASSERT_FALSE(bytes.empty()) << c.file;
        const FeedDocument feed(bytes);
        EXPECT_EQ(feed.wellFormed(), c.wellFormed) << c.file;
        EXPECT_EQ(feed.count("observation"), 1u) << c.file;
        EXPECT_EQ(feed.count("obs"), c.obs) << c.file;
        EXPECT_EQ(feed.count("day"), c.days) << c.file;
        EXPECT_EQ(feed.count("hour"), c.hours) << c.file;
        EXPECT_EQ(feed.count("interval"), c.intervals) << c.file;
    }
}

TEST(FeedFixturesTest, OffsetsAreWrittenInEachFormTheReaderMeets) {
    const FeedDocument feed(read("timestamp-offsets.xml"));
    // A date and time such as 2026-06-21T10:20:00 takes 19 characters, so what follows position 19
    // is the zone. A shorter dtg would make substr throw.
    std::vector<std::string> offsets;
    for (const auto& e : feed.elements())
        if (e.has("dtg")) offsets.push_back(e.text("dtg").substr(19));
    // The order is that of the elements in the document, so moving an element in the fixture
    // changes this list.
    const std::vector<std::string> expected = {"Z", "Z", "+00:00", "+02:00", "+0200", "Z", "-05:00", "-0500",
                                               "+01:00", "+0100"};
    EXPECT_EQ(offsets, expected);
}

TEST(FeedFixturesTest, MissingValuesAreDashesEmptyTextsAndAbsentAttributes) {
    const FeedDocument feed(read("missing-values.xml"));
    int dashes = 0, empties = 0;
    for (const auto& e : feed.elements())
        for (const auto& [key, value] : e.attributes) {
            // A comparison adds 1 when true and 0 when false.
            dashes += value == "-";
            empties += value.empty();
        }
    EXPECT_GT(dashes, 5);
    EXPECT_GT(empties, 5);
    // The indexes below rely on the fixture holding two hours and one interval, as the first test
    // expects.
    const auto hours = feed.named("hour");
    // An empty attribute and an absent one are different cases: text() would report a failure if
    // ffg were absent here, whereas the second hour has no ffg at all.
    EXPECT_EQ(hours[0].text("ffg"), "");
    EXPECT_EQ(hours[0].text("ffmax"), "25");
    EXPECT_FALSE(hours[0].has("interval"));
    EXPECT_FALSE(hours[1].has("ffg"));
    EXPECT_FALSE(feed.named("interval")[0].has("interval"));
}

}  // namespace
