#pragma once

#include <vector>

#include "platform/foundation/Error.h"
#include "platform/services/SearchableIndex.h"

namespace pf {

// The device's search as a test or the demo scripts it: whether it indexes, a failure for the
// next request, and what the index holds.
class SearchableIndexSimulator {
public:
    static constexpr const char* kErrorDomain = "SearchableIndexSimulator";

    explicit SearchableIndexSimulator(SearchableIndex& index = SearchableIndex::defaultSearchableIndex());

    void setIndexingAvailable(bool available);
    // The next request fails with `error` and changes nothing; refused for an empty error.
    Error failNextRequest(Error error);
    // By unique identifier.
    std::vector<SearchableItem> items() const;

private:
    SearchableIndex& index_;
};

}  // namespace pf
