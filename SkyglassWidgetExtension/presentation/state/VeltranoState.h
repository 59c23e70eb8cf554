#pragma once

#include <optional>
#include <vector>

#include "SkyglassWidgetExtension/data/dates/ClosedDateRange.h"
#include "SkyglassWidgetExtension/data/models/Daily.h"
#include "SkyglassWidgetExtension/data/models/Hourly.h"
#include "SkyglassWidgetExtension/data/models/Now.h"
#include "SkyglassWidgetExtension/data/records/Location.h"
#include "SkyglassWidgetExtension/presentation/state/AuthState.h"

namespace widget {

// The forecast of the last requested place and the token state it is fetched with.
struct VeltranoState {
    // Searches that may fail in a row for one selected place before the widget stops asking;
    // without it a search the service keeps refusing would cycle through token requests for ever.
    static constexpr int kMaxFailedSearches = 4;

    AuthState auth;
    std::optional<Location> location;
    std::optional<ClosedDateRange> dateRange;
    std::optional<Location> forecastRequestInFlight;
    std::optional<Now> now;
    std::vector<Hourly> next24Hours;
    std::vector<Daily> daily;
    // Failed searches since the last good answer or the last selection.
    int failedSearches = 0;

    bool isValidSession() const { return auth.token != AuthState::invalidToken(); }

    bool operator==(const VeltranoState&) const = default;
};

}  // namespace widget
