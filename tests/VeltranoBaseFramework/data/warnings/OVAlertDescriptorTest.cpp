/*
 * Exercises a warning descriptor: building it from a feed dictionary, fetching its texts lazily
 * from a delegate, copying and archiving it, and printing it. The delegate TextSource counts its
 * calls, so the tests can tell a kept text from a fresh question. A getter such as title() asks
 * when its text is empty, and one answer fills the four texts together, while extendedTitle()
 * merely returns what an earlier question left behind.
 */
#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"

#include <gtest/gtest.h>

#include "VeltranoBaseFramework/data/protocols/OVAlertDescriptorDelegate.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "tests/support/TestDates.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::utc;
using vbase::Number;
using vbase::OVAlertDescriptor;

class TextSource : public vbase::OVAlertDescriptorDelegate {
public:
    // Type 7 is the one known type. Others get an empty dictionary, which leaves the descriptor's
    // texts unset and the next getter free to ask again.
    pf::Dictionary configForDescriptor(const OVAlertDescriptor& descriptor) override {
        ++asked;
        if (!(descriptor.type() == Number(7))) return {};
        return {{"title", "Storm"}, {"description", "Gusts up to 100 km/h"}, {"imageSrc", "storm.png"},
                {"extendedTitle", "Storm, level 2"}};
    }
    int asked = 0;
};

// Answers the same question without adopting the protocol.
class LookAlike : public pf::Object {
public:
    pf::Dictionary configForDescriptor(const OVAlertDescriptor&) { return {{"title", "Storm"}}; }
};

// The type is a string and the severity a number, and both must end up as numbers. The two times
// write their offset differently, +01:00 and +0100, and both forms must be accepted.
pf::Dictionary stormFeedEntry() {
    return {{"type", "7"}, {"severity", 2}, {"start", "2016-03-01T14:00:00+01:00"}, {"end", "2016-03-01T20:00+0100"}};
}

class OVAlertDescriptorTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment env;
    std::shared_ptr<TextSource> source = std::make_shared<TextSource>();
};

TEST_F(OVAlertDescriptorTest, DictionaryGivesFieldsAndTextsFromTheDelegate) {
    const auto alert = OVAlertDescriptor::initWithDictionary(stormFeedEntry(), source);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->type(), Number(7));
    EXPECT_EQ(alert->severity(), Number(2));
    // 14:00 at one hour ahead of UTC is 13:00 UTC; likewise the end at 20:00 becomes 19:00.
    EXPECT_EQ(alert->startDTG(), utc(2016, 3, 1, 13));
    EXPECT_EQ(alert->endDTG(), utc(2016, 3, 1, 19));
    EXPECT_EQ(alert->title(), "Storm");
    EXPECT_EQ(alert->alertText(), "Gusts up to 100 km/h");
    EXPECT_EQ(alert->imageSrc(), "storm.png");
    EXPECT_EQ(alert->extendedTitle(), "Storm, level 2");
    // Four texts were read above, yet the first getter's answer supplied them together.
    EXPECT_EQ(source->asked, 1);
    // The dictionary form carries dates, not the feed's texts.
    const pf::Dictionary expected{{"type", 7}, {"severity", 2}, {"start", pf::Value(utc(2016, 3, 1, 13))},
                                  {"end", pf::Value(utc(2016, 3, 1, 19))}};
    EXPECT_EQ(pf::Value(alert->asDict()), pf::Value(expected));
}

TEST_F(OVAlertDescriptorTest, RefusedTimestampMakesNoDescriptor) {
    pf::Dictionary entry = stormFeedEntry();
    // A trailing Z is refused, unlike a numeric offset. An unreadable time rejects the whole
    // entry, whereas an absent one, as after the erase below, just leaves the date unset.
    entry["end"] = "2016-03-01T20:00:00Z";
    EXPECT_FALSE(OVAlertDescriptor::initWithDictionary(entry, source));
    entry.erase("end");
    const auto open = OVAlertDescriptor::initWithDictionary(entry, source);
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->endDTG());
}

