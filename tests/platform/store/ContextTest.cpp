/*
 * Checks how managed object contexts carry changes to a store file and to each other. A save moves
 * changes one level up, from child to parent or from root to file, and posts a notice that another
 * context can merge. Separate root contexts over the same file play independent writers, which is
 * how the conflict tests make a save meet newer data. Work on private-queue contexts goes through
 * perform or performAndWait, and merges into a main-queue context run on the main queue. A save
 * returns an error that tests false on success, hence the many ASSERT_FALSE lines.
 */
#include "platform/store/ManagedObjectContext.h"

#include <gtest/gtest.h>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/store/StoreError.h"
#include "tests/platform/store/StoreTestSupport.h"

namespace {

using pf::ManagedObjectContext;
using pf::Predicate;
using pf::Value;
using storetest::Reading;
using storetest::StoreTest;
using Type = ManagedObjectContext::ConcurrencyType;

class ContextTest : public testing::Test, public StoreTest {
protected:
    // The object is only pending in the context when this returns; the caller decides when to
    // save. The Reading type counts its lifecycle calls, which several tests check.
    static std::shared_ptr<Reading> insertReading(ManagedObjectContext& context, int big) {
        auto reading = context.insertNewObject<Reading>("Reading");
        reading->setValue("big", big);
        return reading;
    }
    // The tests use "big" as a row's label, so it should be unique within a test: with duplicates
    // the first one fetched is returned. A failed fetch and an empty one both give null.
    static std::shared_ptr<pf::ManagedObject> readingWith(ManagedObjectContext& context, int big) {
        auto found = context.fetch(pf::FetchRequest("Reading", Predicate::key("big") == big));
        return found && !found->empty() ? found->front() : nullptr;
    }
    // Counts through a new root context, so changes still waiting in a test's own contexts are
    // left out and only what reached the file is seen.
    std::size_t storedCount() {
        return rootContext()->count(pf::FetchRequest("Reading")).value();
    }
};

TEST_F(ContextTest, ChangesTravelUpOneLevelPerSave) {
    auto root = rootContext();
    auto child = StoreTest::child(root, Type::MainQueue);
    insertReading(*child, 1);
    EXPECT_TRUE(child->hasChanges());
    ASSERT_FALSE(child->save());
    EXPECT_FALSE(child->hasChanges());
    EXPECT_TRUE(root->hasChanges());
    // The child's save stopped at the root, so the file is still empty until the root saves too.
    EXPECT_EQ(storedCount(), 0u);
    ASSERT_FALSE(root->save());
    EXPECT_FALSE(root->hasChanges());
    EXPECT_EQ(storedCount(), 1u);
}

TEST_F(ContextTest, ObjectStatesFollowInsertChangeAndDelete) {
    auto context = rootContext();
    auto reading = insertReading(*context, 1);
    EXPECT_TRUE(reading->isInserted());
    EXPECT_EQ(reading->inserted, 1);
    ASSERT_FALSE(context->save());
    EXPECT_FALSE(reading->hasChanges());

    reading->setValue("big", 1);  // the same value is no change
    EXPECT_FALSE(context->hasChanges());
    reading->setValue("big", 2);
    EXPECT_TRUE(reading->isUpdated());
    EXPECT_EQ(context->updatedObjects().size(), 1u);

    // The object still has an unsaved update here. Deleting moves it from the updated set to the
    // deleted one, so it is never reported in both.
    context->deleteObject(reading);
    EXPECT_TRUE(reading->isDeleted());
    EXPECT_EQ(reading->deleting, 1);
    EXPECT_TRUE(context->updatedObjects().empty());
    EXPECT_EQ(context->deletedObjects().size(), 1u);
    // The row is still in the file, but a count in this context already leaves out its pending
    // deletion.
    EXPECT_EQ(context->count(pf::FetchRequest("Reading")), 0u);
    ASSERT_FALSE(context->save());
    // A saved deletion leaves an object of no context that reads as null.
    EXPECT_FALSE(reading->isDeleted());
    EXPECT_FALSE(reading->managedObjectContext());
    EXPECT_TRUE(reading->value("big").isNull());
    EXPECT_EQ(reading->didFault, 1);
    EXPECT_EQ(storedCount(), 0u);
}

TEST_F(ContextTest, AnObjectInsertedAndDeletedBeforeSavingSimplyGoes) {
    auto context = rootContext();
    auto reading = insertReading(*context, 1);
    context->deleteObject(reading);
    // The insertion and the deletion cancel out. The file never knew the object, so there is no
    // deletion to write either.
    EXPECT_FALSE(context->hasChanges());
    EXPECT_TRUE(context->deletedObjects().empty());
    EXPECT_FALSE(reading->managedObjectContext());
}

TEST_F(ContextTest, RefreshTurnsAnObjectIntoAStubOrMergesUnderItsChanges) {
    auto context = rootContext();
    insertReading(*context, 1)->setValue("ratio", 1.0);
    ASSERT_FALSE(context->save());
    auto reading = std::dynamic_pointer_cast<Reading>(readingWith(*context, 1));
    reading->setValue("ratio", 5.0);
    // With false the unsaved 5.0 is thrown away and the object becomes a stub; the next property
    // read fills it with the stored 1.0.
    context->refreshObject(reading, false);
    EXPECT_TRUE(reading->isFault());
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(reading->willFault, 1);
    EXPECT_EQ(reading->didFault, 1);
    EXPECT_EQ(reading->doubleValue("ratio"), 1.0);  // read again from the file
    EXPECT_EQ(reading->fetched, 2);  // woken by the fetch and again when the stub was filled

    {
        // A second root context changes both properties in the file, one that this context leaves
        // alone and one that it is about to change.
        auto other = rootContext();
        auto theirs = readingWith(*other, 1);
        theirs->setValue("label", "theirs");
        theirs->setValue("ratio", 9.0);
        ASSERT_FALSE(other->save());
    }
    reading->setValue("ratio", 5.0);
    // With true the file's values are taken in beneath the unsaved ones: the label becomes
    // "theirs", while the pending 5.0 stays on top of the stored 9.0 and still has to be saved.
    context->refreshObject(reading, true);
    EXPECT_FALSE(reading->isFault());
    EXPECT_EQ(reading->stringValue("label"), "theirs");
    EXPECT_EQ(reading->doubleValue("ratio"), 5.0);
    EXPECT_TRUE(reading->isUpdated());
}

TEST_F(ContextTest, DidSaveCarriesTheSetsAndOmitsEmptyOnes) {
    auto context = rootContext();
    auto kept = insertReading(*context, 1);
    auto doomed = insertReading(*context, 2);
    ASSERT_FALSE(context->save());

    std::vector<pf::Notification> heard;
    // Observing starts after the setup save, so that save is not among the notices heard.
    auto token = pf::NotificationCenter::defaultCenter().addObserver(
        ManagedObjectContext::kDidSaveNotification, context.get(), [&](const pf::Notification& n) { heard.push_back(n); });
    // One update, one deletion and one insertion, so each of the three sets should hold exactly
    // one object.
    kept->setValue("big", 10);
    context->deleteObject(doomed);
    auto added = insertReading(*context, 3);
    ASSERT_FALSE(context->save());
    ASSERT_FALSE(context->save());  // nothing left: no notice
    ASSERT_EQ(heard.size(), 1u);
    // Gives an empty list when the key is absent, so a missing set fails the comparison below
    // instead of crashing.
    auto idsUnder = [&](const char* key) {
        std::vector<pf::ObjectID> ids;
        if (const Value* list = pf::find(heard[0].userInfo, key)) {
            for (const Value& v : *list->array()) ids.push_back(v.objectAs<pf::ManagedObject>()->objectID());
        }
        return ids;
    };
    EXPECT_EQ(idsUnder(ManagedObjectContext::kInsertedObjectsKey), std::vector{added->objectID()});
    EXPECT_EQ(idsUnder(ManagedObjectContext::kUpdatedObjectsKey), std::vector{kept->objectID()});
    EXPECT_EQ(idsUnder(ManagedObjectContext::kDeletedObjectsKey), std::vector{doomed->objectID()});

    heard.clear();
    // With nothing but an update to save, the other two keys must be absent altogether, not
    // present with empty lists.
    added->setValue("big", 30);
    ASSERT_FALSE(context->save());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_FALSE(pf::find(heard[0].userInfo, ManagedObjectContext::kInsertedObjectsKey));
    EXPECT_FALSE(pf::find(heard[0].userInfo, ManagedObjectContext::kDeletedObjectsKey));
}

// The service's arrangement: a private root over the file, the screens' main-queue child, and
// an import child whose saves reach the main context by merging the root's notice.
TEST_F(ContextTest, AMergedSaveReachesTheMainContext) {
    auto root = rootContext(Type::PrivateQueue);
    auto main = StoreTest::child(root, Type::MainQueue);
    root->performAndWait([&] {
        insertReading(*root, 1)->setValue("ratio", 1.0);
        insertReading(*root, 2);
        ASSERT_FALSE(root->save());
    });
    auto shown = std::dynamic_pointer_cast<Reading>(readingWith(*main, 1));
    auto removed = readingWith(*main, 2);
    ASSERT_TRUE(shown && removed);

    // A plain int is enough, since it is both incremented and polled on the main thread.
    int merges = 0;
    auto token = pf::NotificationCenter::defaultCenter().addObserver(
        ManagedObjectContext::kDidSaveNotification, root.get(), [&](const pf::Notification& n) {
            // The notice arrives on the root's queue, but the main context belongs to the main
            // queue, so the merge has to hop over. The notice is captured by value because the
            // reference ends with this callback.
            pf::DispatchQueue::main().async([&, n] {
                main->mergeChangesFromContextDidSave(n);
                ++merges;
            });
        });
    auto import = StoreTest::child(root, Type::PrivateQueue);
    import->performAndWait([&] {
        // One change, one deletion and one insertion, so that the merge has each kind to carry
        // over.
        readingWith(*import, 1)->setValue("ratio", 2.0);
        import->deleteObject(readingWith(*import, 2));
        insertReading(*import, 3);
        ASSERT_FALSE(import->save());
    });
    // The import's save only reached the root, and the observer listens to the root alone, so this
    // save is what sets off the merge.
    root->perform([&] { EXPECT_FALSE(root->save()); });
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return merges == 1; }));

    // The merge turned the changed object into a stub. This is checked before the ratio is read,
    // because that read fills it again.
    EXPECT_TRUE(shown->isFault());
    EXPECT_EQ(shown->didFault, 1);
    EXPECT_EQ(shown->doubleValue("ratio"), 2.0);
    EXPECT_FALSE(removed->managedObjectContext());
    EXPECT_TRUE(readingWith(*main, 3));
    // Readings 1 and 3 remain.
    EXPECT_EQ(main->count(pf::FetchRequest("Reading")), 2u);
    // Merged changes are already saved, so they must not count as the main context's own edits.
    EXPECT_FALSE(main->hasChanges());
}

