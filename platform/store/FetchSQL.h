#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace pf {

class EntityDescription;
class FetchRequest;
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

    // Rows in the schema's column order, sorted, with LIMIT and OFFSET as the last two bindings.
    const std::string& select() const { return select_; }
    // The number of those rows; the same bindings.
    const std::string& count() const { return count_; }
    const std::vector<Value>& bindings() const { return bindings_; }

private:
    std::string where(const Predicate& predicate, bool negated);
    std::string comparison(const Predicate& predicate, bool negated);
    std::string bound(const Value& value);

    const EntityDescription& entity_;
    std::vector<Value> bindings_;
    std::string select_;
    std::string count_;
};

}  // namespace pf
