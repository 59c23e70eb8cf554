/*
 * Compares, converts and adds measurements of the same dimension. Equality goes through the
 * dimension's base unit, so the unit a value was given in does not matter. Converted values are
 * compared with a small tolerance because the factors are floating-point.
 */
#include "platform/foundation/Measurement.h"

#include <gtest/gtest.h>

#include "platform/foundation/UnitAngle.h"
#include "platform/foundation/UnitDuration.h"
#include "platform/foundation/UnitSpeed.h"
#include "platform/foundation/UnitTemperature.h"
#include "platform/foundation/UnitVolume.h"

namespace {

using pf::Measurement;

TEST(MeasurementTest, EqualWhenTheyAgreeInTheBaseUnit) {
    EXPECT_EQ(Measurement(60.0, pf::UnitDuration::minutes()), Measurement(1.0, pf::UnitDuration::hours()));
    // Temperature needs an offset as well as a factor: 0 °C is 273.15 K.
    EXPECT_EQ(Measurement(0.0, pf::UnitTemperature::celsius()), Measurement(273.15, pf::UnitTemperature::kelvin()));
    EXPECT_EQ(Measurement(1000.0, pf::UnitVolume::milliliters()), Measurement(1.0, pf::UnitVolume::liters()));
    // Equal numbers are not enough: 15 mm³ is only 0.015 ml.
    EXPECT_NE(Measurement(15.0, pf::UnitVolume::cubicMillimeters()), Measurement(15.0, pf::UnitVolume::milliliters()));
    EXPECT_NE(Measurement(33.0, pf::UnitSpeed::kilometersPerHour()), Measurement(33.0, pf::UnitSpeed::metersPerSecond()));
}

TEST(MeasurementTest, ConvertsBetweenUnitsOfOneDimension) {
    // (212 - 32) * 5 / 9 = 100.
    EXPECT_NEAR(Measurement(212.0, pf::UnitTemperature::fahrenheit()).converted(pf::UnitTemperature::celsius()).value(),
                100.0, 1e-9);
    EXPECT_NEAR(Measurement(36.0, pf::UnitSpeed::kilometersPerHour()).converted(pf::UnitSpeed::metersPerSecond()).value(),
                10.0, 1e-9);
    EXPECT_NEAR(Measurement(180.0, pf::UnitAngle::degrees()).converted(pf::UnitAngle::radians()).value(), 3.14159265358979,
                1e-12);
    // A knot is 1.852 km/h, so ten make 18.52.
    EXPECT_NEAR(Measurement(10.0, pf::UnitSpeed::knots()).converted(pf::UnitSpeed::kilometersPerHour()).value(), 18.52,
                1e-9);
}

TEST(MeasurementTest, SymbolsAndSums) {
    // A whole value prints without a decimal point.
    EXPECT_EQ(Measurement(15.0, pf::UnitVolume::cubicMillimeters()).description(), "15 mm³");
    EXPECT_EQ(Measurement(24.0, pf::UnitTemperature::celsius()).description(), "24 °C");
    EXPECT_EQ(pf::UnitSpeed::kilometersPerHour().symbol(), "km/h");
    const auto sum = Measurement(0.1, pf::UnitVolume::milliliters()) + Measurement(0.3, pf::UnitVolume::milliliters());
    EXPECT_EQ(sum.unit(), pf::UnitVolume::milliliters());
    EXPECT_NEAR(sum.value(), 0.4, 1e-12);
    // 1800 s + 3600 s = 5400 s. Equality ignores the unit, so this does not fix which unit a mixed
    // sum carries.
    EXPECT_EQ(Measurement(30.0, pf::UnitDuration::minutes()) + Measurement(1.0, pf::UnitDuration::hours()),
              Measurement(5400.0, pf::UnitDuration::seconds()));
}

}  // namespace
