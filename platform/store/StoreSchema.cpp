/*
 * Derives the tables, indexes and SQL texts of a store file from a model. The constructor prepares
 * the per-entity texts once, and entitySQL() then hands them out by entity index, while
 * creationStatements() and relatedKeysSQL() build theirs on request. A to-one relationship is a
 * column of its entity's table, and a pair of to-many sides shares a join table that joinTable()
 * names alike from both sides. These names are kept in the files, so changing how they are formed
 * would stop existing files from matching the SQL.
 */
#include "platform/store/StoreSchema.h"

#include <algorithm>
#include <cctype>
#include <tuple>

#include "platform/foundation/Exception.h"
#include "platform/store/ManagedObjectModel.h"

namespace pf {

namespace {

// An unlisted type gives an empty name, which SQLite accepts as a column without a declared type.
const char* columnType(AttributeType type) {
    switch (type) {
        case AttributeType::Integer16:
        case AttributeType::Integer32:
        case AttributeType::Integer64:
        case AttributeType::Boolean: return "INTEGER";
        case AttributeType::Double:
        case AttributeType::Float:
        case AttributeType::Date: return "REAL";
        case AttributeType::String: return "TEXT";
        case AttributeType::Binary: return "BLOB";
    }
    return "";
}

std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

}  // namespace

// Names starting with Z_ are kept for the store's own tables and columns. "name2" passes, while
// "2name", "Z_KEY" and the empty string throw.
void StoreSchema::requireIdentifier(const std::string& name) {
    bool plain = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0])) && !name.starts_with("Z_");
    for (char c : name) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!plain) throw Exception("InvalidModelException", "\"" + name + "\" cannot name an entity or property");
}

