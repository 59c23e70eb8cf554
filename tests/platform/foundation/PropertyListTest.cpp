/*
 * Writes values with PropertyList, reads them back and compares, in both the XML and the binary
 * format, and feeds the reader input it has to refuse. Binary input is built byte by byte: bytes
 * makes one object, nestedBinary a chain of arrays, and binaryOf puts header, objects, offset
 * table and trailer around them. The tests that inspect a refusal look at the error code as well
 * as the empty result, since callers tell corrupt input from an unwritable value by it. File
 * access goes through fixtures and a sandbox folder.
 */
#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <vector>

#include "tests/support/TestEnvironment.h"

namespace {

using pf::PropertyList;
using pf::Value;

// A whole number of seconds, because XML dates drop fractions and sample() has to survive both
// formats unchanged.
const pf::Date kWholeDate = pf::Date::fromTimeIntervalSince1970(1462104000);

// Holds each kind of value the formats carry, including nested and empty containers. 1LL << 40
// needs more than four bytes, 2.0 could be mistaken for an integer, and the text needs both UTF-8
// and XML escaping. Every call builds a fresh, equal value, so it also serves as the expected
// result.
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
        // The reader is not told the format, so read has to recognise it from the bytes in both
        // passes of the loop.
        auto bytes = PropertyList::write(sample(), format, &error);
        ASSERT_TRUE(bytes) << error.description();
        auto back = PropertyList::read(*bytes, &error);
        ASSERT_TRUE(back) << error.description();
        EXPECT_EQ(*back, sample());
        // Checked by type because a real written as plain "2" would come back as an integer.
        EXPECT_EQ((*back)["whole"].type(), Value::Type::Real);
        EXPECT_EQ((*back)["int"].type(), Value::Type::Integer);
    }
}

// Binary dates count from 2001-01-01, which is 978307200 in 1970 seconds. 1462104000.25 is
// therefore stored as 483796800.25 and 946684770.75 as -31622429.25, so both signs are covered.
// The fractions are quarters and halves, which a double holds exactly before and after that shift.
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
    // ASSERT rather than EXPECT, because the lines below dereference doc and must not run without
    // it.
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
    // A boolean does not pass for the integer 1, so callers have to ask for the type that was
    // stored.
    EXPECT_FALSE((*doc)["enabled"].integerValue());
}

// Each broken input has to give the same domain and code, whichever format it resembles and
// wherever the reader gives up.
TEST(PropertyListTest, TruncatedOrMalformedInputIsAnError) {
    std::ifstream in(testsupport::TestEnvironment::fixture("plist/featured.bplist"), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Nothing at all, text in neither format, a dict that is never closed, and a binary header
    // with nothing behind it.
    std::vector<std::string> inputs = {"", "garbage", "<plist><dict><key>a</key></plist>", "bplist00"};
    // The cuts leave the header plus one byte, half the file, and all but the last byte. A binary
    // list is read from its trailer at the end, so losing a single byte already shifts every field
    // there. The braces around 9 give the list one element type, as the other two are size_t.
    for (std::size_t cut : {std::size_t{9}, whole.size() / 2, whole.size() - 1}) inputs.push_back(whole.substr(0, cut));
    for (const std::string& input : inputs) {
        pf::Error error;
        // Prints the length, as the input itself may be binary.
        EXPECT_FALSE(PropertyList::read(input, &error)) << input.size();
        EXPECT_EQ(error.domain(), PropertyList::kErrorDomain);
        EXPECT_EQ(error.code(), PropertyList::kReadCorruptError);
    }
}

// Appends the lowest `bytes` bytes of v, highest first: 0x1234 with a width of 4 becomes 00 00 12
// 34. The width may be at most 8, since a larger one would shift a 64-bit value by 64 bits or
// more, which is undefined. Higher bytes that do not fit the width are dropped silently.
void appendBigEndian(std::string& out, std::uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A binary list of the given objects (marker and content each), the first one the root, with
// references of `refSize` bytes and four-byte offsets.
std::string binaryOf(const std::vector<std::string>& objects, int refSize = 1) {
    // For the objects A1 01 and 10 07 the offsets are 8 and 10, the table starts at 12 and takes 8
    // bytes, and the trailer brings the file to 52 bytes.
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const std::string& object : objects) {
        // Taken before the object is appended, so it points at the marker. Offsets count from the
        // start of the file, header included, which puts the first object at 8.
        offsets.push_back(out.size());
        out += object;
    }
    const std::uint64_t table = out.size();
    for (std::uint64_t offset : offsets) appendBigEndian(out, offset, 4);
    // The trailer is always 32 bytes: six unused ones, the two widths, then three eight-byte
    // numbers for object count, root index and table position. The reader finds it by its distance
    // from the end, so nothing may follow it.
    out += std::string(6, '\0');
    // The offset width, which must match the 4 passed to appendBigEndian for the table above.
    out += '\x04';
    out += static_cast<char>(refSize);
    appendBigEndian(out, offsets.size(), 8);
    // The root's index, which is why callers put the root object first.
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, table, 8);
    return out;
}

