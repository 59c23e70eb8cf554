#pragma once

#include <string>
#include <vector>

#include "SkyglassWidgetExtension/data/dates/ClosedDateRange.h"
#include "SkyglassWidgetExtension/data/dates/DateRepresentable.h"
#include "SkyglassWidgetExtension/data/models/ModelValues.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

namespace widget {

// The lowest (of the night half) and highest (of the day half) temperature of a day.
struct TemperatureRange {
    TemperatureValue min;
    TemperatureValue max;
    bool operator==(const TemperatureRange&) const = default;
};

// Zones compare by what they are: the same name (a fixed offset is named by its offset).
bool sameTimeZone(const pf::TimeZone& a, const pf::TimeZone& b);

// One forecast day at one place.
struct Daily : DateRepresentable {
    // One day's values split into day and night; no part of the widget fills it yet.
    struct Detail {
        template <class T>
        struct DayNight {
            T day;
            T night;
            bool operator==(const DayNight&) const = default;
        };
        using WeatherCode = DayNight<IntegerValue>;
        using CloudCoverInOcta = DayNight<DoubleValue>;
        using Temperature = DayNight<TemperatureValue>;
        using PrecipitationProbability = DayNight<DoubleValue>;
        using PrecipitationAmount = DayNight<VolumeValue>;
        using WindDirection = DayNight<AngleValue>;
        using WindSpeed = DayNight<SpeedValue>;
        using WindGust = DayNight<SpeedValue>;
        using TimeRange = DayNight<ClosedDateRange>;

        WeatherCode weatherCode;
        CloudCoverInOcta cloudCoverinOcta;
        Temperature airTemperature;
        DurationValue sunshineDuration;
        IntegerValue maxUVIndexWithClouds;
        pf::Date officialSunriseTime;
        pf::Date officialSunsetTime;
        PrecipitationProbability precipitationProbability;
        PrecipitationAmount precipitationAmount;
        WindDirection dominantWindDirection;
        WindSpeed averageWindSpeed;
        WindGust maxWindGust;
        TimeRange timeRange;

        bool operator==(const Detail&) const = default;
    };

    Daily(pf::Date from, pf::TimeZone timeZone, TemperatureRange airTemperature, DurationValue sunshineDuration,
          DoubleValue precipitationProbability, IntegerValue weatherCode, DoubleValue cloudCoverInOcta)
        : from(from),
          timeZone(std::move(timeZone)),
          airTemperature(std::move(airTemperature)),
          sunshineDuration(std::move(sunshineDuration)),
          precipitationProbability(std::move(precipitationProbability)),
          weatherCode(std::move(weatherCode)),
          cloudCoverInOcta(std::move(cloudCoverInOcta)) {}

    pf::Date from;
    pf::TimeZone timeZone;
    TemperatureRange airTemperature;
    DurationValue sunshineDuration;
    DoubleValue precipitationProbability;
    IntegerValue weatherCode;
    DoubleValue cloudCoverInOcta;

    // The probability as whole percent in the current locale ("67%"), from a new formatter each
    // time; a placeholder prints its own text.
    std::string precipitationFormatted() const;

    pf::Date startDate() const override { return from; }
    pf::TimeZone representedTimeZone() const override { return timeZone; }

    // Fixed samples, each built on first use from that moment's clock and zone and kept.
    static Daily placeholder();
    static Daily placeholder1();
    static Daily placeholder2();

    bool operator==(const Daily& other) const;
};

}  // namespace widget
