#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/services/SearchableItem.h"

namespace pf {

// The device's search index as the sandbox keeps it for the application: items by unique
// identifier (indexing one again replaces it). Completions come on a worker thread, with the
// failure pf::SearchableIndexSimulator scripted, if any. Thread-safe.
class SearchableIndex {
public:
    static constexpr const char* kErrorDomain = "SearchableIndexErrorDomain";
    enum ErrorCode : std::int64_t {
        kIndexingUnavailable = -1000,
        kInvalidItem = -1001,  // an item without unique identifier
    };
    using Completion = std::function<void(Error error)>;

    // Whether the current sandbox's device indexes at all.
    static bool isIndexingAvailable();
    // The index of the current sandbox.
    static SearchableIndex& defaultSearchableIndex();

    void indexSearchableItems(std::vector<SearchableItem> items, Completion completion = {});
    void deleteSearchableItemsWithIdentifiers(std::vector<std::string> identifiers, Completion completion = {});
    void deleteAllSearchableItems(Completion completion = {});

private:
    friend class SearchableIndexSimulator;

    // The scripted failure for this request, else the one of the device's state, else none.
    Error failureLocked();
    void complete(Completion completion, Error error) const;

    mutable std::mutex mutex_;
    bool available_ = true;
    std::optional<Error> nextFailure_;
    std::map<std::string, SearchableItem, std::less<>> items_;
};

}  // namespace pf
