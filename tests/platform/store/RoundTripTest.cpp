/*
 * Checks what attribute values look like after they are set and after they are stored. Some tests
 * save a reading and fetch it through a new context, comparing each value with what its attribute
 * type can hold; others look at the object right after `setValue`, which either converts a number
 * to the attribute's type or throws.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Exception.h"
#include "platform/store/FetchRequest.h"
#include "tests/platform/store/StoreTestSupport.h"

namespace {

using pf::Value;
using storetest::StoreTest;

class RoundTripTest : public testing::Test, public StoreTest {};

// Every attribute type survives a save, a new coordinator and a fetch, as its type keeps it.
TEST_F(RoundTripTest, EveryAttributeTypeComesBackFromTheFile) {
    // The quarter second is exact in binary, so the date can be compared for equality and still
    // shows that fractions survive.
    const pf::Date taken = pf::Date::fromTimeIntervalSince1970(1462104000.25);
    {
        auto context = rootContext();
        auto reading = context->insertNewObject("Reading");
        reading->setValue("small", 70000);              // wraps as 16 bits do
        reading->setValue("medium", -2'000'000'000);
        reading->setValue("big", 9'999'999'999LL);
        reading->setValue("ratio", 0.1);
        reading->setValue("level", 20.1);               // single precision
        reading->setValue("flag", true);
        reading->setValue("label", "Zürich");
        reading->setValue("taken", taken);
        reading->setValue("blob", pf::Data{0, 1, 255});
        ASSERT_FALSE(context->save());
    }
    auto context = rootContext();
    auto found = context->fetch(pf::FetchRequest("Reading"));
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    const auto& r = *found->front();
    // 70000 - 65536 = 4464 is what 16 bits keep.
    EXPECT_EQ(r.integerValue("small"), static_cast<std::int16_t>(70000));
    EXPECT_EQ(r.integerValue("medium"), -2'000'000'000);
    EXPECT_EQ(r.integerValue("big"), 9'999'999'999LL);
    EXPECT_EQ(r.doubleValue("ratio"), 0.1);
    // 20.1 rounded to single precision and widened again is not the double 20.1, so the
    // expectation has to take the same detour.
    EXPECT_EQ(r.doubleValue("level"), static_cast<double>(20.1f));
    EXPECT_EQ(r.boolValue("flag"), true);
    EXPECT_EQ(r.stringValue("label"), "Zürich");
    EXPECT_EQ(r.dateValue("taken"), taken);
    EXPECT_EQ(r.dataValue("blob"), (pf::Data{0, 1, 255}));
    // A fetched object arrives with its values loaded and counts as unchanged.
    EXPECT_FALSE(r.isFault());
    EXPECT_FALSE(r.hasChanges());
}

TEST_F(RoundTripTest, UnsetAttributesStayNullAndEmptyDataStaysData) {
    {
        auto context = rootContext();
        context->insertNewObject("Reading")->setValue("blob", pf::Data{});
        ASSERT_FALSE(context->save());
    }
    auto found = rootContext()->fetch(pf::FetchRequest("Reading"));
    ASSERT_TRUE(found && found->size() == 1);
    EXPECT_TRUE(found->front()->value("big").isNull());
    EXPECT_TRUE(found->front()->value("label").isNull());
    // Empty data must come back as a value of length zero and not turn into null on the way
    // through the file.
    EXPECT_EQ(found->front()->dataValue("blob"), pf::Data{});
}

// An attribute of `Reading` and a value it must refuse.
struct WrongKindCase {
    const char* key;
    Value value;
};

class WrongKindTest : public testing::TestWithParam<WrongKindCase>, public StoreTest {};

// A value of another kind is a programming error, not a silent conversion.
TEST_P(WrongKindTest, Throws) {
    auto context = rootContext();
    auto reading = context->insertNewObject("Reading");
    EXPECT_THROW(reading->setValue(GetParam().key, GetParam().value), pf::Exception);
}

// Even text that reads as a number is refused for an integer attribute, and a number is refused
// for a date. The last case has an acceptable value but a key the entity does not have.
INSTANTIATE_TEST_SUITE_P(Kinds, WrongKindTest,
                         testing::Values(WrongKindCase{"big", Value("12")}, WrongKindCase{"label", Value(12)},
                                         WrongKindCase{"taken", Value(1.0)}, WrongKindCase{"blob", Value("x")},
                                         WrongKindCase{"nonsense", Value(1)}));

TEST_F(RoundTripTest, NumbersAreBroughtToTheAttributeType) {
    auto context = rootContext();
    auto reading = context->insertNewObject("Reading");
    reading->setValue("big", 12.9);
    reading->setValue("ratio", 3);
    reading->setValue("flag", 0);
    // The conversion happens in `setValue`, without a save: 12.9 is cut to 12, not rounded to 13,
    // 3 becomes 3.0 and 0 becomes false.
    EXPECT_EQ(reading->value("big"), Value(12));
    EXPECT_EQ(reading->value("ratio"), Value(3.0));
    EXPECT_EQ(reading->value("flag"), Value(false));
}

}  // namespace
