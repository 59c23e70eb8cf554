/*
 * Makes expressions that stand for a named variable and later swaps them for constants from a
 * dictionary; an expression that is already constant comes back as a copy.
 */
#include "platform/store/Expression.h"

#include "platform/foundation/Exception.h"

namespace pf {

Expression Expression::variable(std::string name) {
    Expression e;
    e.variable_ = std::move(name);
    return e;
}

Expression Expression::substituting(const Dictionary& variables) const {
    if (!isVariable()) return *this;
    const Value* value = find(variables, variable_);
    if (!value) throw Exception("InvalidArgumentException", "no value for substitution variable $" + variable_);
    return Expression(*value);
}

}  // namespace pf
