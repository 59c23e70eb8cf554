#pragma once

#include <string>

namespace pf {

// Orders fetched objects by one attribute; nulls come first when ascending.
struct SortDescriptor {
    std::string key;
    bool ascending = true;
};

}  // namespace pf
