#pragma once

#include "SkyglassWidgetExtension/data/network/NetworkClient.h"
#include "SkyglassWidgetExtension/presentation/state/VeltranoAction.h"
#include "SkyglassWidgetExtension/presentation/state/VeltranoState.h"
#include "platform/reactive/AnyScheduler.h"
#include "platform/reactive/Reducer.h"

namespace widget {

struct VeltranoEnvironment {
    NetworkClient networkClient;
    pf::AnyScheduler mainQueue;
};

using VeltranoReducer = pf::Reducer<VeltranoState, VeltranoAction, VeltranoEnvironment>;

// The token feature pulled back along `auth`, then the forecast body: searches the forecast of a
// place, repeats the search after every new token and asks for a token after a failed search.
const VeltranoReducer& veltranoReducer();

// Start of yesterday to the start of the seventeenth calendar day after it, in the device's
// calendar and zone; none where the calendar cannot form them.
std::optional<ClosedDateRange> forecastPeriod();

// The hour that has begun, in the device's calendar and zone.
pf::Date currentHourStart();

// Current conditions made of `builder` for the hour start; where the builder lacks the records,
// every value is the placeholder symbol, dated at the hour start, by day.
Now nowOrPlaceholder(const ForecastBuilder& builder, pf::Date hourStart, std::optional<Now>* built = nullptr);

}  // namespace widget