// SQLite ignores ASCII case in identifiers, so "Name" and "name" would be one column. The sizes
// are compared first because std::equal is given no end for b.
bool StoreSchema::sameIdentifier(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string StoreSchema::quote(std::string_view identifier) {
    std::string quoted;
    quoted.reserve(identifier.size() + 2);
    appendQuoted(quoted, identifier);
    return quoted;
}

// The identifier is added as it stands, so it must contain no double quote; names that pass
// requireIdentifier have none.
void StoreSchema::appendQuoted(std::string& out, std::string_view identifier) {
    out.push_back('"');
    out.append(identifier);
    out.push_back('"');
}

// Entries are stored in model order, so an entity's index() must be its position in
// model.entities(). The model is kept by reference and must outlive the schema.
StoreSchema::StoreSchema(const ManagedObjectModel& model) : model_(model) {
    for (const auto& entity : model.entities()) entities_.push_back(makeEntitySQL(*entity));
}

const StoreSchema::EntitySQL& StoreSchema::entitySQL(const EntityDescription& entity) const {
    return entities_.at(entity.index());
}

// For Book.tags and its inverse Tag.books, ("Book", "tags") sorts before ("Tag", "books"), so from
// either side the table is "Z_Book_tags" and Book is the owner.
std::optional<StoreSchema::JoinTable> StoreSchema::joinTable(const EntityDescription& entity, std::size_t index) const {
    const RelationshipDescription& r = entity.relationships()[index];
    const RelationshipDescription* back = model_.inverse(entity, r);
    if (!r.toMany || !back || !back->toMany) return std::nullopt;
    // The pair's first side by name owns the table, so both sides agree on one.
    const bool owner = std::tie(entity.name(), r.name) < std::tie(r.destinationEntity, back->name);
    const std::string& ownerEntity = owner ? entity.name() : r.destinationEntity;
    const std::string& ownerName = owner ? r.name : back->name;
    return JoinTable{quote("Z_" + ownerEntity + "_" + ownerName), owner};
}

// Creating and filling a join table go through this filter, so just one side of the pair does
// them.
std::optional<std::string> StoreSchema::ownedJoinTable(const EntityDescription& entity, std::size_t index) const {
    auto join = joinTable(entity, index);
    if (!join || !join->owner) return std::nullopt;
    return join->name;
}

// The column order fixed here, key, attributes, then to-one relationships, is the one readRow and
// writeRow count on.
StoreSchema::EntitySQL StoreSchema::makeEntitySQL(const EntityDescription& entity) const {
    EntitySQL sql;
    sql.table = quote(entity.name());
    std::vector<std::string> columns{quote(kPrimaryKey)};
    for (const AttributeDescription& a : entity.attributes()) columns.push_back(quote(a.name));
    for (std::size_t i = 0; i < entity.relationships().size(); ++i) {
        if (entity.relationships()[i].toMany) continue;
        sql.toOne.push_back(i);
        columns.push_back(quote(entity.relationships()[i].name));
    }
    sql.columns = joined(columns, ", ");
    const std::string key = quote(kPrimaryKey);
    sql.selectByKey = "SELECT " + sql.columns + " FROM " + sql.table + " WHERE " + key + " = ?";
    std::vector<std::string> marks(columns.size(), "?");
    sql.insert = "INSERT INTO " + sql.table + " (" + sql.columns + ") VALUES (" + joined(marks, ", ") + ")";
    std::vector<std::string> assignments;
    // Starts at 1 to leave out the key, which is bound last, in the WHERE clause.
    for (std::size_t i = 1; i < columns.size(); ++i) assignments.push_back(columns[i] + " = ?");
    // "SET" with nothing after it is not valid SQL, so the text stays empty and writeUpdate tests
    // for that.
    sql.update = assignments.empty() ? std::string()
                                     : "UPDATE " + sql.table + " SET " + joined(assignments, ", ") + " WHERE " + key + " = ?";
    sql.remove = "DELETE FROM " + sql.table + " WHERE " + key + " = ?";
    // Both sides get a statement, because a deleted object can stand in either column of a join
    // table.
    for (std::size_t i = 0; i < entity.relationships().size(); ++i) {
        if (auto join = joinTable(entity, i)) {
            sql.removeJoinRows.push_back("DELETE FROM " + join->name + " WHERE " + (join->owner ? "Z_OWNER" : "Z_TARGET") + " = ?");
        }
    }
    return sql;
}

// The statements must run in the order given, as an index needs its table first.
std::vector<std::string> StoreSchema::creationStatements() const {
    std::vector<std::string> statements{
        "CREATE TABLE " + std::string(kMetadataTable) + " (Z_KEY TEXT PRIMARY KEY, Z_VALUE TEXT)",
        "CREATE TABLE " + std::string(kKeyTable) + " (Z_ENTITY TEXT PRIMARY KEY, Z_MAX INTEGER NOT NULL)"};
    for (const auto& entity : model_.entities()) {
        const EntitySQL& sql = entitySQL(*entity);
        // INTEGER PRIMARY KEY makes the column SQLite's own row id, so lookups by key need no
        // further index.
        std::vector<std::string> columns{quote(kPrimaryKey) + " INTEGER PRIMARY KEY"};
        for (const AttributeDescription& a : entity->attributes()) columns.push_back(quote(a.name) + " " + columnType(a.type));
        for (std::size_t index : sql.toOne) columns.push_back(quote(entity->relationships()[index].name) + " INTEGER");
        statements.push_back("CREATE TABLE " + sql.table + " (" + joined(columns, ", ") + ")");
        auto addIndex = [&](const std::string& indexName, const std::vector<std::string>& indexed) {
            std::vector<std::string> quoted;
            for (const std::string& name : indexed) quoted.push_back(quote(name));
            statements.push_back("CREATE INDEX " + quote(indexName) + " ON " + sql.table + " (" + joined(quoted, ", ") + ")");
        };
        // relatedKeysSQL searches these columns to find the to-many side, which would scan the
        // whole table without an index.
        for (std::size_t index : sql.toOne) {
            const std::string& name = entity->relationships()[index].name;
            addIndex("Z_" + entity->name() + "_" + name + "_INDEX", {name});
        }
        for (const AttributeDescription& a : entity->attributes()) {
            if (a.indexed) addIndex("Z_" + entity->name() + "_" + a.name + "_INDEX", {a.name});
        }
        // Property names never start with a digit, so these names meet none of the ones above.
        for (std::size_t i = 0; i < entity->compoundIndexes().size(); ++i) {
            addIndex("Z_" + entity->name() + "_" + std::to_string(i) + "_COMPOUND", entity->compoundIndexes()[i]);
        }
        for (std::size_t i = 0; i < entity->relationships().size(); ++i) {
            auto join = ownedJoinTable(*entity, i);
            if (!join) continue;
            // The primary key rules out duplicate pairs and serves lookups by owner; the index
            // added next serves those by target.
            statements.push_back("CREATE TABLE " + *join +
                                 " (Z_OWNER INTEGER NOT NULL, Z_TARGET INTEGER NOT NULL, PRIMARY KEY (Z_OWNER, Z_TARGET))");
            statements.push_back("CREATE INDEX " + quote("Z_" + entity->name() + "_" + entity->relationships()[i].name + "_TARGETS") +
                                 " ON " + *join + " (Z_TARGET)");
        }
    }
    return statements;
}

// With a join table, the object's own side is given and the other selected: for Tag.books that is
// Z_OWNER where Z_TARGET matches. Otherwise the destination rows are found by their to-one column
// pointing back, as Person.reports is by "boss".
std::string StoreSchema::relatedKeysSQL(const EntityDescription& entity, std::size_t index) const {
    const RelationshipDescription& r = entity.relationships()[index];
    if (auto join = joinTable(entity, index)) {
        const char* wanted = join->owner ? "Z_TARGET" : "Z_OWNER";
        const char* given = join->owner ? "Z_OWNER" : "Z_TARGET";
        return std::string("SELECT ") + wanted + " FROM " + join->name + " WHERE " + given + " = ? ORDER BY 1";
    }
    const RelationshipDescription* back = model_.inverse(entity, r);
    return "SELECT " + quote(kPrimaryKey) + " FROM " + quote(r.destinationEntity) + " WHERE " + quote(back ? back->name : "") +
           " = ? ORDER BY 1";
}

}  // namespace pf
