/*
 * Drives pf::XMLParser over fixtures and short inline documents and checks what its delegate is
 * told. A Recorder turns the messages into lines of text, so a whole parse can be compared with
 * one list, order included. Failures are checked from three sides: the result of parse, the error
 * the parser keeps, and the number of error messages the delegate received.
 */
#include "platform/foundation/XMLParser.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "tests/support/TestEnvironment.h"

namespace {

pf::Data fixture(const std::string& name) {
    return pf::FileManager::defaultManager().readFile(testsupport::TestEnvironment::fixture("xml/" + name)).value();
}

pf::Data bytes(const std::string& text) { return pf::Data(text.begin(), text.end()); }

// Writes every message down as a line; adjacent text pieces are joined into one line.
class Recorder : public pf::XMLParserDelegate {
public:
    std::vector<std::string> events;
    int errors = 0;
    std::string abortAt;

    void didStartElement(pf::XMLParser& parser, const std::string& name, const std::string& uri,
                         const std::string& qname, const Attributes& attributes) override {
        std::string line = "start " + name + " [" + uri + "] [" + qname + "]";
        for (const auto& [key, value] : attributes) line += " " + key + "=" + value;
        events.push_back(line);
        // Aborts only after the line is stored, so the start of the aborting element is still
        // among the events.
        if (name == abortAt) parser.abortParsing();
    }
    void didEndElement(pf::XMLParser&, const std::string& name, const std::string&, const std::string&) override {
        events.push_back("end " + name);
    }
    void foundCharacters(pf::XMLParser&, const std::string& text) override {
        // Pieces made up only of spaces and newlines leave no line, which keeps a document's
        // indentation out of the expected lists.
        if (text.find_first_not_of(" \n") == std::string::npos) return;
        // One run of text may arrive in several pieces. Only the latest event is extended, so text
        // after an element or a CDATA block starts a new line.
        if (!events.empty() && events.back().starts_with("text ")) {
            events.back() += text;
            return;
        }
        events.push_back("text " + text);
    }
    void foundCDATA(pf::XMLParser&, const pf::Data& block) override {
        events.push_back("cdata " + std::string(block.begin(), block.end()));
    }
    // Counted rather than flagged, so that a failure reported twice shows up.
    void parseErrorOccurred(pf::XMLParser&, const pf::Error&) override { ++errors; }
};

TEST(XMLParserTest, ReportsLocalNamesAndNamespacesWhenProcessingThem) {
    pf::XMLParser parser(fixture("feed.xml"));
    parser.setShouldProcessNamespaces(true);
    Recorder recorder;
    ASSERT_TRUE(parser.parse(recorder));
    // The name is the local one, followed by the namespace URI and the name as written. The xmlns
    // declarations are used up and not listed as attributes, while an attribute keeps its prefix,
    // as geo:lat does.
    const std::vector<std::string> expected = {
        "start feed [urn:example:feed] [feed] version=2",
        "start point [urn:example:geo] [geo:point] geo:lat=52.5 lon=13.4",
        "end point",
        "start title [urn:example:feed] [title]",
        "text Wind & rain",
        "end title",
        "start note [urn:example:feed] [note]",
        "cdata <b>raw</b> & unescaped",
        "end note",
        "end feed",
    };
    EXPECT_EQ(recorder.events, expected);
    EXPECT_EQ(recorder.errors, 0);
    EXPECT_FALSE(parser.parserError());
}

TEST(XMLParserTest, ReportsNamesAsWrittenWithoutNamespaces) {
    pf::XMLParser parser(fixture("feed.xml"));
    Recorder recorder;
    ASSERT_TRUE(parser.parse(recorder));
    ASSERT_GE(recorder.events.size(), 2u);
    // Without namespace processing the prefix stays in the name, URI and qualified name are empty,
    // and the xmlns declarations arrive as ordinary attributes.
    EXPECT_EQ(recorder.events[0], "start feed [] [] version=2 xmlns=urn:example:feed xmlns:geo=urn:example:geo");
    EXPECT_EQ(recorder.events[1], "start geo:point [] [] geo:lat=52.5 lon=13.4");
}

TEST(XMLParserTest, TextThatExpatSplitsArrivesInPieces) {
    std::string text(100000, 'x');
    // Two runs of 100000 characters with an escaped "<" between them give expat reason to split
    // the text. The recorder joins the pieces again, so three events remain: start, text and end.
    pf::XMLParser parser(bytes("<a>" + text + "&lt;" + text + "</a>"));
    Recorder recorder;
    ASSERT_TRUE(parser.parse(recorder));
    // Stops the test here if the count is off, since the next line indexes into the list.
    ASSERT_EQ(recorder.events.size(), 3u);
    EXPECT_EQ(recorder.events[1], "text " + text + "<" + text);
}

TEST(XMLParserTest, MalformedDocumentFailsWithItsPosition) {
    pf::XMLParser parser(fixture("malformed.xml"));
    Recorder recorder;
    EXPECT_FALSE(parser.parse(recorder));
    const pf::Error& error = parser.parserError();
    EXPECT_EQ(error.domain(), pf::XMLParser::kErrorDomain);
    EXPECT_EQ(error.code(), 7);  // expat's "mismatched tag"
    // The line number must be there as an integer for code to read, as well as in the description
    // for people.
    EXPECT_EQ(pf::find(error.userInfo(), pf::XMLParser::kLineNumberKey)->integerValue(), 4);
    EXPECT_NE(error.localizedDescription().find("line 4"), std::string::npos) << error.localizedDescription();
    EXPECT_EQ(recorder.errors, 1);
}

TEST(XMLParserTest, RefusesDocumentsThatDeclareEntities) {
    for (const char* name : {"billion-laughs.xml", "external-entity.xml"}) {
        pf::XMLParser parser(fixture(name));
        Recorder recorder;
        EXPECT_FALSE(parser.parse(recorder)) << name;
        EXPECT_EQ(parser.parserError().code(), pf::XMLParser::kEntityDeclarationRefusedError) << name;
        // Entity declarations stand in the DOCTYPE, ahead of the root element, so the refusal must
        // come before the delegate hears of any element.
        EXPECT_TRUE(recorder.events.empty()) << name;
        EXPECT_EQ(recorder.errors, 1) << name;
    }
}

// A document needs a root element, so no bytes at all count as a failure and not as an empty
// success.
TEST(XMLParserTest, EmptyDataIsAnError) {
    pf::XMLParser parser({});
    Recorder recorder;
    EXPECT_FALSE(parser.parse(recorder));
    EXPECT_TRUE(parser.parserError());
}

TEST(XMLParserTest, AbortFromADelegateMessageStopsAtOnce) {
    pf::XMLParser parser(bytes("<a><b/><c/><d/></a>"));
    Recorder recorder;
    recorder.abortAt = "b";
    EXPECT_FALSE(parser.parse(recorder));
    EXPECT_EQ(parser.parserError().code(), pf::XMLParser::kDelegateAbortedParseError);
    // An empty element is the hard case: expat may still report the end of <b/> after being
    // stopped in its start, yet no "end b" may reach the delegate.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start a [] []", "start b [] []"}));
    // An abort the delegate asked for is still reported to it as an error, once.
    EXPECT_EQ(recorder.errors, 1);
}

TEST(XMLParserTest, DelegateExceptionsLeaveTheParse) {
    struct Thrower : pf::XMLParserDelegate {
        void didStartElement(pf::XMLParser&, const std::string&, const std::string&, const std::string&,
                             const Attributes&) override {
            throw std::runtime_error("ParseError");
        }
    } thrower;
    pf::XMLParser parser(bytes("<a/>"));
    // The exception has to reach the caller of parse with its own type, not come back as a false
    // result with a parser error.
    EXPECT_THROW(parser.parse(thrower), std::runtime_error);
}

}  // namespace
