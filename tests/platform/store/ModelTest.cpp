#include "platform/store/ManagedObjectModel.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/foundation/Exception.h"
#include "platform/store/PersistentStoreCoordinator.h"

namespace {

using pf::AttributeType;
using pf::DeleteRule;
using pf::ManagedObjectModel;

struct BadModelCase {
    const char* name;
    std::function<void(ManagedObjectModel&)> declare;
};

class BadModelTest : public testing::TestWithParam<BadModelCase> {};

// Mistakes in a model are programming errors, found when it is declared or when a
// coordinator takes it.
TEST_P(BadModelTest, IsRefused) {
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
                         m.addEntity("B");
                         m.addEntity("A").addRelationship({"bs", "B", "", true});
                     }},
        BadModelCase{"InverseMissing",
                     [](ManagedObjectModel& m) {
                         m.addEntity("B");
                         m.addEntity("A").addRelationship({"b", "B", "a", false});
                     }},
        BadModelCase{"InversesDisagree",
                     [](ManagedObjectModel& m) {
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
                         m.addEntity("Reading");
                         m.addEntity("reading");
                     }},
        BadModelCase{"PropertiesDifferingOnlyInCase",
                     [](ManagedObjectModel& m) {
                         m.addEntity("A").addAttribute("tt", AttributeType::Double).addAttribute("TT", AttributeType::Double);
                     }},
        BadModelCase{"DuplicateProperty",
                     [](ManagedObjectModel& m) {
                         m.addEntity("A").addAttribute("x", AttributeType::Double).addAttribute("x", AttributeType::String);
                     }},
        BadModelCase{"ReservedName", [](ManagedObjectModel& m) { m.addEntity("Z_PK"); }},
        BadModelCase{"NotAnIdentifier",
                     [](ManagedObjectModel& m) { m.addEntity("A").addAttribute("x\" TEXT; --", AttributeType::String); }},
        BadModelCase{"TemplateOfUnknownEntity",
                     [](ManagedObjectModel& m) {
                         m.addEntity("A");
                         m.setFetchRequestTemplate("T", pf::FetchRequest("Nope"));
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// The digest follows what shapes the file, and only that.
TEST(ModelVersionTest, HashFollowsTheShapeOfTheFile) {
    auto declare = [](AttributeType type, DeleteRule rule) {
        auto m = std::make_shared<ManagedObjectModel>();
        m->addEntity("A").addAttribute("x", type).addRelationship({"bs", "B", "a", true, rule});
        m->addEntity("B").addRelationship({"a", "A", "bs", false});
        return m->versionHash();
    };
    EXPECT_EQ(declare(AttributeType::Double, DeleteRule::Nullify), declare(AttributeType::Double, DeleteRule::Nullify));
    EXPECT_EQ(declare(AttributeType::Double, DeleteRule::Nullify), declare(AttributeType::Double, DeleteRule::Cascade));
    EXPECT_NE(declare(AttributeType::Double, DeleteRule::Nullify), declare(AttributeType::Float, DeleteRule::Nullify));
}

}  // namespace
