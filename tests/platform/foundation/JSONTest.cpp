/*
 * Checks parsing and writing of JSON: how numbers are typed, which texts and values are refused,
 * and that written text reads back as an equal value. Both directions return an empty optional on
 * failure and report the reason through an optional error pointer.
 */
#include "platform/foundation/JSON.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using pf::JSON;
using pf::Value;

TEST(JSONTest, IntegersStayIntegersAndRealsStayReals) {
    auto v = JSON::parse(R"({"a":8,"b":8.0,"c":-3,"d":1e2,"e":18446744073709551615,"f":"Grüße","g":[true,null]})");
    ASSERT_TRUE(v);
    EXPECT_EQ((*v)["a"].integerValue(), 8);
    EXPECT_EQ((*v)["b"].realValue(), 8.0);
    EXPECT_EQ((*v)["c"].integerValue(), -3);
    EXPECT_EQ((*v)["d"].realValue(), 100.0);
    EXPECT_EQ((*v)["e"].type(), Value::Type::Real);  // beyond 64 bits
    EXPECT_EQ((*v)["f"].stringValue(), "Grüße");
    EXPECT_EQ((*v)["g"], Value(pf::Array{true, Value()}));
}

TEST(JSONTest, InvalidTextIsAnError) {
    // Among these are a missing value, a trailing comma, a cut literal, text after the end, single
    // quotes and a byte that is not UTF-8. All share one code.
    for (const char* text : {"", "{", R"({"a":})", "[1,]", "nul", "{} x", "{'a':1}", "\xff"}) {
        // A new error for each text, so a code left by the previous one cannot pass.
        pf::Error error;
        EXPECT_FALSE(JSON::parse(text, &error)) << text;
        EXPECT_EQ(error.domain(), JSON::kErrorDomain);
        EXPECT_EQ(error.code(), JSON::kReadInvalidError);
    }
}

TEST(JSONTest, TopLevelScalarsNeedFragmentsAllowed) {
    EXPECT_FALSE(JSON::parse("5"));
    EXPECT_EQ(JSON::parse("5", JSON::ReadOptions{.allowFragments = true}), Value(5));
    EXPECT_EQ(JSON::parse("\"x\"", JSON::ReadOptions{.allowFragments = true}), Value("x"));
}

TEST(JSONTest, DeepNestingIsRefused) {
    EXPECT_TRUE(JSON::parse(std::string(100, '[') + std::string(100, ']')));
    pf::Error error;
    // This text is also unclosed and so invalid anyway; what counts is that the parser returns an
    // error for 100000 levels and does not exhaust the stack.
    EXPECT_FALSE(JSON::parse(std::string(100000, '['), &error));
    EXPECT_EQ(error.code(), JSON::kReadInvalidError);
}

TEST(JSONTest, WritesCompactOrPrettyAndReadsBack) {
    const Value v(pf::Dictionary{{"name", "Berlin"}, {"uid", 18228265}, {"latitude", 52.53}, {"list", pf::Array{true, Value()}}});
    // Keys come out in alphabetical order, not in the order given, so the whole text can be
    // compared.
    EXPECT_EQ(JSON::write(v), R"({"latitude":52.53,"list":[true,null],"name":"Berlin","uid":18228265})");
    auto pretty = JSON::write(v, JSON::Layout::Pretty);
    ASSERT_TRUE(pretty);
    // Members are indented by two spaces for each level, with a space after the colon.
    EXPECT_NE(pretty->find("\n  \"name\": \"Berlin\""), std::string::npos);
    EXPECT_EQ(JSON::parse(*pretty), v);
    EXPECT_EQ(JSON::write(Value(2.0)), "2.0");  // a real stays recognisable
}

TEST(JSONTest, ValuesWithoutAJSONFormAreRefused) {
    struct Record : pf::Object {};
    // A date, raw bytes, an object, a number that is not finite and a string that is not UTF-8.
    // The last two sit inside containers, so one bad element must refuse the whole value.
    for (const Value& v : {Value(pf::Date()), Value(pf::Data{1}), Value(std::make_shared<Record>()),
                           Value(pf::Array{NAN}), Value(pf::Dictionary{{"s", std::string("\xff")}})}) {
        pf::Error error;
        EXPECT_FALSE(JSON::write(v, JSON::Layout::Compact, &error)) << v.description();
        EXPECT_EQ(error.code(), JSON::kWriteInvalidError);
    }
}

}  // namespace
