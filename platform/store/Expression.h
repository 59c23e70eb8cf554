#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace pf {

// The right-hand side of a comparison: a constant, or a named variable that a fetch template
// fills in ("$UID") before the request runs.
class Expression {
public:
    Expression(Value constant) : constant_(std::move(constant)) {}
    template <class T>
        requires std::is_constructible_v<Value, T>
    Expression(T constant) : constant_(Value(std::move(constant))) {}

    static Expression variable(std::string name);

    bool isVariable() const { return !variable_.empty(); }
    const std::string& variableName() const { return variable_; }
    const Value& constant() const { return constant_; }

    // The constant, or the variable's value from `variables`; throws pf::Exception for a
    // variable that `variables` lacks (a template used without all its values).
    Expression substituting(const Dictionary& variables) const;

private:
    Expression() = default;

    Value constant_;
    std::string variable_;
};

}  // namespace pf
