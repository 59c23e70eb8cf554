/*
 * Holds the entities and named fetch templates of a data model, checks that they fit together and
 * condenses the entities into a hash. Entities and templates are added first, and mostly without
 * checks, so that relationships may name entities declared later. A validation pass then resolves
 * those names and throws on the first mismatch. Lookups go by name through the same entity list
 * that the hash walks in order.
 */
#include "platform/store/ManagedObjectModel.h"

#include <cstdint>
#include <cstdio>

#include "platform/foundation/Exception.h"
#include "platform/store/StoreSchema.h"

namespace pf {

namespace {

[[noreturn]] void invalid(const std::string& reason) { throw Exception("InvalidModelException", reason); }

std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    // The unsigned type matters: a signed char above 127 would sign-extend and change the upper
    // bits of the hash. The multiplication wraps modulo 2^64.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace

EntityDescription& ManagedObjectModel::addEntity(std::string name) {
    // Table names in the file ignore case, so "Reading" and "reading" would be one table.
    for (const auto& e : entities_) {
        if (StoreSchema::sameIdentifier(e->name(), name)) invalid("entity " + name + " declared twice");
    }
    // The entity receives its position in the list, so the first gets 0. Each entity is allocated
    // separately, so the returned reference survives later growth of the list.
    entities_.push_back(std::make_unique<EntityDescription>(std::move(name), entities_.size()));
    return *entities_.back();
}

const EntityDescription* ManagedObjectModel::entity(std::string_view name) const {
    for (const auto& e : entities_) {
        // This comparison is exact, unlike the duplicate check in addEntity: after adding
        // "Reading", a lookup of "reading" finds nothing.
        if (e->name() == name) return e.get();
    }
    return nullptr;
}

const EntityDescription& ManagedObjectModel::requireEntity(std::string_view name) const {
    if (const EntityDescription* e = entity(name)) return *e;
    throw Exception("UnknownEntityException", "the model has no entity " + std::string(name));
}

void ManagedObjectModel::setFetchRequestTemplate(std::string name, FetchRequest request) {
    // A template of the same name is replaced. Its entity is not checked here but in validate.
    templates_.insert_or_assign(std::move(name), std::move(request));
}

std::optional<FetchRequest> ManagedObjectModel::fetchRequestFromTemplate(std::string_view name,
                                                                        const Dictionary& variables) const {
    auto it = templates_.find(name);
    if (it == templates_.end()) return std::nullopt;
    return it->second.substituting(variables);
}

const RelationshipDescription* ManagedObjectModel::inverse(const EntityDescription& source,
                                                            const RelationshipDescription& relationship) const {
    if (relationship.inverseName.empty()) return nullptr;
    const EntityDescription* destination = entity(relationship.destinationEntity);
    if (!destination) return nullptr;
    auto index = destination->relationshipIndex(relationship.inverseName);
    if (!index) return nullptr;
    const RelationshipDescription& back = destination->relationships()[*index];
    // A relationship of the right name that leads to some other entity does not count as the
    // inverse. Whether it names this one in return is left to validate.
    return back.destinationEntity == source.name() ? &back : nullptr;
}

void ManagedObjectModel::validate() const {
    for (const auto& e : entities_) {
        for (const RelationshipDescription& r : e->relationships()) {
            const std::string where = e->name() + "." + r.name;
            const EntityDescription* destination = entity(r.destinationEntity);
            if (!destination) invalid(where + " names no entity of the model");
            if (r.inverseName.empty()) {
                if (r.toMany) invalid(where + " is to-many and needs an inverse");
                continue;
            }
            const RelationshipDescription* back = inverse(*e, r);
            if (!back) invalid(where + " has no matching inverse " + r.destinationEntity + "." + r.inverseName);
            // With A.x naming B.y as inverse but B.y naming A.z, inverse() still finds B.y, and
            // only this comparison rejects the pair.
            if (back->inverseName != r.name) invalid(where + " and its inverse do not name each other");
        }
        for (const auto& [name, request] : templates_) {
            if (!entity(request.entityName())) invalid("template " + name + " fetches an unknown entity");
        }
    }
}

std::string ManagedObjectModel::versionHash() const {
    // Declaration order counts, so the same entities added in another order hash differently.
    // Templates are left out, so changing them keeps the hash.
    std::string shape;
    for (const auto& e : entities_) {
        shape += "E:" + e->name() + ";";
        for (const AttributeDescription& a : e->attributes()) {
            shape += "A:" + a.name + ":" + attributeTypeName(a.type) + (a.indexed ? ":I;" : ";");
        }
        for (const RelationshipDescription& r : e->relationships()) {
            shape += "R:" + r.name + ":" + r.destinationEntity + ":" + r.inverseName + (r.toMany ? ":N;" : ":1;");
        }
        for (const auto& index : e->compoundIndexes()) {
            shape += "C";
            for (const std::string& property : index) shape += ":" + property;
            shape += ";";
        }
    }
    // Sixteen zero-padded digits and the terminator.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a(shape)));
    return hex;
}

}  // namespace pf
