#pragma once

#include <string>

#include "platform/foundation/Format.h"

namespace pf {

// A quantity with its unit, of one dimension fixed by the unit type (UnitTemperature,
// UnitVolume, UnitDuration, UnitAngle, UnitSpeed). Two measurements are equal when their values
// agree in the dimension's base unit, so 60 minutes equal 1 hour.
template <class UnitType>
class Measurement {
public:
    Measurement(double value, UnitType unit) : value_(value), unit_(std::move(unit)) {}

    double value() const { return value_; }
    const UnitType& unit() const { return unit_; }

    Measurement converted(const UnitType& to) const {
        if (to == unit_) return *this;
        return Measurement(to.valueFromBaseUnit(unit_.baseUnitValue(value_)), to);
    }

    // In this measurement's unit when both share it, else in the base unit.
    Measurement operator+(const Measurement& other) const {
        if (other.unit_ == unit_) return Measurement(value_ + other.value_, unit_);
        return Measurement(unit_.baseUnitValue(value_) + other.unit_.baseUnitValue(other.value_), UnitType::baseUnit());
    }

    bool operator==(const Measurement& other) const {
        if (other.unit_ == unit_) return value_ == other.value_;
        return unit_.baseUnitValue(value_) == other.unit_.baseUnitValue(other.value_);
    }

    // "15 mm³"
    std::string description() const { return format("%g %@", value_, unit_.symbol()); }

private:
    double value_;
    UnitType unit_;
};

}  // namespace pf