TEST_F(OVAlertDescriptorTest, EmptyTextsAskAgainAndTheExtendedTitleWaitsForAnother) {
    OVAlertDescriptor alert;
    alert.setType(Number(3));
    alert.setDelegate(source);
    EXPECT_EQ(alert.extendedTitle(), std::nullopt);
    // Reading the extended title triggers no question. The next two getters ask once each, since
    // type 3 yields nothing to keep, which makes 2.
    EXPECT_EQ(source->asked, 0);
    EXPECT_EQ(alert.title(), std::nullopt);
    EXPECT_EQ(alert.alertText(), std::nullopt);
    EXPECT_EQ(source->asked, 2);

    alert.setType(Number(7));
    EXPECT_EQ(alert.extendedTitle(), std::nullopt);
    // The third question, now for type 7, fills the other texts as well, so the reads after it
    // leave the count at 3.
    EXPECT_EQ(alert.imageSrc(), "storm.png");
    EXPECT_EQ(alert.extendedTitle(), "Storm, level 2");
    // Filled texts are kept.
    EXPECT_EQ(alert.title(), "Storm");
    EXPECT_EQ(source->asked, 3);
}

TEST_F(OVAlertDescriptorTest, DelegateThatDoesNotAdoptTheProtocolIsNotAsked) {
    const auto lookAlike = std::make_shared<LookAlike>();
    // The delegate is stored as given, but it lacks the OVAlertDescriptorDelegate base, so its
    // method of the same name is not called.
    const auto alert = OVAlertDescriptor::initWithDictionary(stormFeedEntry(), lookAlike);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), std::nullopt);
    EXPECT_EQ(alert->delegate(), lookAlike);
}

TEST_F(OVAlertDescriptorTest, CopiesAndArchivesKeepTheFieldsButNotTheTexts) {
    const auto alert = OVAlertDescriptor::initWithDictionary(stormFeedEntry(), source);
    ASSERT_TRUE(alert);
    const auto twin = alert->copy();
    EXPECT_EQ(pf::Value(twin->asDict()), pf::Value(alert->asDict()));
    EXPECT_EQ(twin->delegate(), source);
    // The order matters: the copy starts without texts, and title() on the next line would fill
    // the extended title too.
    EXPECT_EQ(twin->extendedTitle(), std::nullopt);
    EXPECT_EQ(twin->title(), "Storm");

    const auto bytes = pf::KeyedArchiver::archivedDataWithRootObject(pf::Value(alert));
    ASSERT_TRUE(bytes);
    const auto back = pf::KeyedUnarchiver::unarchivedObjectOfClasses(
        {pf::KeyedUnarchiver::allowedClass<OVAlertDescriptor>()}, *bytes);
    ASSERT_TRUE(back);
    const auto decoded = back->objectAs<OVAlertDescriptor>();
    ASSERT_TRUE(decoded);
    EXPECT_EQ(pf::Value(decoded->asDict()), pf::Value(alert->asDict()));
    // The delegate is not archived, so the decoded descriptor has nobody to ask and its title
    // stays unset.
    EXPECT_FALSE(decoded->delegate());
    EXPECT_EQ(decoded->title(), std::nullopt);
}

TEST_F(OVAlertDescriptorTest, DescriptionShowsTheStoredTitleAndFields) {
    const auto alert = OVAlertDescriptor::initWithDictionary(stormFeedEntry());
    ASSERT_TRUE(alert);
    const std::string text = alert->description();
    // With start position 0, rfind can match at the very beginning alone, which makes this a
    // prefix test.
    EXPECT_EQ(text.rfind("<OVAlertDescriptor: ", 0), 0u) << text;
    EXPECT_NE(text.find(", type 7, severity 2, start "), std::string::npos) << text;
}

}  // namespace