// One policy with the outcome expected of the second save. The last three fields are the values
// the file should hold afterwards, whether or not that save succeeded.
struct PolicyCase {
    const char* name;
    pf::MergePolicy policy;
    bool saves;
    double ratio;       // both changed it
    const char* label;  // only the other context changed it
    bool flag;          // only the saving context changed it
};

class MergePolicyTest : public testing::TestWithParam<PolicyCase>, public StoreTest {};

// Two contexts over the same file change one object; the second save meets the first.
TEST_P(MergePolicyTest, DecidesTheSecondSave) {
    const PolicyCase& c = GetParam();
    {
        auto setup = rootContext();
        auto r = setup->insertNewObject("Reading");
        r->setValue("big", 1);
        r->setValue("ratio", 1.0);
        r->setValue("label", "old");
        r->setValue("flag", false);
        ASSERT_FALSE(setup->save());
    }
    auto mine = rootContext();
    mine->setMergePolicy(c.policy);
    // Fetched before the other context writes, so the later save starts from outdated values.
    // Fetching after that write would leave no conflict to decide.
    auto myReading = mine->fetch(pf::FetchRequest("Reading"))->front();
    {
        auto theirs = rootContext();
        auto r = theirs->fetch(pf::FetchRequest("Reading"))->front();
        r->setValue("ratio", 2.0);
        r->setValue("label", "theirs");
        ASSERT_FALSE(theirs->save());
    }
    // The ratio clashes with the other context's 2.0, whereas the flag was changed on this side
    // only.
    myReading->setValue("ratio", 3.0);
    myReading->setValue("flag", true);
    pf::Error error = mine->save();
    EXPECT_EQ(!error, c.saves) << error.description();
    if (!c.saves) {
        EXPECT_EQ(error.code(), pf::StoreError::kMergeConflict);
    }

    // Read through a new root context to see the file and not what the saving context holds.
    auto stored = rootContext()->fetch(pf::FetchRequest("Reading"))->front();
    EXPECT_EQ(stored->doubleValue("ratio"), c.ratio);
    EXPECT_EQ(stored->stringValue("label"), c.label);
    EXPECT_EQ(stored->boolValue("flag"), c.flag);
    // After a successful save the object in memory must agree with the file: under StoreTrump its
    // own 3.0 has given way to 2.0.
    if (c.saves) {
        EXPECT_EQ(myReading->doubleValue("ratio"), c.ratio);
    }
}

