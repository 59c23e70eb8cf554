#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class EntityDescription;
class ManagedObjectModel;

// How a model lies in the file. Each entity is a table named after it, keyed by "Z_PK", with a
// column per attribute and per to-one relationship (holding the target's key); a many-to-many
// pair shares one join table. Bookkeeping tables start with "Z_", which model names may not.
// Every name in the SQL comes from the model, checked to be a plain identifier.
class StoreSchema {
public:
    static constexpr const char* kPrimaryKey = "Z_PK";
    static constexpr const char* kMetadataTable = "Z_METADATA";
    static constexpr const char* kKeyTable = "Z_PRIMARYKEY";
    static constexpr const char* kModelHashKey = "modelHash";

    // Letters, digits and "_", not starting with a digit or "Z_"; else pf::Exception.
    static void requireIdentifier(const std::string& name);
    // Whether two names are one identifier to SQLite, which ignores ASCII case.
    static bool sameIdentifier(std::string_view a, std::string_view b);
    static std::string quote(std::string_view identifier);
    // `identifier` quoted at the end of `out`.
    static void appendQuoted(std::string& out, std::string_view identifier);

    // The SQL of one entity. Rows are read as "Z_PK", the attributes, then the to-one
    // relationships, each in the entity's order.
    struct EntitySQL {
        std::string table;
        std::string columns;
        std::vector<std::size_t> toOne;  // relationship indexes with a column
        std::string selectByKey;
        std::string insert;
        std::string update;  // every column, then the key
        std::string remove;
        std::vector<std::string> removeJoinRows;  // each binds the removed object's key
    };

    explicit StoreSchema(const ManagedObjectModel& model);

    const EntitySQL& entitySQL(const EntityDescription& entity) const;

    // Statements that lay out an empty file, metadata and key counters included.
    std::vector<std::string> creationStatements() const;

    // Selects the keys of the objects related through to-many relationship `index`, given the
    // object's key.
    std::string relatedKeysSQL(const EntityDescription& entity, std::size_t index) const;

    // For a many-to-many relationship on its owning side: the join table, else none.
    std::optional<std::string> ownedJoinTable(const EntityDescription& entity, std::size_t index) const;

private:
    struct JoinTable {
        std::string name;
        bool owner;
    };
    std::optional<JoinTable> joinTable(const EntityDescription& entity, std::size_t index) const;
    EntitySQL makeEntitySQL(const EntityDescription& entity) const;

    const ManagedObjectModel& model_;
    std::vector<EntitySQL> entities_;
};

}  // namespace pf
