#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/store/Expression.h"

namespace pf {

class EntityDescription;

// A condition on the attributes of one entity, built as a tree:
//   Predicate::key("uid") == Expression::variable("UID") && Predicate::key("date").between(a, b)
// The store translates it into SQL with bound values and evaluates the same tree in memory for
// objects a context has not saved yet. A default-made predicate is true for every object.
class Predicate {
public:
    enum class Kind { True, Comparison, And, Or, Not };
    enum class Operator { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Between, In, LikeCD };

    // An attribute name to compare with.
    class Key {
    public:
        explicit Key(std::string name) : name_(std::move(name)) {}
        Predicate operator==(Expression e) const { return make(Operator::Equal, {std::move(e)}); }
        Predicate operator!=(Expression e) const { return make(Operator::NotEqual, {std::move(e)}); }
        Predicate operator<(Expression e) const { return make(Operator::Less, {std::move(e)}); }
        Predicate operator<=(Expression e) const { return make(Operator::LessEqual, {std::move(e)}); }
        Predicate operator>(Expression e) const { return make(Operator::Greater, {std::move(e)}); }
        Predicate operator>=(Expression e) const { return make(Operator::GreaterEqual, {std::move(e)}); }
        // Both bounds included.
        Predicate between(Expression low, Expression high) const {
            return make(Operator::Between, {std::move(low), std::move(high)});
        }
        // `list` is (or a variable becomes) a pf::Array.
        Predicate in(Expression list) const { return make(Operator::In, {std::move(list)}); }
        // like[cd]: see LikePattern.
        Predicate like(Expression pattern) const { return make(Operator::LikeCD, {std::move(pattern)}); }

    private:
        Predicate make(Operator op, std::vector<Expression> operands) const;
        std::string name_;
    };

    static Key key(std::string name) { return Key(std::move(name)); }

    Predicate() = default;

    friend Predicate operator&&(Predicate a, Predicate b) { return join(Kind::And, std::move(a), std::move(b)); }
    friend Predicate operator||(Predicate a, Predicate b) { return join(Kind::Or, std::move(a), std::move(b)); }
    friend Predicate operator!(Predicate p);

    Kind kind() const { return kind_; }
    Operator op() const { return op_; }
    const std::string& keyName() const { return key_; }
    const std::vector<Expression>& operands() const { return operands_; }
    const std::vector<Predicate>& children() const { return children_; }

    // The same tree with every variable replaced; throws pf::Exception for a missing one.
    Predicate substituting(const Dictionary& variables) const;

    // Against an object's attribute values in the entity's order. Throws pf::Exception for a key
    // the entity lacks or a variable left unfilled.
    bool evaluate(const EntityDescription& entity, const std::vector<Value>& attributes) const;

private:
    static Predicate join(Kind kind, Predicate a, Predicate b);
    bool compare(const Value& value) const;

    Kind kind_ = Kind::True;
    Operator op_ = Operator::Equal;
    std::string key_;
    std::vector<Expression> operands_;
    std::vector<Predicate> children_;
};

}  // namespace pf
