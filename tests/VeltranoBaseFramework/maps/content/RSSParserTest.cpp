/*
 * Feeds documents, from a fixture file or from strings, to RSSParser and checks the RSSItem
 * objects that come back. Two helpers turn a file or a text into pf::Data, and itemsOf unpacks the
 * returned array into typed pointers for the tests to read. Each document gets a fresh parser, so
 * no parser state passes from one document to the next.
 */
#include "VeltranoBaseFramework/maps/content/RSSParser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "VeltranoBaseFramework/maps/content/RSSItem.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::TestEnvironment;
using vbase::RSSItem;
using vbase::RSSParser;

pf::Data bytes(const std::string& text) { return pf::Data(text.begin(), text.end()); }

pf::Data fixture(const std::string& name) {
    std::ifstream in(TestEnvironment::fixture(name), std::ios::binary);
    return pf::Data(std::istreambuf_iterator<char>(in), {});
}

// Copies shared pointers out of the array, so the items stay alive after the temporary parser and
// its array are gone.
std::vector<std::shared_ptr<RSSItem>> itemsOf(const pf::Array& array) {
    std::vector<std::shared_ptr<RSSItem>> items;
    for (const pf::Value& value : array) items.push_back(value.objectAs<RSSItem>());
    return items;
}

TEST(RSSParser, ReadsItemsWithQualifiedNamesAndLeavesCDATAOut) {
    TestEnvironment env;
    const auto items = itemsOf(RSSParser().parseData(fixture("maps/news.rss")));
    ASSERT_EQ(items.size(), 2u);

    const RSSItem& storm = *items[0];
    EXPECT_EQ(storm.title(), "Storm over the coast");
    EXPECT_EQ(storm.desc(), "");  // stood only in a CDATA section
    EXPECT_EQ(storm.linkUrl(), "https://news.example/storm");
    EXPECT_EQ(storm.guidUrl(), "https://news.example/storm#1");
    EXPECT_EQ(storm.pubDate(), pf::Date(1456837200));  // 14:00 +0100 is 13:00 UTC
    EXPECT_EQ(storm.mediaUrl(), "https://news.example/storm.jpg");  // the later img wins over media:thumbnail

    const RSSItem& spring = *items[1];
    EXPECT_EQ(spring.title(), "Spring & sunshine");
    EXPECT_EQ(spring.desc(), "Warm days ahead.");
    EXPECT_FALSE(spring.pubDate());  // no weekday
    EXPECT_EQ(spring.mediaUrl(), "https://news.example/spring-thumb.jpg");
    // An element after the item's end still writes to it.
    EXPECT_EQ(spring.linkUrl(), "https://news.example/after-the-item");
}

TEST(RSSParser, ABrokenDocumentGivesTheItemsCompletedBeforeTheBreak) {
    TestEnvironment env;
    struct Case {
        const char* what;
        std::string document;
        std::size_t items;
    };
    // Only a closed item counts: in the cut document the first item has ended, giving 1, while the
    // second breaks off inside its title and is dropped.
    const Case cases[] = {
        {"no RSS at all", "this is no XML", 0},
        {"empty", "", 0},
        {"cut in the second item",
         "<rss><channel><item><title>One</title></item><item><title>Tw", 1},
        {"only a channel", "<rss><channel><title>Channel</title><link>x</link></channel></rss>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto items = itemsOf(RSSParser().parseData(bytes(c.document)));
        ASSERT_EQ(items.size(), c.items);
        // Three of the four cases expect no items, and reading items[0] of an empty vector would
        // be undefined.
        if (!items.empty()) {
            EXPECT_EQ(items[0]->title(), "One");
        }
    }
}

TEST(RSSParser, ANestedElementDropsTheTextCollectedSoFar) {
    TestEnvironment env;
    const auto items = itemsOf(RSSParser().parseData(
        bytes("<rss><item><title>Before<b>bold</b>after</title><guid>g</guid></item></rss>")));
    ASSERT_EQ(items.size(), 1u);
    // Neither "Before" nor "after" ends up as the title: it has no value at all, while the guid
    // behind it is still read.
    EXPECT_FALSE(items[0]->title());
    EXPECT_EQ(items[0]->guidUrl(), "g");
}

}  // namespace
