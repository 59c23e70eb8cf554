#include "platform/store/FetchRequest.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <vector>

#include "platform/foundation/Exception.h"
#include "platform/store/StoreError.h"
#include "tests/platform/store/StoreTestSupport.h"

namespace {

using pf::Predicate;
using pf::Value;
using storetest::StoreTest;
using Type = pf::ManagedObjectContext::ConcurrencyType;

std::vector<std::int64_t> bigs(const pf::ManagedObjectList& readings) {
    std::vector<std::int64_t> out;
    for (const auto& r : readings) out.push_back(r->integerValue("big").value());
    return out;
}

class FetchTest : public testing::Test, public StoreTest {
protected:
    // Readings big 1…10, ratio falling from 10 to 1, labels "odd"/"even"; saved.
    std::shared_ptr<pf::ManagedObjectContext> savedContext() {
        auto context = rootContext();
        for (int big = 1; big <= 10; ++big) {
            auto reading = context->insertNewObject("Reading");
            reading->setValue("big", big);
            reading->setValue("ratio", 11.0 - big);
            reading->setValue("label", big % 2 ? "odd" : "even");
        }
        EXPECT_FALSE(context->save());
        return context;
    }
};

struct WindowCase {
    const char* name;
    std::vector<pf::SortDescriptor> sorts;
    std::size_t offset, limit;
    std::vector<std::int64_t> expected;
};

class FetchWindowTest : public testing::TestWithParam<WindowCase>, public StoreTest {};

// Sorting, offset and limit, straight from the file and through a child context that has
// unsaved changes (so the window is cut in memory).
TEST_P(FetchWindowTest, SortsAndCuts) {
    const WindowCase& c = GetParam();
    auto context = rootContext();
    for (int big = 1; big <= 10; ++big) {
        auto reading = context->insertNewObject("Reading");
        reading->setValue("big", big);
        reading->setValue("label", big % 2 ? "odd" : "even");
    }
    ASSERT_FALSE(context->save());
    pf::FetchRequest request("Reading", Predicate::key("big") <= 10);
    request.setSortDescriptors(c.sorts);
    request.setFetchOffset(c.offset);
    request.setFetchLimit(c.limit);
    EXPECT_EQ(bigs(*context->fetch(request)), c.expected);
    EXPECT_EQ(context->count(request), c.expected.size());

    auto pending = StoreTest::child(context, Type::MainQueue);
    pending->insertNewObject("Reading")->setValue("big", 11);  // outside the predicate
    EXPECT_EQ(bigs(*pending->fetch(request)), c.expected);
    EXPECT_EQ(pending->count(request), c.expected.size());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FetchWindowTest,
    testing::Values(WindowCase{"Ascending", {{"big", true}}, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                    WindowCase{"Descending", {{"big", false}}, 0, 3, {10, 9, 8}},
                    WindowCase{"Offset", {{"big", true}}, 8, 0, {9, 10}},
                    WindowCase{"OffsetAndLimit", {{"big", true}}, 2, 3, {3, 4, 5}},
                    WindowCase{"OffsetPastTheEnd", {{"big", true}}, 20, 5, {}},
                    WindowCase{"TwoKeys", {{"label", true}, {"big", false}}, 0, 6, {10, 8, 6, 4, 2, 9}},
                    WindowCase{"TiesByInsertion", {{"label", false}}, 0, 3, {1, 3, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FetchTest, AContextSeesItsOwnUnsavedChanges) {
    auto root = savedContext();
    auto child = StoreTest::child(root, Type::MainQueue);
    pf::FetchRequest odd("Reading", Predicate::key("label") == "odd");
    odd.setSortDescriptors({{"big", true}});
    auto readings = *child->fetch(odd);
    ASSERT_EQ(bigs(readings), (std::vector<std::int64_t>{1, 3, 5, 7, 9}));

    readings[0]->setValue("label", "even");      // leaves the result
    child->deleteObject(readings[1]);             // gone
    auto fresh = child->insertNewObject("Reading");  // joins it
    fresh->setValue("big", 0);
    fresh->setValue("label", "odd");
    auto all = *child->fetch(pf::FetchRequest("Reading", Predicate::key("label") == "even"));
    EXPECT_EQ(all.size(), 6u);

    EXPECT_EQ(bigs(*child->fetch(odd)), (std::vector<std::int64_t>{0, 5, 7, 9}));
    EXPECT_EQ(child->count(odd), 4u);
    odd.setFetchLimit(2);
    EXPECT_EQ(bigs(*child->fetch(odd)), (std::vector<std::int64_t>{0, 5}));
    // The parent does not see them until the child saves.
    odd.setFetchLimit(0);
    EXPECT_EQ(root->count(odd), 5u);
    ASSERT_FALSE(child->save());
    EXPECT_EQ(bigs(*root->fetch(odd)), (std::vector<std::int64_t>{0, 5, 7, 9}));
    EXPECT_TRUE(root->hasChanges());
}

TEST_F(FetchTest, TheSameObjectComesBackForTheSameRow) {
    auto root = savedContext();
    auto first = *root->fetch(pf::FetchRequest("Reading", Predicate::key("big") == 4));
    auto again = *root->fetch(pf::FetchRequest("Reading", Predicate::key("ratio") == 7.0));
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(first[0], again[0]);
}

// Without the refresh flag a held object keeps the values it had; with it, it takes the newer
// stored ones.
TEST_F(FetchTest, RefetchedObjectsAreRefreshedOnlyWhenAsked) {
    auto reader = savedContext();
    pf::FetchRequest four("Reading", Predicate::key("big") == 4);
    auto held = reader->fetch(four)->front();
    {
        auto writer = rootContext();
        writer->fetch(four)->front()->setValue("ratio", 99.0);
        ASSERT_FALSE(writer->save());
    }
    EXPECT_EQ(reader->fetch(four)->front()->doubleValue("ratio"), 7.0);
    four.setShouldRefreshRefetchedObjects(true);
    EXPECT_EQ(reader->fetch(four)->front(), held);
    EXPECT_EQ(held->doubleValue("ratio"), 99.0);
}

TEST_F(FetchTest, TemplatesRunWithTheirVariables) {
    auto root = savedContext();
    auto request = model()->fetchRequestFromTemplate("ReadingsOfLabel", {{"LABEL", Value("even")}});
    ASSERT_TRUE(request);
    EXPECT_EQ(root->count(*request), 5u);
}

TEST_F(FetchTest, AContextWithoutStoreReportsAnError) {
    auto lonely = pf::ManagedObjectContext::create(Type::MainQueue);
    lonely->setPersistentStoreCoordinator(std::make_shared<pf::PersistentStoreCoordinator>(model()));
    pf::Error error;
    EXPECT_FALSE(lonely->fetch(pf::FetchRequest("Reading"), &error));
    EXPECT_EQ(error.code(), pf::StoreError::kNoStore);
    EXPECT_THROW(lonely->insertNewObject("Reading"), pf::Exception);
}

}  // namespace

namespace {

// The file keeps a NaN as null, so a fetch that sorts unsaved objects in memory puts a NaN
// where a null goes, before every number, and the order stays a strict one.
TEST_F(FetchTest, ANaNSortsAsANullInMemoryAsInTheFile) {
    auto context = rootContext();
    for (double ratio : {2.0, std::nan(""), 1.0, 3.0, std::nan(""), 0.5}) {
        auto reading = context->insertNewObject("Reading");
        reading->setValue("ratio", ratio);
        reading->setValue("big", std::isnan(ratio) ? 0LL : static_cast<long long>(ratio * 10));
    }
    pf::FetchRequest request("Reading");
    request.setSortDescriptors({{"ratio", true}});
    auto unsaved = *context->fetch(request);
    ASSERT_EQ(unsaved.size(), 6u);
    EXPECT_TRUE(std::isnan(unsaved[0]->doubleValue("ratio").value()));
    EXPECT_TRUE(std::isnan(unsaved[1]->doubleValue("ratio").value()));
    std::vector<double> numbers;
    for (std::size_t i = 2; i < unsaved.size(); ++i) numbers.push_back(unsaved[i]->doubleValue("ratio").value());
    EXPECT_EQ(numbers, (std::vector<double>{0.5, 1.0, 2.0, 3.0}));

    ASSERT_FALSE(context->save());
    // What the context saved and what the file gives back agree: no conflict with itself.
    unsaved[0]->setValue("label", "changed");
    EXPECT_FALSE(context->save());
    auto stored = *rootContext()->fetch(request);
    ASSERT_EQ(stored.size(), 6u);
    EXPECT_FALSE(stored[0]->doubleValue("ratio"));
    EXPECT_FALSE(stored[1]->doubleValue("ratio"));
    EXPECT_EQ(stored[2]->doubleValue("ratio"), 0.5);
}

}  // namespace

namespace {

// A choice among the odd readings in ratio order (bigs 9, 7, 5, 3, 1), recording what it saw.
struct Choice {
    std::vector<std::int64_t> seenBigs;
    bool labelsLeftOut = true;
    std::vector<std::int64_t> wanted;  // positions among the rows seen

    pf::FetchRequest request() {
        pf::FetchRequest request("Reading", Predicate::key("label") == Value("odd"));
        request.setSortDescriptors({{"ratio", true}});
        request.setFetchLimit(4);
        request.setSelection({{"big"}, [this](const std::vector<pf::ObjectSnapshot>& rows) {
                                  std::vector<std::int64_t> keys;
                                  for (const auto& row : rows) {
                                      seenBigs.push_back(*row.attributes[2].integerValue());
                                      labelsLeftOut = labelsLeftOut && row.attributes[6].isNull();
                                  }
                                  for (std::int64_t at : wanted) keys.push_back(rows[static_cast<std::size_t>(at)].id.primaryKey);
                                  return keys;
                              }});
        return request;
    }
};

// The choice sees the fetched rows in order with only its columns, and only the chosen objects
// come back, whole, in the order chosen: from the file and through a child without changes.
TEST_F(FetchTest, ASelectionChoosesAmongLightRowsInFetchOrder) {
    auto saved = savedContext();
    for (const bool throughChild : {false, true}) {
        auto context = throughChild ? child(rootContext(), Type::MainQueue) : rootContext();
        Choice choice{{}, true, {3, 0}};
        pf::Error error;
        const auto chosen = context->fetch(choice.request(), &error);
        ASSERT_TRUE(chosen) << error.description();
        EXPECT_EQ(choice.seenBigs, (std::vector<std::int64_t>{9, 7, 5, 3})) << throughChild;
        EXPECT_TRUE(choice.labelsLeftOut);
        EXPECT_EQ(bigs(*chosen), (std::vector<std::int64_t>{3, 9}));
        EXPECT_EQ((*chosen)[0]->stringValue("label"), "odd");
        EXPECT_EQ(context->count(choice.request()), 2u);
    }
}

// A choice made in the file would miss what a context shows otherwise: unsaved changes of the
// entity, or a parent's loaded objects; such a fetch fails so that the caller chooses in memory.
TEST_F(FetchTest, ASelectionFailsWhereAContextShowsOtherValues) {
    auto saved = savedContext();
    auto parent = rootContext();
    auto viewer = child(parent, Type::MainQueue);
    Choice choice{{}, true, {0}};
    ASSERT_TRUE(viewer->fetch(choice.request()));

    viewer->insertNewObject("Station");  // another entity's change does not matter
    ASSERT_TRUE(viewer->fetch(choice.request()));

    auto held = (*viewer->fetch(pf::FetchRequest("Reading")))[0];
    held->setValue("ratio", 0.0);
    pf::Error error;
    EXPECT_FALSE(viewer->fetch(choice.request(), &error));
    EXPECT_EQ(error.code(), pf::StoreError::kNeedsFileState);
    ASSERT_FALSE(viewer->save());

    EXPECT_FALSE(viewer->fetch(choice.request(), &error));  // unsaved in the parent now
    ASSERT_FALSE(parent->save());
    auto loadedAbove = (*parent->fetch(pf::FetchRequest("Reading")))[0];
    EXPECT_FALSE(viewer->fetch(choice.request(), &error));
    EXPECT_EQ(error.code(), pf::StoreError::kNeedsFileState);
    EXPECT_TRUE(parent->fetch(choice.request()));  // it shows its own objects as they are
    loadedAbove.reset();
    EXPECT_TRUE(viewer->fetch(choice.request()));
}

// A sort value stored unlike its attribute (a text where a number belongs, written by another
// program) is ordered as SQLite orders it, after every number.
TEST_F(FetchTest, ASelectionOrdersForeignSortValuesAsTheFileDoes) {
    auto saved = savedContext();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE Reading SET ratio = 'abc' WHERE big = 7", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    Choice choice{{}, true, {0}};
    ASSERT_TRUE(rootContext()->fetch(choice.request()));
    EXPECT_EQ(choice.seenBigs, (std::vector<std::int64_t>{9, 5, 3, 1}));
}

}  // namespace

namespace {

struct DateOrderCase {
    const char* name;
    bool ascending;
    std::vector<std::int64_t> expected;  // bigs
};

class DateOrderTest : public testing::TestWithParam<DateOrderCase>, public StoreTest {};

// Dates sort by instant, a missing one first (last when descending), ties by insertion, alike in
// the file, in memory under unsaved changes and among the light rows of a choice.
TEST_P(DateOrderTest, TheFileMemoryAndAChoiceAgree) {
    const DateOrderCase& c = GetParam();
    auto context = rootContext();
    const std::vector<std::optional<double>> taken{20, std::nullopt, 10, 20, std::nullopt, -5};
    for (std::size_t i = 0; i < taken.size(); ++i) {
        auto reading = context->insertNewObject("Reading");
        reading->setValue("big", static_cast<long long>(i + 1));
        if (taken[i]) reading->setValue("taken", pf::Date(*taken[i]));
    }
    ASSERT_FALSE(context->save());
    pf::FetchRequest request("Reading", Predicate::key("big") <= 6);
    request.setSortDescriptors({{"taken", c.ascending}});
    EXPECT_EQ(bigs(*context->fetch(request)), c.expected);

    auto pending = StoreTest::child(context, Type::MainQueue);
    pending->insertNewObject("Reading")->setValue("big", 7);  // outside the predicate
    EXPECT_EQ(bigs(*pending->fetch(request)), c.expected);

    std::vector<std::int64_t> seen;
    request.setSelection({{"big"}, [&seen](const std::vector<pf::ObjectSnapshot>& rows) {
                              for (const auto& row : rows) seen.push_back(*row.attributes[2].integerValue());
                              return std::vector<std::int64_t>{};
                          }});
    ASSERT_TRUE(context->fetch(request));
    EXPECT_EQ(seen, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Orders, DateOrderTest,
                         testing::Values(DateOrderCase{"Ascending", true, {2, 5, 6, 3, 1, 4}},
                                         DateOrderCase{"Descending", false, {1, 4, 3, 6, 2, 5}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every choice sees only its own columns, however many choices the store made before.
TEST_F(FetchTest, ALightRowHoldsOnlyTheColumnsOfItsChoice) {
    auto context = savedContext();
    auto look = [&](const char* column, std::size_t filled, std::size_t empty) {
        bool asked = true;
        std::size_t seen = 0;
        pf::FetchRequest request("Reading");
        request.setSelection({{column}, [&](const std::vector<pf::ObjectSnapshot>& rows) {
                                  seen = rows.size();
                                  for (const auto& row : rows) {
                                      asked = asked && !row.attributes[filled].isNull() && row.attributes[empty].isNull();
                                  }
                                  return std::vector<std::int64_t>{};
                              }});
        EXPECT_TRUE(context->fetch(request));
        EXPECT_EQ(seen, 10u) << "every saved reading is a light row of the choice";
        return asked;
    };
    EXPECT_TRUE(look("big", 2, 6));
    EXPECT_TRUE(look("label", 6, 2));
    EXPECT_TRUE(look("big", 2, 6));
}

}  // namespace
