#include "platform/store/FetchRequest.h"

#include <algorithm>
#include <cmath>

#include "platform/store/EntityDescription.h"
#include "platform/store/ValueComparison.h"

namespace pf {

namespace {

// One sort key that every row holds as a date or not at all, as most fetches have it: each
// instant is read once and the rows are put in the order sortOrder gives them (nothing first,
// then by instant, ties by key). False, leaving the rows as they were, for any other value.
bool orderedByInstants(std::size_t index, bool ascending, std::vector<ObjectSnapshot>& rows) {
    struct Entry {
        bool present;
        double at;
        std::int64_t key;
        ObjectSnapshot* row;
    };
    std::vector<Entry> entries;
    entries.reserve(rows.size());
    for (ObjectSnapshot& row : rows) {
        const Value& value = row.attributes[index];
        if (value.isNull()) {
            entries.push_back({false, 0, row.id.primaryKey, &row});
            continue;
        }
        const std::optional<Date> date = value.dateValue();
        if (!date || std::isnan(date->timeIntervalSince1970())) return false;
        entries.push_back({true, date->timeIntervalSince1970(), row.id.primaryKey, &row});
    }
    std::sort(entries.begin(), entries.end(), [ascending](const Entry& a, const Entry& b) {
        if (a.present != b.present) return ascending ? !a.present : a.present;
        if (a.at != b.at) return ascending ? a.at < b.at : a.at > b.at;
        return a.key < b.key;
    });
    std::vector<ObjectSnapshot> ordered;
    ordered.reserve(rows.size());
    for (const Entry& entry : entries) ordered.push_back(std::move(*entry.row));
    rows = std::move(ordered);
    return true;
}

}  // namespace

FetchRequest::FetchRequest(std::string entityName, Predicate predicate)
    : entityName_(std::move(entityName)), predicate_(std::move(predicate)) {}

// Everything but the predicate as it is; the predicate is not copied before it is replaced.
FetchRequest FetchRequest::substituting(const Dictionary& variables) const {
    FetchRequest copy(entityName_, predicate_.substituting(variables));
    copy.sortDescriptors_ = sortDescriptors_;
    copy.fetchLimit_ = fetchLimit_;
    copy.fetchOffset_ = fetchOffset_;
    copy.refreshRefetched_ = refreshRefetched_;
    copy.selection_ = selection_;
    return copy;
}

void FetchRequest::orderAndLimit(const EntityDescription& entity, std::vector<ObjectSnapshot>& rows) const {
    std::vector<std::pair<std::size_t, bool>> keys;
    for (const SortDescriptor& sort : sortDescriptors_) keys.emplace_back(entity.requireAttribute(sort.key), sort.ascending);
    const bool ordered = keys.size() == 1 && orderedByInstants(keys[0].first, keys[0].second, rows);
    if (!ordered) {
        std::sort(rows.begin(), rows.end(), [&keys](const ObjectSnapshot& a, const ObjectSnapshot& b) {
            for (const auto& [index, ascending] : keys) {
                const int order = ValueComparison::sortOrder(a.attributes[index], b.attributes[index]);
                if (order != 0) return ascending ? order < 0 : order > 0;
            }
            return a.id.primaryKey < b.id.primaryKey;
        });
    }
    const std::size_t offset = std::min(fetchOffset_, rows.size());
    rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(offset));
    if (fetchLimit_ > 0 && rows.size() > fetchLimit_) rows.resize(fetchLimit_);
}

}  // namespace pf