// A binary list of `depth` arrays, each holding the next.
std::string nestedBinary(std::uint32_t depth) {
    std::vector<std::string> objects;
    objects.reserve(depth + 1);
    // Object i refers to object i + 1. With a depth of 2 the objects are an array holding 1, an
    // array holding 2, and the empty array that ends the chain.
    for (std::uint32_t i = 0; i < depth; ++i) {
        // In an array marker the low half is the element count, so A1 announces one reference and
        // A0 none.
        std::string array(1, static_cast<char>(0xA1));
        appendBigEndian(array, i + 1, 4);
        objects.push_back(std::move(array));
    }
    objects.emplace_back(1, static_cast<char>(0xA0));
    // Four-byte references, as the 200000 levels used below would not fit in one or two. The width
    // must equal the one used for the references in the loop.
    return binaryOf(objects, 4);
}

// Takes ints so that values above 0x7F can be listed without narrowing errors. Appending one char
// at a time keeps zero bytes, which a string literal turned into std::string would end at.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// Each date is checked inside an array in both formats, then alone as the root against its literal
// XML text.
TEST(PropertyListTest, DatesOfAnyYearTheFormatsCarryRoundTrip) {
    struct Case {
        const char* what;
        const char* xml;
        double since1970;
    };
    const Case cases[] = {
        {"year 1", "0001-01-01T00:00:00Z", -62135596800.0},
        {"year 1900", "1900-02-28T12:30:15Z", -2203932585.0},
        {"before the 32-bit range", "1901-12-13T20:45:51Z", -2147483649.0},
        {"the reference date", "2001-01-01T00:00:00Z", 978307200.0},
        {"after the 32-bit range", "2070-06-01T00:00:00Z", 3168806400.0},
        {"year 9999", "9999-12-31T23:59:59Z", 253402300799.0},
    };
    for (const Case& c : cases) {
        const Value date(pf::Date::fromTimeIntervalSince1970(c.since1970));
        for (auto format : {PropertyList::Format::XML, PropertyList::Format::Binary}) {
            pf::Error error;
            const auto written = PropertyList::write(Value(pf::Array{date}), format, &error);
            ASSERT_TRUE(written) << c.what << ": " << error.description();
            const auto back = PropertyList::read(*written, &error);
            ASSERT_TRUE(back) << c.what << ": " << error.description();
            EXPECT_EQ((*back)[0], date) << c.what;
        }
        // Compared with fixed text in both directions, since a round trip alone would also pass if
        // writer and reader made the same mistake.
        const std::string xml = std::string("<plist><date>") + c.xml + "</date></plist>";
        EXPECT_EQ(PropertyList::read(xml), date) << c.what;
        const pf::Data written = PropertyList::write(date, PropertyList::Format::XML).value();
        const std::string text(written.begin(), written.end());
        EXPECT_NE(text.find(c.xml), std::string::npos) << text;
    }
    // Binary dates keep their fraction in any year; XML ones are whole seconds.
    const Value early(pf::Date::fromTimeIntervalSince1970(-5e9 + 0.25));
    EXPECT_EQ(PropertyList::read(*PropertyList::write(early, PropertyList::Format::Binary)), early);
    // -4999999999.75 becomes -5000000000. Cutting the fraction off towards zero would give
    // -4999999999, a second too late for dates before 1970.
    EXPECT_EQ(PropertyList::read(*PropertyList::write(early, PropertyList::Format::XML)),
              Value(pf::Date::fromTimeIntervalSince1970(-5e9)));
    // Beyond what XML carries, or no date at all: refused on write, never written wrong.
    for (double since1970 : {-62135596801.0, 253402300800.0, std::numeric_limits<double>::infinity()}) {
        pf::Error error;
        // The two finite values lie one second outside the range on either side: just before year
        // 1 and at the first second of year 10000, which four digits cannot show.
        EXPECT_FALSE(PropertyList::write(Value(pf::Date::fromTimeIntervalSince1970(since1970)), PropertyList::Format::XML,
                                         &error));
        EXPECT_EQ(error.code(), PropertyList::kWriteInvalidError);
    }
    // NaN is refused even in the binary format, although that has no calendar limits and could
    // store the bits.
    EXPECT_FALSE(PropertyList::write(Value(pf::Date::fromTimeIntervalSince1970(std::nan(""))),
                                     PropertyList::Format::Binary));
    // Each text breaks one rule: a five-digit year, a day February lacks, hour 24, a blank for the
    // T, a missing Z, and year 0.
    for (const char* text : {"10000-01-01T00:00:00Z", "2024-02-30T00:00:00Z", "2024-01-01T24:00:00Z",
                             "2024-01-01 00:00:00Z", "2024-01-01T00:00:00", "0000-01-01T00:00:00Z"}) {
        EXPECT_FALSE(PropertyList::read(std::string("<plist><date>") + text + "</date></plist>")) << text;
    }
}

