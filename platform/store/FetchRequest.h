#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/ObjectSnapshot.h"
#include "platform/store/Predicate.h"
#include "platform/store/SortDescriptor.h"

namespace pf {

class EntityDescription;

// What to fetch: the objects of one entity that match a predicate, in the order of the sort
// descriptors (ties by insertion order), from `fetchOffset` on, at most `fetchLimit` of them
// (0: no limit). Fetched objects always come back loaded. An object the context already holds
// keeps the values it has, unless `shouldRefreshRefetchedObjects` is set and it has no unsaved
// changes: then it takes the newer stored values over.
class FetchRequest {
public:
    explicit FetchRequest(std::string entityName, Predicate predicate = {});

    const std::string& entityName() const { return entityName_; }
    const Predicate& predicate() const { return predicate_; }
    void setPredicate(Predicate predicate) { predicate_ = std::move(predicate); }
    const std::vector<SortDescriptor>& sortDescriptors() const { return sortDescriptors_; }
    void setSortDescriptors(std::vector<SortDescriptor> sorts) { sortDescriptors_ = std::move(sorts); }
    std::size_t fetchLimit() const { return fetchLimit_; }
    void setFetchLimit(std::size_t limit) { fetchLimit_ = limit; }
    std::size_t fetchOffset() const { return fetchOffset_; }
    void setFetchOffset(std::size_t offset) { fetchOffset_ = offset; }
    bool shouldRefreshRefetchedObjects() const { return refreshRefetched_; }
    void setShouldRefreshRefetchedObjects(bool refresh) { refreshRefetched_ = refresh; }

    // A choice among the fetched objects made inside the store, so that only the chosen ones
    // are read whole: the store reads the rows the request fetches (its predicate, order,
    // offset and limit) with only `columns` (the other attributes null), `choose` answers the
    // keys wanted among them, and those objects come back in that order, read within the same
    // read transaction. A context that would show other values than the file's (unsaved
    // changes of the entity, or, to a child, loaded objects of it) fails such a fetch with
    // StoreError::kNeedsFileState, so that the caller chooses among whole objects instead.
    struct Selection {
        std::vector<std::string> columns;
        std::function<std::vector<std::int64_t>(const std::vector<ObjectSnapshot>&)> choose;
    };
    const std::optional<Selection>& selection() const { return selection_; }
    void setSelection(Selection selection) { selection_ = std::move(selection); }

    // The request with the predicate's variables filled in (see Predicate::substituting).
    FetchRequest substituting(const Dictionary& variables) const;

    // In memory, over rows gathered from several places: sorts, then applies offset and limit.
    void orderAndLimit(const EntityDescription& entity, std::vector<ObjectSnapshot>& rows) const;

private:
    std::string entityName_;
    Predicate predicate_;
    std::vector<SortDescriptor> sortDescriptors_;
    std::size_t fetchLimit_ = 0;
    std::size_t fetchOffset_ = 0;
    bool refreshRefetched_ = false;
    std::optional<Selection> selection_;
};

}  // namespace pf
