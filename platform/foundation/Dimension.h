#pragma once

#include <string>

namespace pf {

// A unit of one physical dimension: its symbol and the linear rule to the dimension's base unit
// (base = value × coefficient + constant).
class Dimension {
public:
    Dimension(std::string symbol, double coefficient, double constant = 0)
        : symbol_(std::move(symbol)), coefficient_(coefficient), constant_(constant) {}

    const std::string& symbol() const { return symbol_; }
    double baseUnitValue(double value) const { return value * coefficient_ + constant_; }
    double valueFromBaseUnit(double base) const { return (base - constant_) / coefficient_; }

    bool operator==(const Dimension& other) const {
        return symbol_ == other.symbol_ && coefficient_ == other.coefficient_ && constant_ == other.constant_;
    }

private:
    std::string symbol_;
    double coefficient_;
    double constant_;
};

}  // namespace pf
