#pragma once

#include <string>

namespace pf {

// What deleting the source does to the objects at the other end: Nullify removes the source
// from their inverse, Cascade deletes them too.
enum class DeleteRule { Nullify, Cascade };

// A to-one or to-many link to another entity. A to-many relationship needs an inverse: the
// store keeps the link on the to-one side (a column) or, for many-to-many, in a join table.
struct RelationshipDescription {
    std::string name;
    std::string destinationEntity;
    std::string inverseName;  // empty: no inverse (to-one only)
    bool toMany = false;
    DeleteRule deleteRule = DeleteRule::Nullify;
};

}  // namespace pf
