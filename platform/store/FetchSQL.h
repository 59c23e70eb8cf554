#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/store/FetchRequest.h"

namespace pf {

class EntityDescription;
class Predicate;
class StoreSchema;

// A fetch request as SQL: the predicate becomes a WHERE clause whose values are all bound
// parameters, in the order of `bindings`. Comparisons with a null never hold (as in memory),
// so NOT around them gives the same rows SQLite and the in-memory evaluation agree on. Outside
// a NOT an unknown comparison already drops the row, so comparisons stay plain there and the
// file's indexes serve them.
class FetchSQL {
public:
    FetchSQL(const StoreSchema& schema, const EntityDescription& entity, const FetchRequest& request);

    // Rows in the schema's column order, sorted, with LIMIT and OFFSET as the last two bindings;
    // for a request with a selection, the key and the selection's columns only.
    const std::string& select() const;
    // With a selection: the same rows unordered, uncut; the bindings but the last two.
    const std::string& unorderedSelect() const;
    // The number of those rows; the same bindings.
    const std::string& count() const;
    const std::vector<Value>& bindings() const { return bindings_; }
    // With a selection: the attribute index of each column after the key (the sort keys among them).
    const std::vector<std::size_t>& selectedAttributes() const { return columns_; }

private:
    void where(const Predicate& predicate, bool negated, std::string& out);
    void comparison(const Predicate& predicate, bool negated, std::string& out);
    void bound(const Value& value, std::string& out);
    void columnsOf(const FetchRequest& request);
    std::string body() const;

    const EntityDescription& entity_;
    const std::string& table_;
    const std::string& allColumns_;
    bool chosen_;
    std::vector<Value> bindings_;
    std::vector<std::size_t> columns_;
    // The parts every statement shares; a fetch uses one or two of the statements, which are
    // put together when first asked for.
    std::string filter_;
    std::string order_;
    std::string selected_;
    mutable std::string select_;
    mutable std::string unordered_;
    mutable std::string count_;
};

}  // namespace pf
