/*
 * Gives identifiers of different entities their order; without an entity the index is 0.
 */
#include "platform/store/ObjectID.h"

#include "platform/store/EntityDescription.h"

namespace pf {

std::size_t ObjectID::entityIndex() const { return entity ? entity->index() : 0; }

}  // namespace pf