// The policies differ only over the ratio that both sides changed. Under Error the flag stays
// false as well, because the save is refused whole. Under both trump policies each side keeps the
// property that it alone changed.
INSTANTIATE_TEST_SUITE_P(
    Policies, MergePolicyTest,
    testing::Values(PolicyCase{"Error", pf::MergePolicy::Error, false, 2.0, "theirs", false},
                    PolicyCase{"ObjectTrump", pf::MergePolicy::MergeByPropertyObjectTrump, true, 3.0, "theirs", true},
                    PolicyCase{"StoreTrump", pf::MergePolicy::MergeByPropertyStoreTrump, true, 2.0, "theirs", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContextTest, AChildSaveMeetingAChangedParentFailsAndChangesNothing) {
    auto root = rootContext();
    insertReading(*root, 1)->setValue("ratio", 1.0);
    ASSERT_FALSE(root->save());
    auto child = StoreTest::child(root, Type::MainQueue);
    auto childReading = readingWith(*child, 1);
    // The parent's change is not saved, so the conflict here is between two contexts and not with
    // the file.
    readingWith(*root, 1)->setValue("ratio", 2.0);
    childReading->setValue("ratio", 3.0);
    pf::Error error = child->save();
    EXPECT_EQ(error.code(), pf::StoreError::kMergeConflict);
    // The failed save keeps the child's changes pending, which is what lets the same save be tried
    // again below under another policy.
    EXPECT_TRUE(child->hasChanges());
    EXPECT_EQ(readingWith(*root, 1)->doubleValue("ratio"), 2.0);

    child->setMergePolicy(pf::MergePolicy::MergeByPropertyObjectTrump);
    ASSERT_FALSE(child->save());
    EXPECT_EQ(readingWith(*root, 1)->doubleValue("ratio"), 3.0);
}

// Tried with the policy that otherwise favours the saving context: it settles clashing property
// values, but does not bring back a row that is gone.
TEST_F(ContextTest, AnObjectRemovedMeanwhileFailsTheSaveUnderEveryPolicy) {
    auto root = rootContext();
    insertReading(*root, 1);
    ASSERT_FALSE(root->save());
    auto mine = rootContext();
    mine->setMergePolicy(pf::MergePolicy::MergeByPropertyObjectTrump);
    auto reading = readingWith(*mine, 1);
    root->deleteObject(readingWith(*root, 1));
    ASSERT_FALSE(root->save());
    reading->setValue("ratio", 4.0);
    EXPECT_EQ(mine->save().code(), pf::StoreError::kMergeConflict);
}

TEST_F(ContextTest, PerformAndWaitRethrowsAndPerformLogsExceptions) {
    auto context = rootContext(Type::PrivateQueue);
    EXPECT_THROW(context->performAndWait([] { throw std::runtime_error("boom"); }), std::runtime_error);
    bool ranAfter = false;
    // Nobody waits for this block, so its exception has no caller to return to and must not stop
    // the queue.
    context->perform([] { throw std::runtime_error("logged"); });
    // Queued behind the throwing block, so its running shows that the queue carried on.
    context->performAndWait([&] { ranAfter = true; });
    EXPECT_TRUE(ranAfter);
}

}  // namespace

namespace {

class GenerationTest : public testing::Test, public StoreTest {};

// Walks one main-queue context through its own edits, saves by its relatives and writes from
// outside, asking after each step whether its generation number moved. The number has to move
// whenever a fetch might give a different result and stay put otherwise, so that an unchanged
// number means an earlier result still holds.
TEST_F(GenerationTest, ChangesWithEveryChangeAFetchCouldSeeAndOnlyThen) {
    auto root = rootContext(Type::PrivateQueue);
    auto main = StoreTest::child(root, Type::MainQueue);
    auto other = StoreTest::child(root, Type::PrivateQueue);
    std::uint64_t last = main->changeGeneration();
    // Each call also resets the baseline, so an answer covers only the time since the previous
    // call. Leaving out a check would let its change show up in the next one.
    const auto changed = [&] {
        const std::uint64_t now = main->changeGeneration();
        const bool moved = now != last;
        last = now;
        return moved;
    };
    EXPECT_FALSE(changed());

    auto reading = main->insertNewObject<storetest::Reading>("Reading");
    EXPECT_TRUE(changed());
    reading->setValue("big", 3);
    EXPECT_TRUE(changed());
    ASSERT_FALSE(main->save());
    EXPECT_TRUE(changed());
    // The main context is not touched here; its parent's save alone moves the number.
    root->performAndWait([&] { ASSERT_FALSE(root->save()); });
    EXPECT_TRUE(changed());
    // Reading changes nothing.
    ASSERT_TRUE(main->fetch(pf::FetchRequest("Reading")));
    EXPECT_FALSE(changed());

    // A sibling's save into the common parent, before and after its merge here.
    other->performAndWait([&] {
        auto found = other->fetch(pf::FetchRequest("Reading"));
        ASSERT_TRUE(found && !found->empty());
        found->front()->setValue("big", 4);
        ASSERT_FALSE(other->save());
    });
    // The sibling's save changed the parent that the main context fetches through, so the number
    // moves before any merge.
    EXPECT_TRUE(changed());
    // The notice names no objects, yet merging it still has to move the number.
    pf::Notification notice{ManagedObjectContext::kDidSaveNotification, nullptr, {}};
    main->mergeChangesFromContextDidSave(notice);
    EXPECT_TRUE(changed());
    main->refreshObject(reading, false);
    EXPECT_TRUE(changed());
    main->deleteObject(reading);
    EXPECT_TRUE(changed());

    // Another coordinator writing the same file: seen once a read here has met the write.
    auto elsewhere = rootContext(Type::MainQueue);
    elsewhere->insertNewObject<storetest::Reading>("Reading")->setValue("big", 9);
    ASSERT_FALSE(elsewhere->save());
    // This context learns of the outside write only by reading the file, so the fetch has to come
    // before the check.
    ASSERT_TRUE(main->fetch(pf::FetchRequest("Reading")));
    // Called only to take a new baseline; the answer is dropped.
    changed();
    // Nothing was written since the last fetch, so reading once more must leave the number alone.
    ASSERT_TRUE(main->fetch(pf::FetchRequest("Reading")));
    EXPECT_FALSE(changed());
    // A second outside write shows that the number moves again once a fetch has met it.
    elsewhere->insertNewObject<storetest::Reading>("Reading")->setValue("big", 10);
    ASSERT_FALSE(elsewhere->save());
    ASSERT_TRUE(main->fetch(pf::FetchRequest("Reading")));
    EXPECT_TRUE(changed());
}

}  // namespace
