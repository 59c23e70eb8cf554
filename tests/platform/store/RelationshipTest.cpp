/*
 * Checks that relationships stay consistent on both sides, in memory and after a save. The tests
 * link, move, unlink or delete objects in one context, look at the other side of the relationship
 * there, save, and then usually repeat the look through a new context that has to read the file.
 * They cover a to-one with its to-many inverse, cascading and nullifying deletes, a many-to-many,
 * and links made in a child context, which reach the file only once the parent is saved too.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/store/FetchRequest.h"
#include "tests/platform/store/StoreTestSupport.h"

namespace {

using pf::Predicate;
using storetest::StoreTest;
using Type = pf::ManagedObjectContext::ConcurrencyType;

// Helpers shared by the tests. They take the context as an argument because most tests work with
// more than one, and an object belongs to the context that made or fetched it.
class RelationshipTest : public testing::Test, public StoreTest {
protected:
    // Inserts an object with one attribute set, by which `find` can look it up later. Nothing is
    // saved here.
    static std::shared_ptr<pf::ManagedObject> make(pf::ManagedObjectContext& context, const char* entity, const char* key,
                                                   pf::Value value) {
        auto object = context.insertNewObject(entity);
        object->setValue(key, std::move(value));
        return object;
    }
    // Returns the first match, or null both when the fetch fails and when nothing matches. Without
    // a sort order, the key and value should single out one object.
    static std::shared_ptr<pf::ManagedObject> find(pf::ManagedObjectContext& context, const char* entity, const char* key,
                                                   pf::Value value) {
        auto found = context.fetch(pf::FetchRequest(entity, Predicate::key(key) == std::move(value)));
        return found && !found->empty() ? found->front() : nullptr;
    }
    // A set, because the order of a to-many relationship is not what these tests check. An object
    // without the attribute shows up as "?" instead of vanishing from the comparison.
    static std::set<std::string> names(const pf::ManagedObjectList& objects, const char* key) {
        std::set<std::string> out;
        for (const auto& o : objects) out.insert(o->stringValue(key).value_or("?"));
        return out;
    }
    // Counts through a new context, so pending changes in the test's own context do not enter the
    // result.
    std::size_t stored(const char* entity) { return rootContext()->count(pf::FetchRequest(entity)).value(); }
};

TEST_F(RelationshipTest, BothSidesOfAToOneAreKeptAndStored) {
    {
        auto context = rootContext();
        auto station = make(*context, "Station", "name", "Hill");
        auto a = make(*context, "Reading", "label", "a");
        auto b = make(*context, "Reading", "label", "b");
        a->setObject("station", station);   // from the to-one side
        station->addObject("readings", b);  // from the to-many side
        // Only the station was told about `b`; the to-one side must have followed by itself.
        EXPECT_EQ(b->object("station"), station);
        EXPECT_EQ(names(station->objects("readings"), "label"), (std::set<std::string>{"a", "b"}));
        ASSERT_FALSE(context->save());
    }
    auto context = rootContext();
    auto station = find(*context, "Station", "name", "Hill");
    ASSERT_TRUE(station);
    EXPECT_EQ(names(station->objects("readings"), "label"), (std::set<std::string>{"a", "b"}));
    // Compares pointers: within one context, the relationship and the earlier fetch must lead to
    // the same object, not to two copies of it.
    EXPECT_EQ(find(*context, "Reading", "label", "a")->object("station"), station);
}

TEST_F(RelationshipTest, MovingAnObjectTakesItFromItsOldOwner) {
    auto context = rootContext();
    auto hill = make(*context, "Station", "name", "Hill");
    auto vale = make(*context, "Station", "name", "Vale");
    auto reading = make(*context, "Reading", "label", "a");
    reading->setObject("station", hill);
    // Saved first, so that `isUpdated` below can only come from the move and not from the insert.
    ASSERT_FALSE(context->save());
    // Only the new owner is called. The reading's to-one and the old owner's list have to be
    // corrected as a consequence, and the old owner must count as changed.
    vale->addObject("readings", reading);
    EXPECT_EQ(reading->object("station"), vale);
    EXPECT_TRUE(hill->objects("readings").empty());
    EXPECT_TRUE(hill->isUpdated());
    ASSERT_FALSE(context->save());

    auto fresh = rootContext();
    EXPECT_TRUE(find(*fresh, "Station", "name", "Hill")->objects("readings").empty());
    EXPECT_EQ(find(*fresh, "Reading", "label", "a")->object("station")->stringValue("name"), "Vale");
}

TEST_F(RelationshipTest, DeletingAStationCascadesToItsReadings) {
    {
        auto context = rootContext();
        auto station = make(*context, "Station", "name", "Hill");
        for (const char* label : {"a", "b", "c"}) make(*context, "Reading", "label", label)->setObject("station", station);
        // Belongs to no station, so it must outlive the cascade.
        make(*context, "Reading", "label", "loose");
        ASSERT_FALSE(context->save());
    }
    auto context = rootContext();
    auto station = find(*context, "Station", "name", "Hill");
    context->deleteObject(station);
    // The station and its three readings: the cascade runs at the delete, not at the save.
    EXPECT_EQ(context->deletedObjects().size(), 4u);
    // Four readings are still in the file, but the count already leaves out the three pending
    // deletes.
    EXPECT_EQ(context->count(pf::FetchRequest("Reading")), 1u);
    ASSERT_FALSE(context->save());
    EXPECT_EQ(stored("Station"), 0u);
    EXPECT_EQ(stored("Reading"), 1u);
}

TEST_F(RelationshipTest, DeletingAReadingNullifiesItInTheStation) {
    {
        auto context = rootContext();
        auto station = make(*context, "Station", "name", "Hill");
        for (const char* label : {"a", "b"}) make(*context, "Reading", "label", label)->setObject("station", station);
        ASSERT_FALSE(context->save());
    }
    {
        auto context = rootContext();
        context->deleteObject(find(*context, "Reading", "label", "a"));
        // The station is fetched after the delete and before the save, so its list must leave out
        // a reading that is still in the file.
        EXPECT_EQ(names(find(*context, "Station", "name", "Hill")->objects("readings"), "label"), std::set<std::string>{"b"});
        ASSERT_FALSE(context->save());
    }
    EXPECT_EQ(stored("Station"), 1u);
    EXPECT_EQ(names(find(*rootContext(), "Station", "name", "Hill")->objects("readings"), "label"), std::set<std::string>{"b"});
}

TEST_F(RelationshipTest, ManyToManyIsSharedFromEitherSideAndStored) {
    {
        auto context = rootContext();
        auto hill = make(*context, "Station", "name", "Hill");
        auto vale = make(*context, "Station", "name", "Vale");
        auto north = make(*context, "Region", "name", "North");
        auto coast = make(*context, "Region", "name", "Coast");
        // Three links over two regions, made from both ends: North with Hill and with Vale from
        // the station side, Coast with Hill from the region side.
        hill->addObject("regions", north);
        vale->addObject("regions", north);
        coast->addObject("stations", hill);
        EXPECT_EQ(names(north->objects("stations"), "name"), (std::set<std::string>{"Hill", "Vale"}));
        ASSERT_FALSE(context->save());
    }
    {
        auto context = rootContext();
        auto hill = find(*context, "Station", "name", "Hill");
        EXPECT_EQ(names(hill->objects("regions"), "name"), (std::set<std::string>{"Coast", "North"}));
        // Hill loses its two regions in different ways: North is only unlinked and lives on, while
        // Coast is deleted and takes its link along.
        hill->removeObject("regions", find(*context, "Region", "name", "North"));
        context->deleteObject(find(*context, "Region", "name", "Coast"));
        ASSERT_FALSE(context->save());
    }
    auto context = rootContext();
    EXPECT_TRUE(find(*context, "Station", "name", "Hill")->objects("regions").empty());
    // Unlinking Hill must leave North's other link alone, and deleting Coast must not delete a
    // station.
    EXPECT_EQ(names(find(*context, "Region", "name", "North")->objects("stations"), "name"), std::set<std::string>{"Vale"});
    EXPECT_EQ(stored("Station"), 2u);
}

// Links made in a child reach the file through the parent, and the child sees the parent's.
TEST_F(RelationshipTest, LinksTravelThroughAParentContext) {
    auto root = rootContext();
    auto hill = make(*root, "Station", "name", "Hill");
    ASSERT_FALSE(root->save());
    // The qualifier is needed because the new variable `child` already hides the helper of that
    // name inside its own initialiser.
    auto child = StoreTest::child(root, Type::MainQueue);
    // The child works on its own object for the station; the new links below are made to that one,
    // not to the root's `hill`.
    auto childHill = find(*child, "Station", "name", "Hill");
    make(*child, "Reading", "label", "a")->setObject("station", childHill);
    make(*child, "Region", "name", "North")->addObject("stations", childHill);
    ASSERT_FALSE(child->save());
    // Saving the child updates the station object the root already holds, before the root itself
    // has written anything.
    EXPECT_EQ(names(hill->objects("readings"), "label"), std::set<std::string>{"a"});
    EXPECT_EQ(names(hill->objects("regions"), "name"), std::set<std::string>{"North"});
    // This second save is the one that carries the links to the file.
    ASSERT_FALSE(root->save());

    auto fresh = rootContext();
    auto stored = find(*fresh, "Station", "name", "Hill");
    EXPECT_EQ(names(stored->objects("readings"), "label"), std::set<std::string>{"a"});
    EXPECT_EQ(names(stored->objects("regions"), "name"), std::set<std::string>{"North"});
}

}  // namespace
