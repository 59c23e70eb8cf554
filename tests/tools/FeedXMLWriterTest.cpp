/*
 * Checks the XML the writer produces in two ways: by parsing it again with FeedDocument and by
 * comparing the exact text. Elements are opened and closed in nested order on one writer, and
 * finish() closes what is left and hands back the document.
 */
#include "tools/feed-server/FeedXMLWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/FeedDocument.h"

namespace {

using testsupport::FeedDocument;
using tools::FeedXMLWriter;

TEST(FeedXMLWriterTest, AttributeValuesComeBackAsWritten) {
    struct Case {
        std::string written;
        std::string read;
    };
    // Line breaks, tabs and carriage returns must come back unchanged, though an XML parser turns
    // literal ones in an attribute into spaces, so they have to be written as character
    // references. The bell and the nul are not allowed in XML 1.0 and are dropped. The nul is
    // appended separately because a literal would end at it.
    const std::vector<Case> cases = {
        {"plain", "plain"},
        {"", ""},
        {"a & b < c > d", "a & b < c > d"},
        {"\"quoted\" and 'single'", "\"quoted\" and 'single'"},
        {"&amp; stays text", "&amp; stays text"},
        {"line\nbreak\tand\rreturn", "line\nbreak\tand\rreturn"},
        {std::string("bell\a and nul") + '\0' + "!", "bell and nul!"},
        {"Zürich, Łódź, 東京", "Zürich, Łódź, 東京"},
    };
    FeedXMLWriter writer;
    writer.startElement("feed");
    for (const Case& c : cases) writer.emptyElement("value", {{"text", c.written}});
    const FeedDocument feed(writer.finish());
    ASSERT_TRUE(feed.wellFormed()) << feed.error().description();
    const auto values = feed.named("value");
    // The loop below pairs values with cases by index, so the counts must agree first.
    ASSERT_EQ(values.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(values[i].text("text"), cases[i].read) << i;
}

TEST(FeedXMLWriterTest, FinishClosesWhatIsOpenInOrder) {
    FeedXMLWriter writer;
    writer.startElement("weatherfeed", {{"lid", "1"}});
    writer.startElement("forecast");
    writer.emptyElement("day");
    writer.endElement();
    // The forecast was closed by hand; observation and weatherfeed are left for finish(),
    // innermost first.
    writer.startElement("observation");
    writer.emptyElement("obs", {{"tt", "-1.5"}});
    EXPECT_EQ(writer.finish(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<weatherfeed lid=\"1\">\n"
              "  <forecast>\n"
              "    <day/>\n"
              "  </forecast>\n"
              "  <observation>\n"
              "    <obs tt=\"-1.5\"/>\n"
              "  </observation>\n"
              "</weatherfeed>\n");
}

TEST(FeedXMLWriterTest, TextElementsStandOnOneLineWithTheirTextEscaped) {
    FeedXMLWriter writer;
    writer.startElement("register");
    writer.textElement("message", "a < b & \"c\"", {{"lang", "en"}});
    // An empty text still gets a start and an end tag, unlike emptyElement, which writes a single
    // closed tag.
    writer.textElement("token", "");
    EXPECT_EQ(writer.finish(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<register>\n"
              "  <message lang=\"en\">a &lt; b &amp; &quot;c&quot;</message>\n"
              "  <token></token>\n"
              "</register>\n");
}

}  // namespace
