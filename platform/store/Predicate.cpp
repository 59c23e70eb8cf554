/*
 * Builds predicate trees and evaluates them in memory against one object's attribute values.
 * Comparisons are the leaves, holding a key, an operator and operands; And, Or and Not hold only
 * children. Variables have to be replaced through substituting before evaluation, which throws on
 * reaching one that is left. Evaluation walks down the tree and leaves each single test to
 * compare.
 */
#include "platform/store/Predicate.h"

#include "platform/foundation/Exception.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/LikePattern.h"
#include "platform/store/ValueComparison.h"

namespace pf {

namespace {

const Value& constantOf(const Expression& e) {
    if (e.isVariable()) {
        throw Exception("InvalidArgumentException", "substitution variable $" + e.variableName() + " was not filled in");
    }
    return e.constant();
}

// Two values without an order fail every ordering test. A negated test is therefore not its
// opposite: for such a pair both a < b and a >= b are false, while !(a < b) is true.
bool ordered(const Value& a, const Value& b, bool (*accept)(int)) {
    auto order = ValueComparison::compare(a, b);
    return order && accept(*order);
}

}  // namespace

Predicate Predicate::Key::make(Operator op, std::vector<Expression> operands) const {
    Predicate p;
    p.kind_ = Kind::Comparison;
    p.op_ = op;
    p.key_ = name_;
    p.operands_ = std::move(operands);
    return p;
}

// And and Or get exactly two children here and Not gets one below; evaluate indexes them without
// checking, so any new way to build a node must keep these counts.
Predicate Predicate::join(Kind kind, Predicate a, Predicate b) {
    Predicate p;
    p.kind_ = kind;
    p.children_.push_back(std::move(a));
    p.children_.push_back(std::move(b));
    return p;
}

Predicate operator!(Predicate inner) {
    Predicate p;
    p.kind_ = Predicate::Kind::Not;
    p.children_.push_back(std::move(inner));
    return p;
}

// Built node by node: copying the whole tree first would copy each subtree once more per level.
Predicate Predicate::substituting(const Dictionary& variables) const {
    Predicate p;
    p.kind_ = kind_;
    p.op_ = op_;
    p.key_ = key_;
    // Leaves have no children and the other nodes no operands, so both loops can run for every
    // kind; the one that does not apply finds an empty list.
    p.operands_.reserve(operands_.size());
    for (const Expression& e : operands_) p.operands_.push_back(e.substituting(variables));
    p.children_.reserve(children_.size());
    for (const Predicate& child : children_) p.children_.push_back(child.substituting(variables));
    return p;
}

// The right side of And and Or is skipped once the left decides, so an unknown key or unfilled
// variable there throws only for objects that get that far.
bool Predicate::evaluate(const EntityDescription& entity, const std::vector<Value>& attributes) const {
    switch (kind_) {
        case Kind::True: return true;
        case Kind::Comparison: return compare(attributes.at(entity.requireAttribute(key_)));
        case Kind::And: return children_[0].evaluate(entity, attributes) && children_[1].evaluate(entity, attributes);
        case Kind::Or: return children_[0].evaluate(entity, attributes) || children_[1].evaluate(entity, attributes);
        case Kind::Not: return !children_[0].evaluate(entity, attributes);
    }
    return false;
}

bool Predicate::compare(const Value& value) const {
    // Read before the operator is looked at, so an unfilled variable throws whatever the attribute
    // holds.
    const Value& rhs = constantOf(operands_.at(0));
    switch (op_) {
        case Operator::Equal: return ValueComparison::equal(value, rhs);
        case Operator::NotEqual: return !ValueComparison::equal(value, rhs);
        case Operator::Less: return ordered(value, rhs, [](int o) { return o < 0; });
        case Operator::LessEqual: return ordered(value, rhs, [](int o) { return o <= 0; });
        case Operator::Greater: return ordered(value, rhs, [](int o) { return o > 0; });
        case Operator::GreaterEqual: return ordered(value, rhs, [](int o) { return o >= 0; });
        case Operator::Between:
            // The upper bound is read only once the lower one holds. Between 3 and 5, the value 5
            // compares above 3 and equal to 5 and passes; 6 fails the second test.
            return ordered(value, rhs, [](int o) { return o >= 0; }) &&
                   ordered(value, constantOf(operands_.at(1)), [](int o) { return o <= 0; });
        case Operator::In: {
            const Array* list = rhs.array();
            // A null attribute is in no list, not even one that contains null; an operand that is
            // no array matches nothing.
            if (!list || value.isNull()) return false;
            for (const Value& element : *list) {
                if (ValueComparison::equal(value, element)) return true;
            }
            return false;
        }
        case Operator::LikeCD:
            // Anything but text on either side is no match rather than an error.
            return value.string() && rhs.string() && LikePattern(*rhs.string()).matches(*value.string());
    }
    return false;
}

}  // namespace pf
