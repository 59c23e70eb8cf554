#include "platform/store/FetchRequest.h"

#include <gtest/gtest.h>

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

    static std::vector<std::int64_t> bigs(const pf::ManagedObjectList& readings) {
        std::vector<std::int64_t> out;
        for (const auto& r : readings) out.push_back(r->integerValue("big").value());
        return out;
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
    auto bigsOf = [](const pf::ManagedObjectList& list) {
        std::vector<std::int64_t> out;
        for (const auto& r : list) out.push_back(r->integerValue("big").value());
        return out;
    };
    EXPECT_EQ(bigsOf(*context->fetch(request)), c.expected);
    EXPECT_EQ(context->count(request), c.expected.size());

    auto pending = StoreTest::child(context, Type::MainQueue);
    pending->insertNewObject("Reading")->setValue("big", 11);  // outside the predicate
    EXPECT_EQ(bigsOf(*pending->fetch(request)), c.expected);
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
