#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "tests/support/TestEnvironment.h"

namespace {

using pf::PropertyList;
using pf::Value;

const pf::Date kWholeDate = pf::Date::fromTimeIntervalSince1970(1462104000);

Value sample() {
    return Value(pf::Dictionary{
        {"int", 3},
        {"negative", -9999},
        {"big", 1LL << 40},
        {"whole", 2.0},
        {"fraction", 0.1},
        {"yes", true},
        {"no", false},
        {"text", "Grüße & <tags>"},
        {"empty", ""},
        {"data", pf::Data{0, 1, 0xFE, 0xFF}},
        {"date", kWholeDate},
        {"list", pf::Array{1, "two", pf::Array{}, pf::Dictionary{{"deep", 4.5}}}},
    });
}

TEST(PropertyListTest, RoundTripsKeepTypesInBothFormats) {
    for (auto format : {PropertyList::Format::XML, PropertyList::Format::Binary}) {
        pf::Error error;
        auto bytes = PropertyList::write(sample(), format, &error);
        ASSERT_TRUE(bytes) << error.description();
        auto back = PropertyList::read(*bytes, &error);
        ASSERT_TRUE(back) << error.description();
        EXPECT_EQ(*back, sample());
        EXPECT_EQ((*back)["whole"].type(), Value::Type::Real);
        EXPECT_EQ((*back)["int"].type(), Value::Type::Integer);
    }
}

TEST(PropertyListTest, BinaryDatesKeepFractionsEitherSideOfTheReferenceDate) {
    for (double seconds : {1462104000.25, 946684770.75, 0.0, -1000.5}) {
        const Value date(pf::Date::fromTimeIntervalSince1970(seconds));
        auto back = PropertyList::read(*PropertyList::write(date, PropertyList::Format::Binary));
        ASSERT_TRUE(back);
        EXPECT_DOUBLE_EQ(back->dateValue()->timeIntervalSince1970(), seconds);
    }
}

TEST(PropertyListTest, ReadsABinaryFixtureWrittenByAnotherTool) {
    pf::Error error;
    auto doc = PropertyList::readFile(testsupport::TestEnvironment::fixture("plist/featured.bplist"), &error);
    ASSERT_TRUE(doc) << error.description();
    const Value& feeds = (*doc)["Sections"][0]["Feeds"];
    EXPECT_EQ(feeds[0]["type"].stringValue(), "feed");
    EXPECT_EQ(feeds[0]["pubDate"].dateValue(), pf::Date::fromTimeIntervalSince1970(1456837200));  // 2016-03-01 13:00Z
    EXPECT_EQ(feeds[1]["pubDate"].dateValue(), pf::Date::fromTimeIntervalSince1970(946684770));   // 1999-12-31 23:59:30Z
    EXPECT_EQ((*doc)["currenttime"].dateValue(), pf::Date::fromTimeIntervalSince1970(1462104000.5));
    EXPECT_EQ((*doc)["version"].integerValue(), 3);
    EXPECT_EQ((*doc)["negative"].integerValue(), -42);
    EXPECT_EQ((*doc)["whole"].realValue(), 2.0);
    EXPECT_EQ((*doc)["ratio"].realValue(), 0.75);
    EXPECT_EQ((*doc)["enabled"].boolValue(), true);
    EXPECT_EQ((*doc)["disabled"].boolValue(), false);
    EXPECT_EQ(*(*doc)["blob"].data(), (pf::Data{0x00, 0x01, 0xFE, 0xFF}));
    EXPECT_EQ((*doc)["label"].stringValue(), "Grüße");

    // Reading a member as another type gives none.
    EXPECT_FALSE((*doc)["version"].stringValue());
    EXPECT_FALSE((*doc)["label"].integerValue());
    EXPECT_FALSE((*doc)["enabled"].integerValue());
}

TEST(PropertyListTest, TruncatedOrMalformedInputIsAnError) {
    std::ifstream in(testsupport::TestEnvironment::fixture("plist/featured.bplist"), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> inputs = {"", "garbage", "<plist><dict><key>a</key></plist>", "bplist00"};
    for (std::size_t cut : {std::size_t{9}, whole.size() / 2, whole.size() - 1}) inputs.push_back(whole.substr(0, cut));
    for (const std::string& input : inputs) {
        pf::Error error;
        EXPECT_FALSE(PropertyList::read(input, &error)) << input.size();
        EXPECT_EQ(error.domain(), PropertyList::kErrorDomain);
        EXPECT_EQ(error.code(), PropertyList::kReadCorruptError);
    }
}

// A binary list of `depth` arrays, each holding the next.
std::string nestedBinary(std::uint32_t depth) {
    auto be32 = [](std::string& out, std::uint64_t v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (std::uint32_t i = 0; i <= depth; ++i) {
        offsets.push_back(out.size());
        if (i == depth) {
            out += static_cast<char>(0xA0);
            break;
        }
        out += static_cast<char>(0xA1);
        be32(out, i + 1, 4);
    }
    const std::uint64_t table = out.size();
    for (std::uint64_t offset : offsets) be32(out, offset, 4);
    out += std::string(6, '\0');
    out += '\x04';
    out += '\x04';
    be32(out, offsets.size(), 8);
    be32(out, 0, 8);
    be32(out, table, 8);
    return out;
}

TEST(PropertyListTest, DeepNestingIsRefusedNotFollowed) {
    EXPECT_TRUE(PropertyList::read(nestedBinary(100)));
    for (std::uint32_t depth : {600u, 200000u}) {
        pf::Error error;
        EXPECT_FALSE(PropertyList::read(nestedBinary(depth), &error)) << depth;
        EXPECT_EQ(error.code(), PropertyList::kReadCorruptError);
    }
    std::string xml = "<plist>";
    for (int i = 0; i < 600; ++i) xml += "<array>";
    for (int i = 0; i < 600; ++i) xml += "</array>";
    EXPECT_FALSE(PropertyList::read(xml + "</plist>"));
}

// The second one's key objects lie at offsets inside the file's header, which the reader follows.
TEST(PropertyListTest, AKeyHoldingNulIsRefused) {
    for (const char* name : {"plist/nul-key.bplist", "plist/nul-key-in-header.bplist"}) {
        pf::Error error;
        EXPECT_FALSE(PropertyList::readFile(testsupport::TestEnvironment::fixture(name), &error)) << name;
        EXPECT_EQ(error.code(), PropertyList::kReadCorruptError) << name;
    }
}

TEST(PropertyListTest, NullAndObjectsAreRefusedOnWrite) {
    struct Record : pf::Object {};
    for (const Value& v : {Value(), Value(pf::Array{1, Value()}),
                           Value(pf::Dictionary{{"o", Value(std::make_shared<Record>())}})}) {
        pf::Error error;
        EXPECT_FALSE(PropertyList::isPropertyList(v));
        EXPECT_FALSE(PropertyList::write(v, PropertyList::Format::Binary, &error));
        EXPECT_EQ(error.code(), PropertyList::kWriteInvalidError);
    }
    EXPECT_TRUE(PropertyList::isPropertyList(sample()));
}

TEST(PropertyListTest, FilesAreWrittenWholeAndReadBack) {
    testsupport::TestEnvironment env;
    const auto file = env.sandbox() / "config.plist";
    ASSERT_TRUE(PropertyList::writeFile(file, sample(), PropertyList::Format::XML));
    EXPECT_EQ(PropertyList::readFile(file), sample());
    ASSERT_TRUE(PropertyList::writeFile(file, Value(pf::Array{1}), PropertyList::Format::Binary));
    EXPECT_EQ(PropertyList::readFile(file), Value(pf::Array{1}));

    pf::Error error;
    EXPECT_FALSE(PropertyList::readFile(env.sandbox() / "missing.plist", &error));
    EXPECT_TRUE(error);
    EXPECT_FALSE(PropertyList::writeFile(env.sandbox() / "no" / "folder.plist", sample(),
                                         PropertyList::Format::XML, &error));
    EXPECT_TRUE(error);
}

}  // namespace