TEST(PropertyListTest, IntegersStayExactOrTheFileIsRefused) {
    struct Case {
        const char* what;
        // Marker and content of a single integer object, placed at index 1 behind the root array.
        std::string object;
        std::optional<long long> value;  // none: refused
    };
    // The low half of the marker is the power of two of the byte count: 0x10 has one byte, 0x13
    // eight, 0x14 sixteen. One byte is read without a sign, so FF is 255, while eight and sixteen
    // bytes are signed. A sixteen-byte value is accepted only if it fits a long long, so 2^63 is
    // refused where 2^63 - 1 is not.
    const Case cases[] = {
        {"one byte", bytes({0x10, 0xFF}), 255},
        {"eight bytes, negative", bytes({0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}), -2},
        {"sixteen bytes, below 2^63", bytes({0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
         std::numeric_limits<long long>::max()},
        {"sixteen bytes, negative",
         bytes({0x14, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}),
         std::numeric_limits<long long>::min()},
        {"2^63", bytes({0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0}), std::nullopt},
        {"2^64 - 1", bytes({0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), std::nullopt},
        {"beyond 64 bits", bytes({0x14, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}), std::nullopt},
    };
    for (const Case& c : cases) {
        pf::Error error;
        // The root A1 01 is an array whose one reference names object 1, the integer under test.
        const auto value = PropertyList::read(binaryOf({bytes({0xA1, 1}), c.object}), &error);
        if (!c.value) {
            EXPECT_FALSE(value) << c.what;
            EXPECT_EQ(error.code(), PropertyList::kReadCorruptError) << c.what;
            continue;
        }
        ASSERT_TRUE(value) << c.what << ": " << error.description();
        EXPECT_EQ((*value)[0].integerValue(), c.value) << c.what;
    }
    // One above the largest value, 2^64 - 1, one below the smallest, digits with letters behind
    // them, and no digits. None may be clamped, wrapped or cut short.
    for (const char* text : {"9223372036854775808", "18446744073709551615", "-9223372036854775809", "12abc", ""}) {
        EXPECT_FALSE(PropertyList::read(std::string("<plist><integer>") + text + "</integer></plist>")) << text;
    }
    // Blanks around the number are allowed. The smallest value gets its own check because its
    // magnitude has no positive long long, so parsing the digits first and negating afterwards
    // would overflow.
    EXPECT_EQ(PropertyList::read("<plist><integer> -9223372036854775808 </integer></plist>"),
              Value(std::numeric_limits<long long>::min()));
    // Besides the extremes, these lie at the steps between byte widths: 255 still fits one
    // unsigned byte, 65536 no longer fits two, and 2^32 no longer fits four.
    for (long long edge : {std::numeric_limits<long long>::min(), -1LL, 0LL, 255LL, 65536LL, 1LL << 32,
                           std::numeric_limits<long long>::max()}) {
        for (auto format : {PropertyList::Format::XML, PropertyList::Format::Binary}) {
            EXPECT_EQ(PropertyList::read(*PropertyList::write(Value(edge), format)), Value(edge)) << edge;
        }
    }
}

TEST(PropertyListTest, RealsKeepTheirSignAndTheirSpecialValues) {
    // 0.1 has no exact binary form, so the XML text needs enough digits to lead back to the same
    // double. 1.7976931348623157e308 is the largest finite one.
    const double values[] = {-0.0, 0.0, 0.1, -1e-300, 1.7976931348623157e308, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (auto format : {PropertyList::Format::XML, PropertyList::Format::Binary}) {
        for (double v : values) {
            const auto back = PropertyList::read(*PropertyList::write(Value(v), format));
            ASSERT_TRUE(back && back->realValue()) << v;
            EXPECT_EQ(*back->realValue(), v);
            // Needed next to the comparison above, because -0.0 == 0.0 holds and a lost sign would
            // go unnoticed.
            EXPECT_EQ(std::signbit(*back->realValue()), std::signbit(v)) << v;
        }
        // Kept out of the values above, as NaN never equals itself and the equality check would
        // fail.
        const auto nan = PropertyList::read(*PropertyList::write(Value(std::nan("")), format));
        ASSERT_TRUE(nan && nan->realValue());
        EXPECT_TRUE(std::isnan(*nan->realValue()));
    }
    EXPECT_TRUE(std::signbit(*PropertyList::read("<plist><real>-0.0</real></plist>")->realValue()));
    EXPECT_EQ(PropertyList::read("<plist><real>+1.5E+2</real></plist>"), Value(150.0));
    EXPECT_FALSE(PropertyList::read("<plist><real>one</real></plist>"));
}

TEST(PropertyListTest, XMLTextsComeBackAsWrittenOrAreRefused) {
    // XML parsers turn a bare \r\n or \r into \n, so the writer has to escape carriage returns to
    // keep them. The other texts cover outer blanks, an empty string, markup characters, and a
    // character that takes four bytes in UTF-8.
    const Value texts(pf::Array{"a\r\nb\rc", "  blanks kept  ", "", "<&>\"'", "Grüße ✓ 𝄞"});
    auto back = PropertyList::read(*PropertyList::write(texts, PropertyList::Format::XML));
    EXPECT_EQ(back, texts);
    // XML 1.0 cannot carry other control characters: refused, rather than a file no one can read.
    pf::Error error;
    EXPECT_FALSE(PropertyList::write(Value("bell\a"), PropertyList::Format::XML, &error));
    EXPECT_EQ(error.code(), PropertyList::kWriteInvalidError);
    // The explicit length 7 keeps the NUL and what follows it; without it the key would be just
    // "nul". Keys are held to the same rule as text values.
    EXPECT_FALSE(PropertyList::write(Value(pf::Dictionary{{std::string("nul\0key", 7), 1}}), PropertyList::Format::XML));
    // The same text is fine in binary, which stores characters by count and needs no escaping.
    EXPECT_TRUE(PropertyList::write(Value("bell\a"), PropertyList::Format::Binary));

    // As other tools write them: a document type, empty elements, a root outside "plist", data in lines.
    const std::string other = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<!DOCTYPE plist PUBLIC \"-//X//DTD PLIST 1.0//EN\" \"http://example.com/plist.dtd\">\n"
                              "<plist version=\"1.0\"><dict><key>e</key><string/><key>d</key><data>\n\tAAH+\n\t/w==\n"
                              "</data><key>l</key><array/><key>m</key><dict/><key>t</key><true/></dict></plist>";
    // The tabs and line breaks inside the data element are skipped, and the empty elements give
    // empty values rather than nulls.
    EXPECT_EQ(PropertyList::read(other), Value(pf::Dictionary{{"e", ""}, {"d", pf::Data{0, 1, 0xFE, 0xFF}},
                                                              {"l", pf::Array{}}, {"m", pf::Dictionary{}}, {"t", true}}));
    EXPECT_EQ(PropertyList::read("<array><integer>1</integer></array>"), Value(pf::Array{1}));
    // Keys in any order; a key given twice keeps its last value.
    EXPECT_EQ(PropertyList::read("<dict><key>b</key><true/><key>a</key><integer>1</integer><key>b</key><false/></dict>"),
              Value(pf::Dictionary{{"a", 1}, {"b", false}}));
    // In order: a key outside a dict, a nested plist, an element inside a key, text inside true, a
    // value without a key, a key without a value, two roots, an element inside a string, an
    // unknown element, no root, incomplete base64, and loose text in an array.
    for (const char* bad : {"<plist><array><key>a</key></array></plist>", "<plist><plist><true/></plist></plist>",
                            "<plist><dict><key>a<true/></key></dict></plist>", "<plist><true>yes</true></plist>","<plist><dict><string>no key</string></dict></plist>",
                            "<plist><dict><key>a</key></dict></plist>", "<plist><integer>1</integer><true/></plist>",
                            "<plist><string>a<b/></string></plist>", "<plist><unknown/></plist>", "<plist/>",
                            "<plist><data>A</data></plist>", "<plist><array>text</array></plist>"}) {
        EXPECT_FALSE(PropertyList::read(bad)) << bad;
    }
}

// Binary lists whose references loop, or share containers to multiply far beyond their size.
TEST(PropertyListTest, BinaryReferencesThatLoopOrExplodeAreRefused) {
    // Object 0 holds object 1, which holds object 0 again, so following the references would never
    // end.
    EXPECT_FALSE(PropertyList::read(binaryOf({bytes({0xA1, 1}), bytes({0xA1, 0})})));
    std::vector<std::string> doubling;
    // Each array names the next one twice. Forty levels expand to 2^40 values, about 1.1 trillion,
    // from objects of only 122 bytes. There is no loop here, so a check for cycles alone would not
    // stop it. The indexes reach 40 and fit the one-byte references.
    for (int i = 0; i < 40; ++i) doubling.push_back(bytes({0xA2, i + 1, i + 1}));
    doubling.push_back(bytes({0x10, 7}));
    pf::Error error;
    EXPECT_FALSE(PropertyList::read(binaryOf(doubling), &error));
    EXPECT_EQ(error.code(), PropertyList::kReadCorruptError);
    // Shared texts and numbers, as writers store them, are fine.
    EXPECT_EQ(PropertyList::read(binaryOf({bytes({0xA3, 1, 1, 1}), bytes({0x51, 'x'})})), Value(pf::Array{"x", "x", "x"}));
}

// The limit lies somewhere between the 100 levels accepted and the 600 refused. A reader that
// recursed through 200000 levels could run out of stack, so it has to stop by count.
TEST(PropertyListTest, DeepNestingIsRefusedNotFollowed) {
    EXPECT_TRUE(PropertyList::read(nestedBinary(100)));
    for (std::uint32_t depth : {600u, 200000u}) {
        pf::Error error;
        EXPECT_FALSE(PropertyList::read(nestedBinary(depth), &error)) << depth;
        EXPECT_EQ(error.code(), PropertyList::kReadCorruptError);
    }
    // The tags are balanced, which leaves the depth as the only reason to refuse this text.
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
    // A bare subclass of pf::Object, enough to make a value that no property list format can hold.
    struct Record : pf::Object {};
    for (const Value& v : {Value(), Value(pf::Array{1, Value()}),
                           Value(pf::Dictionary{{"o", Value(std::make_shared<Record>())}})}) {
        pf::Error error;
        // The check and the writer have to agree, and both must look inside containers: two of the
        // three values hide the offending member in an array or a dictionary.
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
    // Replaces the longer XML file under the same name. Leftover bytes behind the new content
    // would put the binary trailer in the wrong place and make the read fail.
    ASSERT_TRUE(PropertyList::writeFile(file, Value(pf::Array{1}), PropertyList::Format::Binary));
    EXPECT_EQ(PropertyList::readFile(file), Value(pf::Array{1}));

    pf::Error error;
    EXPECT_FALSE(PropertyList::readFile(env.sandbox() / "missing.plist", &error));
    EXPECT_TRUE(error);
    // The folder "no" does not exist, and writeFile reports that instead of creating it.
    EXPECT_FALSE(PropertyList::writeFile(env.sandbox() / "no" / "folder.plist", sample(),
                                         PropertyList::Format::XML, &error));
    EXPECT_TRUE(error);
}

}  // namespace
