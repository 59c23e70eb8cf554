#include "platform/store/FetchRequest.h"

#include <algorithm>

#include "platform/store/EntityDescription.h"
#include "platform/store/ValueComparison.h"

namespace pf {

FetchRequest::FetchRequest(std::string entityName, Predicate predicate)
    : entityName_(std::move(entityName)), predicate_(std::move(predicate)) {}

FetchRequest FetchRequest::substituting(const Dictionary& variables) const {
    FetchRequest copy = *this;
    copy.predicate_ = predicate_.substituting(variables);
    return copy;
}

void FetchRequest::orderAndLimit(const EntityDescription& entity, std::vector<ObjectSnapshot>& rows) const {
    std::vector<std::pair<std::size_t, bool>> keys;
    for (const SortDescriptor& sort : sortDescriptors_) keys.emplace_back(entity.requireAttribute(sort.key), sort.ascending);
    std::sort(rows.begin(), rows.end(), [&keys](const ObjectSnapshot& a, const ObjectSnapshot& b) {
        for (const auto& [index, ascending] : keys) {
            const int order = ValueComparison::sortOrder(a.attributes[index], b.attributes[index]);
            if (order != 0) return ascending ? order < 0 : order > 0;
        }
        return a.id.primaryKey < b.id.primaryKey;
    });
    const std::size_t offset = std::min(fetchOffset_, rows.size());
    rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(offset));
    if (fetchLimit_ > 0 && rows.size() > fetchLimit_) rows.resize(fetchLimit_);
}

}  // namespace pf
