/*
 * Builds the object model and the on-disk store that the store tests share. The model links
 * readings, stations and regions by two-way relationships, and its readings count the life-cycle
 * hooks they hear. A test object owns a sandbox and one store path, and each coordinator it opens
 * works on that same path. A root context reaches the file through a coordinator of its own, a
 * child context through its parent.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreOptions.h"
#include "tests/support/TestEnvironment.h"

namespace storetest {

// A reading that counts the hooks it hears, for the life-cycle tests.
class Reading : public pf::ManagedObject {
public:
    // Public so that tests can read them from outside, while the hooks that raise them stay
    // protected. A count, unlike a flag, also shows a hook that was heard twice.
    int fetched = 0, inserted = 0, willFault = 0, didFault = 0, deleting = 0;

protected:
    void awakeFromFetch() override { ++fetched; }
    void awakeFromInsert() override { ++inserted; }
    void willTurnIntoFault() override { ++willFault; }
    void didTurnIntoFault() override { ++didFault; }
    void prepareForDeletion() override { ++deleting; }
};

// Readings of every attribute type, stations owning them (cascade), and regions that share
// stations (many-to-many).
inline std::shared_ptr<pf::ManagedObjectModel> sampleModel() {
    using pf::AttributeType;
    using pf::Expression;
    using pf::Predicate;
    auto model = std::make_shared<pf::ManagedObjectModel>();
    model->addEntity("Reading")
        .setClass<Reading>()
        .addAttribute("small", AttributeType::Integer16)
        .addAttribute("medium", AttributeType::Integer32)
        .addAttribute("big", AttributeType::Integer64)
        .addAttribute("ratio", AttributeType::Double)
        .addAttribute("level", AttributeType::Float)
        .addAttribute("flag", AttributeType::Boolean)
        .addAttribute("label", AttributeType::String)
        .addAttribute("taken", AttributeType::Date)
        .addAttribute("blob", AttributeType::Binary)
        .addRelationship({"station", "Station", "readings", false, pf::DeleteRule::Nullify});
    // Each relationship names its inverse on the other entity, so a renamed one must change on
    // both sides. Cascade stands only on the station's side: deleting a station takes its readings
    // along, while deleting a reading just clears the link.
    model->addEntity("Station")
        .addAttribute("name", AttributeType::String)
        .addAttribute("uid", AttributeType::Integer64)
        .addRelationship({"readings", "Reading", "station", true, pf::DeleteRule::Cascade})
        .addRelationship({"regions", "Region", "stations", true, pf::DeleteRule::Nullify});
    model->addEntity("Region")
        .addAttribute("name", AttributeType::String)
        .addRelationship({"stations", "Station", "regions", true, pf::DeleteRule::Nullify});
    model->setFetchRequestTemplate("ReadingsOfLabel",
                                   pf::FetchRequest("Reading", Predicate::key("label") == Expression::variable("LABEL")));
    // Both conditions must hold. The three variables have no value here, so whoever uses the
    // template has to supply UID, FROM and TO.
    model->setFetchRequestTemplate(
        "ReadingsInWindow",
        pf::FetchRequest("Reading", Predicate::key("big") == Expression::variable("UID") &&
                                        Predicate::key("taken").between(Expression::variable("FROM"),
                                                                        Expression::variable("TO"))));
    return model;
}

// In this mode SQLite deletes the rollback journal when a transaction ends, so no write-ahead log
// stays beside the store file.
inline pf::StoreOptions deleteJournal() { return pf::StoreOptions{{{"journal_mode", "DELETE"}}}; }

// A sandbox with one store file and helpers to open coordinators and contexts on it.
class StoreTest {
public:
    // The test's thread is the main thread: main-queue contexts run their work on it.
    StoreTest() : model_(sampleModel()), path_(env_.sandbox() / "sample.sqlite") { pf::RunLoop::main(); }

    const std::filesystem::path& path() const { return path_; }
    const std::shared_ptr<pf::ManagedObjectModel>& model() const { return model_; }
    testsupport::TestEnvironment& env() { return env_; }

    // Makes a new coordinator on every call. Two calls share the model and the file but nothing
    // else, which lets a test read back through one what it saved through the other. A store that
    // does not open throws, since a gtest ASSERT cannot leave a function that returns a value.
    std::shared_ptr<pf::PersistentStoreCoordinator> openCoordinator() {
        auto coordinator = std::make_shared<pf::PersistentStoreCoordinator>(model_);
        pf::Error error = coordinator->addSQLiteStore(path_, deleteJournal());
        if (error) throw std::runtime_error("store did not open: " + error.description());
        return coordinator;
    }

    std::shared_ptr<pf::ManagedObjectContext> rootContext(
        pf::ManagedObjectContext::ConcurrencyType type = pf::ManagedObjectContext::ConcurrencyType::MainQueue) {
        auto context = pf::ManagedObjectContext::create(type);
        context->setPersistentStoreCoordinator(openCoordinator());
        return context;
    }

    // Sets a parent and no coordinator, so what the child fetches and saves goes by way of the
    // parent.
    static std::shared_ptr<pf::ManagedObjectContext> child(const std::shared_ptr<pf::ManagedObjectContext>& parent,
                                                          pf::ManagedObjectContext::ConcurrencyType type) {
        auto context = pf::ManagedObjectContext::create(type);
        context->setParentContext(parent);
        return context;
    }

private:
    // Must stay above the path: members are built in this order, and the path is made from the
    // sandbox. It is also destroyed last.
    testsupport::TestEnvironment env_;
    std::shared_ptr<pf::ManagedObjectModel> model_;
    std::filesystem::path path_;
};

}  // namespace storetest
