/*
 * Checks that a predicate selects the same objects whether it is run as SQL or evaluated in
 * memory. A table pairs predicates with the `big` values they should pick out of four fixed
 * readings, and one parameterised test runs each pair twice: over rows saved to a file and read by
 * a new context, then over pending inserts in a context whose own store is empty. Two further
 * tests skip the fetch and evaluate a predicate on a plain vector of values, for template
 * variables and for a key the entity lacks.
 */
#include "platform/store/Predicate.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/foundation/Exception.h"
#include "platform/store/FetchRequest.h"
#include "tests/platform/store/StoreTestSupport.h"

namespace {

using pf::Array;
using pf::Expression;
using pf::Predicate;
using pf::Value;
using storetest::StoreTest;

// Readings 1 to 3 are dated at this instant, one hour later and two hours later, so the date cases
// can put a bound exactly on a row and show whether it is included.
const pf::Date kT0 = pf::Date::fromTimeIntervalSince1970(1'700'000'000);

// Four readings, told apart by `big`; the last two lack a ratio or a label and a date.
void insertReadings(pf::ManagedObjectContext& context) {
    // The fields are `Value` rather than concrete types so that a default `Value()` can stand for
    // null.
    struct Row {
        int big;
        Value label, ratio, taken, flag;
    };
    // The first two labels differ only in case and in the umlaut, so exact equality and `like`
    // must give different answers. The nulls are spread over readings 3 and 4 so that each column
    // tested for null handling has one.
    const std::vector<Row> rows{{1, "Zürich", 1.5, kT0, true},
                                {2, "zurich", 2.5, kT0.dateByAddingTimeInterval(3600), false},
                                {3, "Bern", Value(), kT0.dateByAddingTimeInterval(7200), false},
                                {4, Value(), -1.0, Value(), Value()}};
    for (const Row& row : rows) {
        auto reading = context.insertNewObject("Reading");
        reading->setValue("big", row.big);
        reading->setValue("label", row.label);
        reading->setValue("ratio", row.ratio);
        reading->setValue("taken", row.taken);
        reading->setValue("flag", row.flag);
    }
}

// Reduces a fetch to the `big` values of its matches. Sorting by `big` fixes the order, which is
// why the expected lists must be written in ascending order.
std::vector<std::int64_t> bigsOf(pf::ManagedObjectContext& context, const Predicate& predicate) {
    pf::FetchRequest request("Reading", predicate);
    request.setSortDescriptors({{"big", true}});
    std::vector<std::int64_t> bigs;
    const pf::ManagedObjectList readings = context.fetch(request).value();
    for (const auto& reading : readings) bigs.push_back(reading->integerValue("big").value());
    return bigs;
}

struct PredicateCase {
    const char* name;
    // A factory, so the predicate is built when its test runs and not while the table is
    // registered.
    std::function<Predicate()> predicate;
    std::vector<std::int64_t> expected;
};

class PredicateTableTest : public testing::TestWithParam<PredicateCase>, public StoreTest {};

// The same answer from SQL over saved rows and from the in-memory evaluation over unsaved ones.
TEST_P(PredicateTableTest, SQLAndMemoryAgree) {
    const PredicateCase& c = GetParam();
    auto saved = rootContext();
    insertReadings(*saved);
    ASSERT_FALSE(saved->save());
    // A new context holds none of the objects inserted above, so its answer has to come from the
    // saved rows.
    EXPECT_EQ(bigsOf(*rootContext(), c.predicate()), c.expected) << "from the file";

    // This store is never saved to, so any match can only come from the pending inserts.
    auto unsaved = pf::ManagedObjectContext::create(pf::ManagedObjectContext::ConcurrencyType::MainQueue);
    unsaved->setPersistentStoreCoordinator(std::make_shared<pf::PersistentStoreCoordinator>(model()));
    ASSERT_FALSE(unsaved->persistentStoreCoordinator()->addSQLiteStore(env().sandbox() / "empty.sqlite"));
    insertReadings(*unsaved);
    EXPECT_EQ(bigsOf(*unsaved, c.predicate()), c.expected) << "in memory";
}

// The cases pin two-valued logic, where plain SQL would drop nulls. A comparison with a null is
// false, and its negation is true: for `!(ratio > 1.5)` reading 1 (1.5), reading 3 (null) and
// reading 4 (-1.0) all pass. In the same way `ratio != 1.5` keeps reading 3, and `!like("z*")`
// keeps reading 4, which has no label. An empty `in` list matches nothing, and a default predicate
// matches everything.
INSTANTIATE_TEST_SUITE_P(
    Cases, PredicateTableTest,
    testing::Values(
        PredicateCase{"Equal", [] { return Predicate::key("big") == 2; }, {2}},
        PredicateCase{"NotEqual", [] { return Predicate::key("big") != 2; }, {1, 3, 4}},
        PredicateCase{"NotEqualKeepsNulls", [] { return Predicate::key("ratio") != 1.5; }, {2, 3, 4}},
        PredicateCase{"IsNull", [] { return Predicate::key("ratio") == Value(); }, {3}},
        PredicateCase{"IsNotNull", [] { return Predicate::key("ratio") != Value(); }, {1, 2, 4}},
        PredicateCase{"Less", [] { return Predicate::key("ratio") < 2; }, {1, 4}},
        PredicateCase{"LessEqual", [] { return Predicate::key("ratio") <= 2.5; }, {1, 2, 4}},
        PredicateCase{"Greater", [] { return Predicate::key("ratio") > 1.5; }, {2}},
        PredicateCase{"GreaterEqual", [] { return Predicate::key("ratio") >= 1.5; }, {1, 2}},
        PredicateCase{"NotAroundANull", [] { return !(Predicate::key("ratio") > 1.5); }, {1, 3, 4}},
        PredicateCase{"DateRangeInclusive",
                      [] { return Predicate::key("taken").between(kT0, kT0.dateByAddingTimeInterval(3600)); }, {1, 2}},
        PredicateCase{"DateAfter", [] { return Predicate::key("taken") > kT0; }, {2, 3}},
        PredicateCase{"In", [] { return Predicate::key("big").in(Array{1, 3, 7}); }, {1, 3}},
        PredicateCase{"InNothing", [] { return Predicate::key("big").in(Array{}); }, {}},
        PredicateCase{"LikeFoldsDiacritics", [] { return Predicate::key("label").like("zurich"); }, {1, 2}},
        PredicateCase{"LikeWildcard", [] { return Predicate::key("label").like("ZÜR*"); }, {1, 2}},
        PredicateCase{"NotLike", [] { return !Predicate::key("label").like("z*"); }, {3, 4}},
        PredicateCase{"EqualIsExact", [] { return Predicate::key("label") == "Zürich"; }, {1}},
        PredicateCase{"Boolean", [] { return Predicate::key("flag") == true; }, {1}},
        PredicateCase{"And", [] { return Predicate::key("big") >= 2 && Predicate::key("big") <= 3; }, {2, 3}},
        PredicateCase{"Or", [] { return Predicate::key("big") == 1 || Predicate::key("label") == "Bern"; }, {1, 3}},
        PredicateCase{"True", [] { return Predicate(); }, {1, 2, 3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PredicateSubstitutionTest, FillsVariablesAndRefusesMissingOnes) {
    auto model = storetest::sampleModel();
    const pf::Dictionary variables{{"UID", Value(1)}, {"FROM", Value(kT0)}, {"TO", Value(kT0.dateByAddingTimeInterval(10))}};
    auto request = model->fetchRequestFromTemplate("ReadingsInWindow", variables);
    ASSERT_TRUE(request);
    const pf::EntityDescription& reading = model->requireEntity("Reading");
    // One slot per attribute, found through `requireAttribute`; slots not assigned below stay
    // null.
    std::vector<Value> values(reading.attributes().size());
    values[reading.requireAttribute("big")] = 1;
    values[reading.requireAttribute("taken")] = kT0.dateByAddingTimeInterval(5);
    EXPECT_TRUE(request->predicate().evaluate(reading, values));
    // Only the date moves, from 5 to 11 seconds after the start, past the end at 10, so the
    // substituted window alone decides the change.
    values[reading.requireAttribute("taken")] = kT0.dateByAddingTimeInterval(11);
    EXPECT_FALSE(request->predicate().evaluate(reading, values));

    // A template name that does not exist gives an empty result, but a known template with
    // variables left unfilled (here FROM and TO) throws.
    EXPECT_FALSE(model->fetchRequestFromTemplate("NoSuchTemplate"));
    EXPECT_THROW(model->fetchRequestFromTemplate("ReadingsInWindow", {{"UID", Value(1)}}), pf::Exception);
}

TEST(PredicateSubstitutionTest, AnUnknownKeyIsAProgrammingError) {
    auto model = storetest::sampleModel();
    const pf::EntityDescription& reading = model->requireEntity("Reading");
    std::vector<Value> values(reading.attributes().size());
    // Every value is null here, so a lenient lookup would look like an ordinary missing value; the
    // throw is what tells a misspelt key apart.
    EXPECT_THROW((Predicate::key("nonsense") == 1).evaluate(reading, values), pf::Exception);
}

}  // namespace
