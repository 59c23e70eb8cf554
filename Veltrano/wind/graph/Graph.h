#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/graphics/Color.h"

namespace app {

// One point of a chart series: a value in the series' unit (−9999 missing) at an instant.
class HorizontalGraphDataValue {
public:
    HorizontalGraphDataValue(pf::Date date, double value) : value_(value), valueDate_(date) {}

    double value() const { return value_; }
    pf::Date valueDate() const { return valueDate_; }

private:
    double value_;
    pf::Date valueDate_;
};

// One chart series: its dated values, extremes, drawing type, colour and bar width in hours.
class Graph {
public:
    // The largest single-precision number: the extremes start beyond any value.
    static constexpr double kFloatMax = 3.4028234663852886e38;
    // A bar width no real series keeps: a month of hours.
    static constexpr long long kNoHourStep = 8928;
    static constexpr long long kTypeBars = 0;
    static constexpr long long kTypeLine = 1;

    long long identifier() const { return identifier_; }
    void setIdentifier(long long identifier) { identifier_ = identifier; }
    const std::vector<HorizontalGraphDataValue>& values() const { return values_; }
    std::vector<HorizontalGraphDataValue>& values() { return values_; }
    long long hourstep() const { return hourstep_; }
    void setHourstep(long long hours) { hourstep_ = hours; }
    double min() const { return min_; }
    void setMin(double value) { min_ = value; }
    double max() const { return max_; }
    void setMax(double value) { max_ = value; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    long long type() const { return type_; }
    void setType(long long type) { type_ = type; }
    const pf::Color& color() const { return color_; }
    void setColor(const pf::Color& color) { color_ = color; }

    // Whether any value took part in the extremes.
    bool hasValidValue() const { return min_ <= max_; }

private:
    long long identifier_ = 0;
    std::vector<HorizontalGraphDataValue> values_;
    long long hourstep_ = kNoHourStep;
    double min_ = kFloatMax;
    double max_ = -kFloatMax;
    std::string name_;
    long long type_ = kTypeLine;
    pf::Color color_ = pf::Color::whiteColor();
};

}  // namespace app
