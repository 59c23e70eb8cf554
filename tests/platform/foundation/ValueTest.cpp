/*
 * Fixes the reading rules of pf::Value, where a wrong type or a missing member gives an empty
 * result or null rather than a failure, and the text forms of values, errors and objects.
 */
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

#include "platform/foundation/Error.h"

namespace {

struct Record : pf::Object {
    int n = 7;
};

TEST(ValueTest, CheckedReadsRefuseOtherTypes) {
    pf::Value i(42);
    EXPECT_EQ(i.integerValue(), 42);
    // numberValue takes integers and reals alike, while realValue refuses an integer instead of
    // converting it.
    EXPECT_EQ(i.numberValue(), 42.0);
    EXPECT_FALSE(i.realValue());
    EXPECT_FALSE(i.stringValue());
    EXPECT_FALSE(i.boolValue());

    pf::Value s("x");
    EXPECT_FALSE(s.integerValue());
    EXPECT_FALSE(s.numberValue());
    EXPECT_EQ(*s.string(), "x");
}

TEST(ValueTest, MissingMembersReadAsNull) {
    pf::Value v(pf::Dictionary{{"a", pf::Array{1, "two"}}});
    EXPECT_EQ(v["a"][1].stringValue(), "two");
    EXPECT_TRUE(v["a"][5].isNull());
    // Looking up a member of null gives null again, so a chain of lookups needs no check at each
    // step.
    EXPECT_TRUE(v["missing"]["deeper"].isNull());
    EXPECT_TRUE(pf::Value(3)["a"].isNull());
}

TEST(ValueTest, ObjectsKeepIdentityAndType) {
    auto rec = std::make_shared<Record>();
    pf::Value v(rec);
    EXPECT_EQ(v.type(), pf::Value::Type::Object);
    EXPECT_EQ(v.objectAs<Record>()->n, 7);
    EXPECT_EQ(v, pf::Value(rec));
    // Objects compare by identity: both records hold n = 7 and still differ.
    EXPECT_NE(v, pf::Value(std::make_shared<Record>()));
}

TEST(ValueTest, DescriptionsArePlain) {
    EXPECT_EQ(pf::Value(2.0).description(), "2");
    EXPECT_EQ(pf::Value(2.5).description(), "2.5");
    EXPECT_EQ(pf::Value("abc").description(), "abc");
    EXPECT_EQ(pf::Value(pf::Array{1, "b"}).description(), "(1, b)");
}

TEST(ErrorTest, EmptyErrorIsFalse) {
    EXPECT_FALSE(pf::Error());
    pf::Error e("de.orvenna.WeatherService", -9998);
    EXPECT_TRUE(e);
    EXPECT_EQ(e.localizedDescription(), "de.orvenna.WeatherService error -9998");
    EXPECT_EQ(pf::Error::withDescription("d", 1, "boom").localizedDescription(), "boom");
}

}  // namespace

namespace probe {
struct Named : pf::Object {};
}  // namespace probe

TEST(ObjectTest, DescriptionNamesTheClassWithoutNamespaces) {
    probe::Named n;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the address after "0x" varies between runs.
    EXPECT_EQ(n.description().rfind("<Named: 0x", 0), 0u) << n.description();
}
