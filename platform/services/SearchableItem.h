#pragma once

#include <string>

#include "platform/services/SearchableItemAttributeSet.h"

namespace pf {

// One entry of the device's search index: found again by its unique identifier.
struct SearchableItem {
    std::string uniqueIdentifier;
    std::string domainIdentifier;
    SearchableItemAttributeSet attributeSet;

    bool operator==(const SearchableItem&) const = default;
};

}  // namespace pf
