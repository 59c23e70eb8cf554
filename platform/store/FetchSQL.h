#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/StoreSchema.h"

namespace pf {

class EntityDescription;
class Predicate;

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
    std::string select() const;
    // With a selection: the same rows unordered, uncut; the bindings but the last two.
    std::string unorderedSelect() const;
    // The number of those rows; the same bindings.
    std::string count() const;
    const std::vector<Value>& bindings() const { return bindings_; }
    // With a selection: the attribute index of each column after the key (the sort keys among them).
    const std::vector<std::size_t>& selectedAttributes() const { return columns_; }

private:
    void where(const Predicate& predicate, bool negated, std::string& out);
    void comparison(const Predicate& predicate, bool negated, std::string& out);
    void bound(const Value& value, std::string& out);
    void columnsOf(const FetchRequest& request);
    void appendFromWhere(std::string& text) const;
    void appendOrderAndCut(std::string& text) const;

    const EntityDescription& entity_;
    const StoreSchema::EntitySQL& sql_;
    std::vector<Value> bindings_;
    std::vector<std::size_t> columns_;
    // The parts the statements share, each put together only when asked for.
    std::string filter_;
    std::string order_;
    std::string selected_;  // with a selection: the key and its columns; else empty
};

}  // namespace pf
