/*
 * Translates a fetch request into SQLite text with placeholders and the list of values to bind to
 * them. The constructor does the translation once, into an order, a filter and, for a selection, a
 * column list; select, unorderedSelect and count only join these pieces. Bindings are positional:
 * the predicate's values in the order of the text, then limit, then offset. The predicate is
 * walked recursively, carrying down whether a NOT stands above.
 */
#include "platform/store/FetchSQL.h"

#include <algorithm>
#include <cstdint>

#include "platform/foundation/Exception.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/LikePattern.h"
#include "platform/store/StoreSchema.h"

namespace pf {

namespace {

// The result refers into the expression, so the request's predicate has to live while it is used.
const Value& constantOf(const Expression& e) {
    if (e.isVariable()) {
        throw Exception("InvalidArgumentException", "substitution variable $" + e.variableName() + " was not filled in");
    }
    return e.constant();
}

const char* sqlOperator(Predicate::Operator op) {
    switch (op) {
        case Predicate::Operator::Less: return " < ";
        case Predicate::Operator::LessEqual: return " <= ";
        case Predicate::Operator::Greater: return " > ";
        case Predicate::Operator::GreaterEqual: return " >= ";
        default: return " = ";
    }
}

// Under a NOT, an unknown comparison must count as false rather than stay unknown: what `write`
// appends is then wrapped.
template <class Write>
void known(std::string& out, bool negated, const Write& write) {
    // For a null column, NOT (a = 5) is itself null and the row is dropped; with coalesce the
    // comparison gives 0, the NOT gives 1 and the row is kept.
    if (negated) out += "coalesce(";
    write();
    if (negated) out += ", 0)";
}

}  // namespace

FetchSQL::FetchSQL(const StoreSchema& schema, const EntityDescription& entity, const FetchRequest& request)
    : entity_(entity), sql_(schema.entitySQL(entity)) {
    for (const SortDescriptor& sort : request.sortDescriptors()) {
        // Called for its exception: an unknown sort key ends here, before it gets into the text.
        entity.requireAttribute(sort.key);
        StoreSchema::appendQuoted(order_, sort.key);
        order_ += sort.ascending ? " ASC, " : " DESC, ";
    }
    // The primary key breaks ties, so limit and offset cut a fully determined order. It also
    // completes the list after the trailing comma of the last sort key.
    StoreSchema::appendQuoted(order_, StoreSchema::kPrimaryKey);
    where(request.predicate(), false, filter_);
    // A request's 0 means no limit, but LIMIT 0 would return no rows; SQLite reads a negative
    // limit as none.
    const std::int64_t limit = request.fetchLimit() > 0 ? static_cast<std::int64_t>(request.fetchLimit()) : -1;
    // These two go in after the predicate's values because LIMIT and OFFSET stand last in the
    // text.
    bindings_.emplace_back(static_cast<long long>(limit));
    bindings_.emplace_back(static_cast<long long>(request.fetchOffset()));
    if (request.selection()) columnsOf(request);
}

void FetchSQL::appendFromWhere(std::string& text) const {
    text += " FROM ";
    text += sql_.table;
    text += " WHERE ";
    text += filter_;
}

void FetchSQL::appendOrderAndCut(std::string& text) const {
    text += " ORDER BY ";
    text += order_;
    text += " LIMIT ? OFFSET ?";
}

std::string FetchSQL::select() const {
    std::string text = "SELECT ";
    // With a selection this text holds at least the primary key, so empty means that whole rows
    // are read.
    text += selected_.empty() ? sql_.columns : selected_;
    appendFromWhere(text);
    appendOrderAndCut(text);
    return text;
}

// Empty without a selection. The text has no LIMIT or OFFSET, so the last two bindings have no
// placeholder in it, and the caller has to order and cut the rows.
std::string FetchSQL::unorderedSelect() const {
    if (selected_.empty()) return {};
    std::string text = "SELECT ";
    text += selected_;
    appendFromWhere(text);
    return text;
}

std::string FetchSQL::count() const {
    // The cut belongs in the inner query, since outside it would apply to the single row that
    // COUNT returns. Ten matches with offset 4 and limit 3 count as 3.
    std::string text = "SELECT COUNT(*) FROM (SELECT ";
    StoreSchema::appendQuoted(text, StoreSchema::kPrimaryKey);
    appendFromWhere(text);
    appendOrderAndCut(text);
    text += ")";
    return text;
}

// The selection's columns, then the sort keys it lacks, so that the rows can be ordered in memory.
void FetchSQL::columnsOf(const FetchRequest& request) {
    StoreSchema::appendQuoted(selected_, StoreSchema::kPrimaryKey);
    auto add = [&](const std::string& name) {
        const std::size_t index = entity_.requireAttribute(name);
        // A name given twice, or both selected and sorted on, is read once. The primary key comes
        // first in the row, so columns_[i] describes result column i + 1, counted from 0.
        if (std::find(columns_.begin(), columns_.end(), index) != columns_.end()) return;
        columns_.push_back(index);
        selected_ += ", ";
        StoreSchema::appendQuoted(selected_, name);
    };
    for (const std::string& name : request.selection()->columns) add(name);
    // Selecting a and sorting by b, then a, reads the primary key, a and b.
    for (const SortDescriptor& sort : request.sortDescriptors()) add(sort.key);
}

// Value and placeholder are added together, which keeps the nth question mark matched to the nth
// binding.
void FetchSQL::bound(const Value& value, std::string& out) {
    bindings_.push_back(value);
    out += '?';
}

void FetchSQL::where(const Predicate& p, bool negated, std::string& out) {
    switch (p.kind()) {
        case Predicate::Kind::True: out += '1'; return;
        case Predicate::Kind::Comparison: comparison(p, negated, out); return;
        case Predicate::Kind::And:
        case Predicate::Kind::Or:
            // Bindings follow the text: the left side is translated first.
            out += '(';
            where(p.children()[0], negated, out);
            out += p.kind() == Predicate::Kind::And ? " AND " : " OR ";
            where(p.children()[1], negated, out);
            out += ')';
            return;
        // The flag is set rather than flipped: in NOT (a AND NOT b), an unknown b must still count
        // as 0 for the inner NOT to give 1.
        case Predicate::Kind::Not:
            out += "(NOT ";
            where(p.children()[0], true, out);
            out += ')';
            return;
    }
    out += '0';
}

void FetchSQL::comparison(const Predicate& p, bool negated, std::string& out) {
    entity_.requireAttribute(p.keyName());
    const std::string& key = p.keyName();
    const Value& rhs = constantOf(p.operands().at(0));
    switch (p.op()) {
        case Predicate::Operator::Equal:
            // In SQL "= NULL" is true for no row. IS NULL binds nothing and gives 0 or 1, so it
            // needs no wrapping under a NOT.
            if (rhs.isNull()) {
                StoreSchema::appendQuoted(out, key);
                out += " IS NULL";
                return;
            }
            known(out, negated, [&] {
                StoreSchema::appendQuoted(out, key);
                out += " = ";
                bound(rhs, out);
            });
            return;
        case Predicate::Operator::NotEqual:
            StoreSchema::appendQuoted(out, key);
            if (rhs.isNull()) {
                out += " IS NOT NULL";
                return;
            }
            // IS NOT treats null as an ordinary value: a null column does differ from 5 and its
            // row matches, where <> would give unknown and lose it.
            out += " IS NOT ";
            bound(rhs, out);
            return;
        case Predicate::Operator::Between: {
            const Value& high = constantOf(p.operands().at(1));
            // Both ends are included, so 3 and 7 themselves match between 3 and 7. The low value
            // is bound first, as the text has it.
            known(out, negated, [&] {
                StoreSchema::appendQuoted(out, key);
                out += " BETWEEN ";
                bound(rhs, out);
                out += " AND ";
                bound(high, out);
            });
            return;
        }
        case Predicate::Operator::In: {
            const Array* list = rhs.array();
            if (!list) throw Exception("InvalidArgumentException", "IN needs a list for " + p.keyName());
            // Nothing is in an empty list, so the condition is a constant false, and a NOT around
            // it matches every row.
            if (list->empty()) {
                out += '0';
                return;
            }
            known(out, negated, [&] {
                StoreSchema::appendQuoted(out, key);
                out += " IN (";
                for (std::size_t i = 0; i < list->size(); ++i) {
                    if (i > 0) out += ", ";
                    // Each element gets its own placeholder: three values give IN (?, ?, ?) and
                    // three bindings.
                    bound((*list)[i], out);
                }
                out += ')';
            });
            return;
        }
        case Predicate::Operator::LikeCD:
            // The text calls this function by name, so the connection that runs the statement must
            // have it registered.
            out += LikePattern::kSQLFunctionName;
            out += '(';
            StoreSchema::appendQuoted(out, key);
            out += ", ";
            bound(rhs, out);
            out += ')';
            return;
        default:
            known(out, negated, [&] {
                StoreSchema::appendQuoted(out, key);
                out += sqlOperator(p.op());
                bound(rhs, out);
            });
            return;
    }
}

}  // namespace pf
