/*
 * Checks that items the app indexes, replaces and deletes arrive on the simulated device, and that
 * failed requests change nothing there. Each request goes through a helper that waits for its
 * completion, which must come off the main thread. The results are then read from the device's
 * side.
 */
#include "platform/services/SearchableIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/SearchableIndexSimulator.h"
#include "tests/support/CompletionOutcome.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The name goes into the title, the city and the keywords, so two items with the same identifier
// but different names compare as different.
pf::SearchableItem favourite(const std::string& uid, const std::string& name) {
    pf::SearchableItemAttributeSet attributes;
    attributes.title = name;
    attributes.city = name;
    attributes.country = "Germany";
    attributes.latitude = 52.52;
    attributes.longitude = 13.405;
    attributes.publishers = {"Orvenna", "Veltrano"};
    attributes.keywords = {"Weather", name};
    attributes.relatedUniqueIdentifier = uid;
    return pf::SearchableItem{uid, "de.orvenna.veltrano.obs", attributes};
}

class SearchableIndexTest : public ::testing::Test {
protected:
    // Takes the request as a function, so that any index call can be given the completion to wait
    // for. An error that tests false means success.
    pf::Error run(const std::function<void(pf::SearchableIndex::Completion)>& request) {
        testsupport::CompletionOutcome<pf::Error> outcome;
        request(outcome.receiver());
        EXPECT_TRUE(outcome.wait());
        EXPECT_FALSE(outcome.onMainThread);
        return std::get<0>(outcome.values);
    }
    std::vector<std::string> identifiers() const {
        std::vector<std::string> ids;
        for (const auto& item : device.items()) ids.push_back(item.uniqueIdentifier);
        return ids;
    }

    testsupport::TestEnvironment environment;
    pf::SearchableIndex& index = pf::SearchableIndex::defaultSearchableIndex();
    pf::SearchableIndexSimulator device;
};

TEST_F(SearchableIndexTest, IndexesReplacesAndDeletesByIdentifier) {
    EXPECT_TRUE(pf::SearchableIndex::isIndexingAvailable());
    EXPECT_FALSE(run([&](auto done) { index.indexSearchableItems({favourite("1", "Berlin"), favourite("2", "Hamburg")}, done); }));
    // The known identifier replaces the item in its place: there are still two items, in the same
    // order.
    EXPECT_FALSE(run([&](auto done) { index.indexSearchableItems({favourite("2", "Hamburg-Altona")}, done); }));
    EXPECT_EQ(identifiers(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(device.items()[1].attributeSet.title, "Hamburg-Altona");
    EXPECT_EQ(device.items()[0], favourite("1", "Berlin"));

    // The unknown identifier 99 is passed over without an error, and item 1 is still deleted.
    EXPECT_FALSE(run([&](auto done) { index.deleteSearchableItemsWithIdentifiers({"1", "99"}, done); }));
    EXPECT_EQ(identifiers(), std::vector<std::string>{"2"});
    EXPECT_FALSE(run([&](auto done) { index.deleteAllSearchableItems(done); }));
    EXPECT_TRUE(identifiers().empty());
    index.indexSearchableItems({favourite("3", "Bonn")});  // no completion asked for
    EXPECT_EQ(identifiers(), std::vector<std::string>{"3"});
}

TEST_F(SearchableIndexTest, FailuresComeToTheCompletionAndChangeNothing) {
    ASSERT_FALSE(run([&](auto done) { index.indexSearchableItems({favourite("1", "Berlin")}, done); }));
    const pf::Error full("SearchableIndexErrorDomain", -1003);
    // Sets up a failure for one request. The false result means that the simulator accepted it.
    EXPECT_FALSE(device.failNextRequest(full));
    EXPECT_EQ(run([&](auto done) { index.deleteAllSearchableItems(done); }), full);
    EXPECT_EQ(identifiers(), std::vector<std::string>{"1"});
    EXPECT_FALSE(run([&](auto done) { index.deleteAllSearchableItems(done); }));  // only the next one failed

    // An item without an identifier is refused, since it could be neither replaced nor deleted
    // later.
    EXPECT_EQ(run([&](auto done) { index.indexSearchableItems({favourite("", "Nameless")}, done); }).code(),
              pf::SearchableIndex::kInvalidItem);
    device.setIndexingAvailable(false);
    EXPECT_FALSE(pf::SearchableIndex::isIndexingAvailable());
    EXPECT_EQ(run([&](auto done) { index.indexSearchableItems({favourite("1", "Berlin")}, done); }).code(),
              pf::SearchableIndex::kIndexingUnavailable);
    // Stays empty after the deletion above: neither refused item got in.
    EXPECT_TRUE(identifiers().empty());
    // An empty error is no failure to report, so the simulator refuses it.
    EXPECT_TRUE(device.failNextRequest(pf::Error()));
}

}  // namespace
