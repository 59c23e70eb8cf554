#pragma once

#include <cstdint>

#include "SkyglassWidgetExtension/data/models/Either.h"
#include "SkyglassWidgetExtension/data/models/StringPlaceholder.h"
#include "platform/foundation/Measurement.h"
#include "platform/foundation/UnitAngle.h"
#include "platform/foundation/UnitDuration.h"
#include "platform/foundation/UnitSpeed.h"
#include "platform/foundation/UnitTemperature.h"
#include "platform/foundation/UnitVolume.h"

namespace widget {

// The value kinds of the view models: a number or measurement, or its placeholder.
using TemperatureValue = Either<pf::Measurement<pf::UnitTemperature>, StringPlaceholder>;
using VolumeValue = Either<pf::Measurement<pf::UnitVolume>, StringPlaceholder>;
using DurationValue = Either<pf::Measurement<pf::UnitDuration>, StringPlaceholder>;
using AngleValue = Either<pf::Measurement<pf::UnitAngle>, StringPlaceholder>;
using SpeedValue = Either<pf::Measurement<pf::UnitSpeed>, StringPlaceholder>;
using DoubleValue = Either<double, StringPlaceholder>;
using IntegerValue = Either<std::int64_t, StringPlaceholder>;

}  // namespace widget
