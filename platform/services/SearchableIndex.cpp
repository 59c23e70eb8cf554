/*
 * Keeps searchable items in a map in memory and answers each request through a completion.
 * Indexing and deleting follow one path: take the lock, ask failureLocked whether the request must
 * fail, change the map only if not, then report after unlocking. The simulator sets the
 * availability and the next failure under the same mutex.
 */
#include "platform/services/SearchableIndex.h"

#include <algorithm>
#include <memory>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/SandboxShared.h"

namespace pf {

bool SearchableIndex::isIndexingAvailable() {
    SearchableIndex& index = defaultSearchableIndex();
    std::lock_guard lock(index.mutex_);
    return index.available_;
}

SearchableIndex& SearchableIndex::defaultSearchableIndex() {
    return *sandboxShared<SearchableIndex>([] { return std::make_shared<SearchableIndex>(); });
}

Error SearchableIndex::failureLocked() {
    // The scripted failure comes before the availability check and is used up by one request, so
    // the request after it meets the normal state again. The caller holds mutex_.
    if (nextFailure_) {
        Error error = std::move(*nextFailure_);
        nextFailure_.reset();
        return error;
    }
    if (!available_) return Error::withDescription(kErrorDomain, kIndexingUnavailable, "indexing is not available");
    return {};
}

void SearchableIndex::indexSearchableItems(std::vector<SearchableItem> items, Completion completion) {
    Error error;
    {
        std::lock_guard lock(mutex_);
        error = failureLocked();
        // One item without identifier refuses the whole batch, so the map is not partly changed.
        // An empty batch succeeds.
        const bool identified = std::all_of(items.begin(), items.end(),
                                            [](const SearchableItem& item) { return !item.uniqueIdentifier.empty(); });
        if (!error && !identified)
            error = Error::withDescription(kErrorDomain, kInvalidItem, "an item without unique identifier");
        if (!error) {
            // When a batch repeats an identifier, the last item with it stays.
            for (SearchableItem& item : items) items_.insert_or_assign(item.uniqueIdentifier, std::move(item));
        }
    }
    complete(std::move(completion), error);
}

void SearchableIndex::deleteSearchableItemsWithIdentifiers(std::vector<std::string> identifiers, Completion completion) {
    Error error;
    {
        std::lock_guard lock(mutex_);
        error = failureLocked();
        if (!error) {
            // An identifier the index does not hold is passed over without an error.
            for (const std::string& identifier : identifiers) items_.erase(identifier);
        }
    }
    complete(std::move(completion), error);
}

void SearchableIndex::deleteAllSearchableItems(Completion completion) {
    Error error;
    {
        std::lock_guard lock(mutex_);
        error = failureLocked();
        if (!error) items_.clear();
    }
    complete(std::move(completion), error);
}

void SearchableIndex::complete(Completion completion, Error error) const {
    if (!completion) return;
    DispatchQueue::global().async([completion = std::move(completion), error = std::move(error)] { completion(error); });
}

}  // namespace pf
