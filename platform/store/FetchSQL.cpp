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

const Value& constantOf(const Expression& e) {
    if (e.isVariable()) {
        throw Exception("InvalidArgumentException", "substitution variable $" + e.variableName() + " was not filled in");
    }
    return e.constant();
}

// Under a NOT, an unknown comparison must count as false rather than stay unknown.
std::string known(const std::string& comparison, bool negated) {
    return negated ? "coalesce(" + comparison + ", 0)" : comparison;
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

}  // namespace

FetchSQL::FetchSQL(const StoreSchema& schema, const EntityDescription& entity, const FetchRequest& request)
    : entity_(entity) {
    const StoreSchema::EntitySQL& sql = schema.entitySQL(entity);
    std::string order;
    for (const SortDescriptor& sort : request.sortDescriptors()) {
        entity.requireAttribute(sort.key);
        order += StoreSchema::quote(sort.key) + (sort.ascending ? " ASC, " : " DESC, ");
    }
    order += StoreSchema::quote(StoreSchema::kPrimaryKey);
    const std::string filter = where(request.predicate(), false);
    const std::string body = " FROM " + sql.table + " WHERE " + filter + " ORDER BY " + order + " LIMIT ? OFFSET ?";
    const std::int64_t limit = request.fetchLimit() > 0 ? static_cast<std::int64_t>(request.fetchLimit()) : -1;
    bindings_.emplace_back(static_cast<long long>(limit));
    bindings_.emplace_back(static_cast<long long>(request.fetchOffset()));
    count_ = "SELECT COUNT(*) FROM (SELECT " + StoreSchema::quote(StoreSchema::kPrimaryKey) + body + ")";
    if (!request.selection()) {
        select_ = "SELECT " + sql.columns + body;
        return;
    }
    const std::string columns = columnsOf(request);
    select_ = "SELECT " + columns + body;
    unordered_ = "SELECT " + columns + " FROM " + sql.table + " WHERE " + filter;
}

// The selection's columns, then the sort keys it lacks, so that the rows can be ordered in memory.
std::string FetchSQL::columnsOf(const FetchRequest& request) {
    std::string columns = StoreSchema::quote(StoreSchema::kPrimaryKey);
    auto add = [&](const std::string& name) {
        const std::size_t index = entity_.requireAttribute(name);
        if (std::find(columns_.begin(), columns_.end(), index) != columns_.end()) return;
        columns_.push_back(index);
        columns += ", " + StoreSchema::quote(name);
    };
    for (const std::string& name : request.selection()->columns) add(name);
    for (const SortDescriptor& sort : request.sortDescriptors()) add(sort.key);
    return columns;
}

std::string FetchSQL::bound(const Value& value) {
    bindings_.push_back(value);
    return "?";
}

std::string FetchSQL::where(const Predicate& p, bool negated) {
    switch (p.kind()) {
        case Predicate::Kind::True: return "1";
        case Predicate::Kind::Comparison: return comparison(p, negated);
        case Predicate::Kind::And:
        case Predicate::Kind::Or: {
            // Bindings follow the text: the left side is translated first.
            const std::string left = where(p.children()[0], negated);
            const std::string right = where(p.children()[1], negated);
            return "(" + left + (p.kind() == Predicate::Kind::And ? " AND " : " OR ") + right + ")";
        }
        case Predicate::Kind::Not: return "(NOT " + where(p.children()[0], true) + ")";
    }
    return "0";
}

std::string FetchSQL::comparison(const Predicate& p, bool negated) {
    entity_.requireAttribute(p.keyName());
    const std::string column = StoreSchema::quote(p.keyName());
    const Value& rhs = constantOf(p.operands().at(0));
    switch (p.op()) {
        case Predicate::Operator::Equal:
            return rhs.isNull() ? column + " IS NULL" : known(column + " = " + bound(rhs), negated);
        case Predicate::Operator::NotEqual:
            return rhs.isNull() ? column + " IS NOT NULL" : column + " IS NOT " + bound(rhs);
        case Predicate::Operator::Between: {
            const std::string low = bound(rhs);
            const std::string high = bound(constantOf(p.operands().at(1)));
            return known(column + " BETWEEN " + low + " AND " + high, negated);
        }
        case Predicate::Operator::In: {
            const Array* list = rhs.array();
            if (!list) throw Exception("InvalidArgumentException", "IN needs a list for " + p.keyName());
            if (list->empty()) return "0";
            std::string marks;
            for (const Value& element : *list) marks += (marks.empty() ? "" : ", ") + bound(element);
            return known(column + " IN (" + marks + ")", negated);
        }
        case Predicate::Operator::LikeCD:
            return std::string(LikePattern::kSQLFunctionName) + "(" + column + ", " + bound(rhs) + ")";
        default: return known(column + sqlOperator(p.op()) + bound(rhs), negated);
    }
}

}  // namespace pf
