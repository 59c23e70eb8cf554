#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/EntityDescription.h"
#include "platform/store/FetchRequest.h"

namespace pf {

// The entities of a store and its named fetch templates, declared in code. A coordinator
// checks the model when it is made (relationships name existing entities and matching
// inverses) and keeps it unchanged from then on.
class ManagedObjectModel {
public:
    ManagedObjectModel() = default;
    ManagedObjectModel(const ManagedObjectModel&) = delete;
    ManagedObjectModel& operator=(const ManagedObjectModel&) = delete;

    EntityDescription& addEntity(std::string name);
    const EntityDescription* entity(std::string_view name) const;
    // Like `entity`, but an unknown name is a programming error (pf::Exception).
    const EntityDescription& requireEntity(std::string_view name) const;
    const std::vector<std::unique_ptr<EntityDescription>>& entities() const { return entities_; }

    void setFetchRequestTemplate(std::string name, FetchRequest request);
    // The template with its variables filled in; none for an unknown name. Throws pf::Exception
    // when `variables` lacks one the template uses.
    std::optional<FetchRequest> fetchRequestFromTemplate(std::string_view name, const Dictionary& variables = {}) const;

    // Throws pf::Exception describing the first inconsistency.
    void validate() const;

    // A digest of everything that shapes the file (entities, attribute types, relationships,
    // indexes).
    // A store made for another model is refused rather than migrated.
    std::string versionHash() const;

    // The relationship at the other end of `relationship` of `entity`; none without an inverse.
    const RelationshipDescription* inverse(const EntityDescription& entity, const RelationshipDescription& relationship) const;

private:
    std::vector<std::unique_ptr<EntityDescription>> entities_;
    std::map<std::string, FetchRequest, std::less<>> templates_;
};

}  // namespace pf
