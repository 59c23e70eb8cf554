/*
 * Checks which model declarations are refused and what a model's version hash depends on. Each bad
 * case is a function that makes its mistake on an empty model, and it passes when either the
 * declaration or the coordinator built on the model throws. The hash tests build small models that
 * differ in one respect and compare their digests.
 */
#include "platform/store/ManagedObjectModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/Exception.h"
#include "platform/store/PersistentStoreCoordinator.h"

namespace {

using pf::AttributeType;
using pf::DeleteRule;
using pf::ManagedObjectModel;

struct BadModelCase {
    const char* name;
    // Receives a fresh, empty model; everything apart from the intended mistake should be valid,
    // or the case could pass for another reason.
    std::function<void(ManagedObjectModel&)> declare;
};

class BadModelTest : public testing::TestWithParam<BadModelCase> {};

// Mistakes in a model are programming errors, found when it is declared or when a
// coordinator takes it.
TEST_P(BadModelTest, IsRefused) {
    // Declaring and handing over share one block because some mistakes show only once the model is
    // complete, such as a destination that might still have been added. The test does not tell
    // which step threw.
    EXPECT_THROW(
        {
            auto model = std::make_shared<ManagedObjectModel>();
            GetParam().declare(*model);
            pf::PersistentStoreCoordinator coordinator(model);
        },
        pf::Exception);
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, BadModelTest,
    testing::Values(
        BadModelCase{"UnknownDestination",
                     [](ManagedObjectModel& m) { m.addEntity("A").addRelationship({"b", "B", "", false}); }},
        BadModelCase{"ToManyWithoutInverse",
                     [](ManagedObjectModel& m) {
                         // B exists here, so the empty inverse of the to-many relationship is the
                         // only thing left to refuse.
                         m.addEntity("B");
                         m.addEntity("A").addRelationship({"bs", "B", "", true});
                     }},
        BadModelCase{"InverseMissing",
                     [](ManagedObjectModel& m) {
                         // B exists but has no property a, so the named inverse leads nowhere.
                         m.addEntity("B");
                         m.addEntity("A").addRelationship({"b", "B", "a", false});
                     }},
        BadModelCase{"InversesDisagree",
                     [](ManagedObjectModel& m) {
                         // Both b and c name B's a as their inverse, but a can name only one of
                         // them back. It names c, which leaves b without a matching partner.
                         m.addEntity("A").addRelationship({"b", "B", "a", false}).addRelationship({"c", "B", "a", false});
                         m.addEntity("B").addRelationship({"a", "A", "c", true});
                     }},
        BadModelCase{"DuplicateEntity",
                     [](ManagedObjectModel& m) {
                         m.addEntity("A");
                         m.addEntity("A");
                     }},
        BadModelCase{"EntitiesDifferingOnlyInCase",
                     [](ManagedObjectModel& m) {
                         // SQLite compares table names without regard to case, so these two would
                         // claim the same table.
                         m.addEntity("Reading");
                         m.addEntity("reading");
                     }},
        BadModelCase{"PropertiesDifferingOnlyInCase",
                     [](ManagedObjectModel& m) {
                         // Column names ignore case in SQLite too, so both attributes would land
                         // on one column.
                         m.addEntity("A").addAttribute("tt", AttributeType::Double).addAttribute("TT", AttributeType::Double);
                     }},
        BadModelCase{"DuplicateProperty",
                     [](ManagedObjectModel& m) {
                         // The types differ on purpose: the name alone makes the clash.
                         m.addEntity("A").addAttribute("x", AttributeType::Double).addAttribute("x", AttributeType::String);
                     }},
        BadModelCase{"ReservedName", [](ManagedObjectModel& m) { m.addEntity("Z_PK"); }},
        BadModelCase{"NotAnIdentifier",
                     [](ManagedObjectModel& m) { m.addEntity("A").addAttribute("x\" TEXT; --", AttributeType::String); }},
        BadModelCase{"IndexOfAnUnknownProperty",
                     [](ManagedObjectModel& m) { m.addEntity("A").addAttribute("x", AttributeType::Double).addCompoundIndex({"x", "y"}); }},
        BadModelCase{"IndexOfAToManyRelationship",
                     [](ManagedObjectModel& m) {
                         // The two relationships are proper inverses of each other, leaving the
                         // index over the to-many side as the only mistake.
                         m.addEntity("B").addRelationship({"a", "A", "bs", false});
                         m.addEntity("A").addRelationship({"bs", "B", "a", true}).addCompoundIndex({"bs"});
                     }},
        BadModelCase{"EmptyIndex", [](ManagedObjectModel& m) { m.addEntity("A").addCompoundIndex({}); }},
        BadModelCase{"TemplateOfUnknownEntity",
                     [](ManagedObjectModel& m) {
                         m.addEntity("A");
                         m.setFetchRequestTemplate("T", pf::FetchRequest("Nope"));
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// The digest follows what shapes the file, and only that.
TEST(ModelVersionTest, HashFollowsTheShapeOfTheFile) {
    auto declare = [](AttributeType type, DeleteRule rule) {
        // Every call builds a new model, so equal digests must come from equal content and not
        // from a shared object.
        auto m = std::make_shared<ManagedObjectModel>();
        m->addEntity("A").addAttribute("x", type).addRelationship({"bs", "B", "a", true, rule});
        m->addEntity("B").addRelationship({"a", "A", "bs", false});
        return m->versionHash();
    };
    EXPECT_EQ(declare(AttributeType::Double, DeleteRule::Nullify), declare(AttributeType::Double, DeleteRule::Nullify));
    // The delete rule leaves the layout of the file alone, so changing it must not turn existing
    // files into those of another model.
    EXPECT_EQ(declare(AttributeType::Double, DeleteRule::Nullify), declare(AttributeType::Double, DeleteRule::Cascade));
    EXPECT_NE(declare(AttributeType::Double, DeleteRule::Nullify), declare(AttributeType::Float, DeleteRule::Nullify));
}

// Indexes are laid out with the file, so a model that adds, drops or reorders one is another model.
TEST(ModelVersionTest, HashFollowsTheIndexes) {
    // The lists are taken by value so that each can be moved into the model.
    auto declare = [](bool indexed, std::vector<std::vector<std::string>> compound) {
        auto m = std::make_shared<ManagedObjectModel>();
        auto& e = m->addEntity("A");
        if (indexed) {
            e.addIndexedAttribute("x", AttributeType::Double);
        } else {
            e.addAttribute("x", AttributeType::Double);
        }
        e.addAttribute("y", AttributeType::Double);
        for (auto& index : compound) e.addCompoundIndex(std::move(index));
        return m->versionHash();
    };
    const std::string plain = declare(false, {});
    EXPECT_EQ(plain, declare(false, {}));
    EXPECT_NE(plain, declare(true, {}));
    EXPECT_NE(plain, declare(false, {{"x", "y"}}));
    // Column order decides which searches an index can serve, so the same two columns swapped
    // count as a different index.
    EXPECT_NE(declare(false, {{"x", "y"}}), declare(false, {{"y", "x"}}));
    // The same columns in the same order, once as two indexes and once as one: the digest has to
    // keep the boundary between indexes, not just run the names together.
    EXPECT_NE(declare(false, {{"x"}, {"y"}}), declare(false, {{"x", "y"}}));
}

}  // namespace
