#pragma once

#include <string>
#include <vector>

#include "SkyglassWidgetExtension/data/models/Daily.h"
#include "SkyglassWidgetExtension/data/models/Hourly.h"
#include "SkyglassWidgetExtension/data/models/Now.h"
#include "SkyglassWidgetExtension/data/network/WidgetErrors.h"
#include "SkyglassWidgetExtension/data/records/ForecastsResponse.h"
#include "SkyglassWidgetExtension/data/records/SunPositionResponse.h"
#include "platform/reactive/Result.h"

namespace widget {

// Why the builder made no value: the records it needs are missing, the asked hour is no slot of
// three hours, or a day's zone could not be read.
struct BuilderFailure {
    static constexpr const char* kNoData = "Not data for the given date";
    static constexpr const char* kNotAThreeHourSlot = "The hour is not a multiple of three";

    std::string reason;
    std::optional<VeltranoKitError> kitError;

    bool operator==(const BuilderFailure&) const = default;
};

// Turns one forecast answer and the sun records of the same place into the widget's current,
// hourly and daily values. It only reads: every call scans the lists afresh, and the two
// clock-bound operations read the clock, calendar and zone when called.
class ForecastBuilder {
public:
    ForecastBuilder(ForecastsResponse forecast, std::vector<SunPositionResponse> sunPositions)
        : forecastResponse_(std::move(forecast)), sunPositionsResponse_(std::move(sunPositions)) {}

    const ForecastsResponse& forecastResponse() const { return forecastResponse_; }
    const std::vector<SunPositionResponse>& sunPositionsResponse() const { return sunPositionsResponse_; }

    // The point and one-hour records that start exactly at `date`.
    pf::Result<Now, BuilderFailure> nowCast(pf::Date date) const;
    // From the three-hour record at `date` and the point at its end; `date`'s hour must be a
    // multiple of three.
    pf::Result<Now, BuilderFailure> threeHourNowCast(pf::Date date) const;
    // From the start of the current hour to the same hour a calendar day later.
    std::vector<Hourly> twentyFourHours() const;
    // From today to 23:00 of the day `days` later.
    pf::Result<std::vector<Daily>, BuilderFailure> dailyCast(int days) const;

    // True when `moment` lies in no sun record's daylight.
    bool isNight(pf::Date moment) const;

    bool operator==(const ForecastBuilder& other) const {
        return forecastResponse_ == other.forecastResponse_ && sunPositionsResponse_ == other.sunPositionsResponse_;
    }

private:
    ForecastsResponse forecastResponse_;
    std::vector<SunPositionResponse> sunPositionsResponse_;
};

}  // namespace widget
