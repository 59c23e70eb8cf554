/*
 * Feeds whole warning documents to a parser object and checks the descriptors, the location
 * identifier and the error it leaves behind. parseData() tells whether the body is usable, not
 * whether it was well-formed: a document cut off after its first complete warning succeeds and
 * still sets error(). When it returns false, result() is empty. Numbers fall back to 0, but a
 * refused timestamp rejects the whole body.
 */
#include "VeltranoBaseFramework/data/warnings/OVAlertParser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "tests/support/TestDates.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::TestEnvironment;
using testsupport::utc;
using vbase::Number;
using vbase::OVAlertDescriptor;
using vbase::OVAlertParser;

pf::Data fixture(const std::string& name) {
    std::ifstream in(TestEnvironment::fixture("alerts/" + name), std::ios::binary);
    return pf::Data(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::shared_ptr<OVAlertDescriptor>> alertsOf(const OVAlertParser& reader) {
    std::vector<std::shared_ptr<OVAlertDescriptor>> alerts;
    // The list is dereferenced unchecked, so call this after a successful parse, when the key is
    // present.
    const pf::Value list = pf::Value(reader.result())[vbase::OVAlertListKey];
    for (const pf::Value& element : *list.array()) alerts.push_back(element.objectAs<OVAlertDescriptor>());
    return alerts;
}

class OVAlertParserTest : public ::testing::Test {
protected:
    TestEnvironment env;
    OVAlertParser reader;
};

TEST_F(OVAlertParserTest, ReadsTheAlertsOfTheLastListInDocumentOrder) {
    ASSERT_TRUE(reader.parseData(fixture("alert-feed.xml")));
    EXPECT_FALSE(reader.error());
    EXPECT_EQ(reader.lid(), "18228265");
    const auto alerts = alertsOf(reader);
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_EQ(alerts[0]->type(), Number(2));
    EXPECT_EQ(alerts[0]->severity(), Number(1));
    EXPECT_EQ(alerts[0]->startDTG(), utc(2016, 3, 1, 13));
    EXPECT_EQ(alerts[0]->endDTG(), utc(2016, 3, 1, 19));
    // Absent or unreadable numbers are 0, absent times none.
    EXPECT_EQ(alerts[1]->severity(), Number(0));
    EXPECT_EQ(alerts[1]->endDTG(), utc(2016, 3, 2, 5));
    EXPECT_EQ(alerts[2]->type(), Number(0));
    EXPECT_FALSE(alerts[2]->startDTG());
    EXPECT_FALSE(alerts[2]->delegate());
    EXPECT_EQ(alerts[2]->extendedTitle(), std::nullopt);
}

TEST_F(OVAlertParserTest, MalformedDocumentKeepsTheAlertsBeforeTheFault) {
    ASSERT_TRUE(reader.parseData(fixture("alert-feed-truncated.xml")));
    // Success and an error occur together here: the error reports the fault, the return value says
    // that at least one warning was read.
    EXPECT_EQ(reader.error().domain(), pf::XMLParser::kErrorDomain);
    const auto alerts = alertsOf(reader);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->type(), Number(2));
}

TEST_F(OVAlertParserTest, BodyThatBreaksOffBeforeItsFirstAlertIsUnreadable) {
    const std::string bodies[] = {"", "Service unavailable", R"(<alerts lid="18228265"><alert type="2")"};
    for (const std::string& body : bodies) {
        // A new parser for each body keeps the result and error of one case from showing up in the
        // next.
        OVAlertParser fresh;
        EXPECT_FALSE(fresh.parseData(pf::Data(body.begin(), body.end()))) << body;
        EXPECT_TRUE(fresh.result().empty()) << body;
        EXPECT_EQ(fresh.error().domain(), pf::XMLParser::kErrorDomain) << body;
    }
}

TEST_F(OVAlertParserTest, DocumentWithoutAlertsGivesAnEmptyList) {
    const std::string page = "<html><body>Internal error</body></html>";
    // Well-formed markup is accepted even without a single alert element, so the parser does not
    // tell an error page from an empty feed.
    ASSERT_TRUE(reader.parseData(pf::Data(page.begin(), page.end())));
    EXPECT_TRUE(alertsOf(reader).empty());
}

TEST_F(OVAlertParserTest, RefusedTimestampMakesTheWholeBodyUnreadable) {
    // A refused time is treated more strictly than a syntax fault: the result stays empty instead
    // of holding the warnings read before it.
    EXPECT_FALSE(reader.parseData(fixture("alert-feed-zulu.xml")));
    EXPECT_TRUE(reader.result().empty());
}

}  // namespace
