/*
 * Builds one sample of current conditions in which effective cloud cover and weather code carry
 * the "8" placeholder and the other values are real.
 */
#include "SkyglassWidgetExtension/data/models/Now.h"

namespace widget {

Now Now::placeholder() {
    // Initialised once, on the first call, so later calls return copies with the same `from`.
    static const Now shared{
        TemperatureValue::left({32, pf::UnitTemperature::celsius()}),
        DoubleValue::left(0.1),
        DoubleValue::right(StringPlaceholder::testData()),
        TemperatureValue::left({44, pf::UnitTemperature::celsius()}),
        pf::Date::now(),
        false,
        VolumeValue::left({15, pf::UnitVolume::cubicMillimeters()}),
        DoubleValue::left(0.7),
        DurationValue::left({11, pf::UnitDuration::hours()}),
        IntegerValue::right(StringPlaceholder::testData()),
        AngleValue::left({170, pf::UnitAngle::degrees()}),
        SpeedValue::left({33, pf::UnitSpeed::kilometersPerHour()}),
    };
    return shared;
}

}  // namespace widget
