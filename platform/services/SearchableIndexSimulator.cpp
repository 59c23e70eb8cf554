/*
 * Scripts a search index from outside by setting its private state under its own mutex, so a
 * change falls between two requests and not within one.
 */
#include "platform/services/SearchableIndexSimulator.h"

namespace pf {

SearchableIndexSimulator::SearchableIndexSimulator(SearchableIndex& index) : index_(index) {}

void SearchableIndexSimulator::setIndexingAvailable(bool available) {
    std::lock_guard lock(index_.mutex_);
    index_.available_ = available;
}

Error SearchableIndexSimulator::failNextRequest(Error error) {
    // An empty error would read as success in the index, so it is refused.
    if (!error) return Error::withDescription(kErrorDomain, 1, "a failure needs an error");
    std::lock_guard lock(index_.mutex_);
    index_.nextFailure_ = std::move(error);
    return {};
}

std::vector<SearchableItem> SearchableIndexSimulator::items() const {
    std::lock_guard lock(index_.mutex_);
    std::vector<SearchableItem> items;
    // The map is ordered by identifier, so the copies come out sorted.
    for (const auto& [identifier, item] : index_.items_) items.push_back(item);
    return items;
}

}  // namespace pf
