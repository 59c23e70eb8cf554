/*
 * Checks how warn-type XML becomes a dictionary with a list of descriptors, and how such a
 * descriptor survives a round trip through an archive. parseAlertInfoData() is lenient and returns
 * whatever elements were closed before a fault, while readAlertInfoData() gives no value when the
 * document breaks before its first complete warn type. The language and locale passed in go into
 * the result under their own keys. The parser is called statically, so the tests share no parser
 * object.
 */
#include "VeltranoBaseFramework/data/warnings/OVAlertInfoParser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::TestEnvironment;
using vbase::Number;
using vbase::OVWarnInfoDescriptor;

// Binary mode keeps the bytes as stored, so the line breaks compared below arrive unchanged. A
// file that cannot be opened gives empty data.
pf::Data fixture(const std::string& name) {
    std::ifstream in(TestEnvironment::fixture("alerts/" + name), std::ios::binary);
    return pf::Data(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::shared_ptr<OVWarnInfoDescriptor>> warnTypesOf(const pf::Dictionary& result) {
    std::vector<std::shared_ptr<OVWarnInfoDescriptor>> types;
    // The value must outlive the loop, which walks the array inside it. The array is dereferenced
    // unchecked, so the list key has to be present even for a document without warn types.
    const pf::Value list = pf::Value(result)[vbase::kWarningList];
    for (const pf::Value& element : *list.array()) types.push_back(element.objectAs<OVWarnInfoDescriptor>());
    return types;
}

TEST(OVAlertInfoParserTest, ReadsEveryWarnTypeWithItsWholeText) {
    const pf::Dictionary result = vbase::OVAlertInfoParser::parseAlertInfoData(fixture("warn-types.xml"), "en", "en_US");
    EXPECT_EQ(pf::Value(result)[vbase::kWarningLanguage], pf::Value("en"));
    EXPECT_EQ(pf::Value(result)[vbase::kWarningLocaleIdentifier], pf::Value("en_US"));
    const auto types = warnTypesOf(result);
    ASSERT_EQ(types.size(), 4u);
    EXPECT_EQ(types[0]->warnId(), Number(2));
    EXPECT_EQ(types[0]->type(), Number(2));
    EXPECT_EQ(types[0]->severity(), Number(1));
    EXPECT_EQ(types[0]->title(), "Wind gusts");
    EXPECT_EQ(types[0]->extendedTitle(), "Wind gusts, level 1");
    // Nested elements give their text too; text between warn types belongs to none.
    EXPECT_EQ(types[0]->longDescription(), "Gusts of 50 to 65 km/h.");
    // White space and line breaks around the text are kept, not trimmed.
    EXPECT_EQ(types[2]->longDescription(), "\n    Gusts over 100 km/h.\n  ");
    // The fourth element shows the fallbacks: numbers become 0, a missing title stays unset, and
    // the description is an empty string instead of none.
    EXPECT_EQ(types[3]->warnId(), Number(0));
    EXPECT_EQ(types[3]->severity(), Number(0));
    EXPECT_EQ(types[3]->title(), std::nullopt);
    EXPECT_EQ(types[3]->longDescription(), "");
}

TEST(OVAlertInfoParserTest, EmptyOrBrokenDocumentsGiveWhatWasClosed) {
    struct Case {
        std::string document;
        std::size_t count;
    };
    const Case cases[] = {
        {"<WarnDescriptors/>", 0},
        {"not xml", 0},
        {R"(<WarnDescriptors><WarnDescriptor predictand_id="1" level="1">a</WarnDescriptor><WarnDescriptor>b)", 1},
    };
    for (const Case& c : cases) {
        const auto result =
            vbase::OVAlertInfoParser::parseAlertInfoData(pf::Data(c.document.begin(), c.document.end()), std::nullopt,
                                                         std::nullopt);
        EXPECT_EQ(warnTypesOf(result).size(), c.count) << c.document;
        // The single entry is the warning list, which is there even when it is empty.
        EXPECT_EQ(result.size(), 1u) << "language and locale are left out when absent";
    }
}

TEST(OVAlertInfoParserTest, BodyThatBreaksOffBeforeItsFirstWarnTypeIsNoAnswer) {
    struct Case {
        std::string document;
        bool answer;
    };
    const Case cases[] = {
        {"", false},
        {"Service unavailable", false},
        {"<WarnDescriptors><WarnDescriptor>b", false},
        {"<WarnDescriptors/>", true},
        {R"(<WarnDescriptors><WarnDescriptor level="1">a</WarnDescriptor><WarnDescriptor>b)", true},
    };
    for (const Case& c : cases) {
        const pf::Data body(c.document.begin(), c.document.end());
        // A fault after one closed element still counts as an answer, and so does a well-formed
        // document that has no elements; a fault before the first closed one does not.
        EXPECT_EQ(vbase::OVAlertInfoParser::readAlertInfoData(body, "en", "en_US").has_value(), c.answer) << c.document;
    }
}

TEST(OVWarnInfoDescriptorTest, DictionaryFormAndArchive) {
    OVWarnInfoDescriptor warnType;
    warnType.setWarnId(Number(7));
    warnType.setSeverity(Number(3));
    warnType.setTitle("Storm");
    warnType.setLongDescription("Gusts over 100 km/h.");
    // The warnId appears under the key type, and the unset extended title gets no entry.
    const pf::Dictionary expected{{"type", 7}, {"severity", 3}, {"title", "Storm"}, {"longDescription", "Gusts over 100 km/h."}};
    EXPECT_EQ(pf::Value(warnType.asDict()), pf::Value(expected));

    // The descriptor is archived inside an array, yet the classes allowed for decoding name just
    // the descriptor; the array needs no entry of its own.
    const auto bytes = pf::KeyedArchiver::archivedDataWithRootObject(
        pf::Value(pf::Array{pf::Value(std::make_shared<OVWarnInfoDescriptor>(warnType))}));
    ASSERT_TRUE(bytes);
    const auto back = pf::KeyedUnarchiver::unarchivedObjectOfClasses(
        {pf::KeyedUnarchiver::allowedClass<OVWarnInfoDescriptor>()}, *bytes);
    ASSERT_TRUE(back && back->array());
    const auto decoded = (*back)[0].objectAs<OVWarnInfoDescriptor>();
    ASSERT_TRUE(decoded);
    EXPECT_EQ(pf::Value(decoded->asDict()), pf::Value(expected));
    EXPECT_EQ(decoded->extendedTitle(), std::nullopt);
}

}  // namespace
