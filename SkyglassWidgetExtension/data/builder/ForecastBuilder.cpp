/*
 * Joins forecast records of different lengths into the widget's values, matching them by start
 * instant or, for days, by the date written in their text. The lookups at and within pick records,
 * and the small converters above them wrap each reading as a measured value or a placeholder. A
 * missing record ends a current-value cast with a failure, while a missing reading inside a found
 * record only becomes a placeholder. The hourly list has no failure and comes back empty instead.
 */
#include "SkyglassWidgetExtension/data/builder/ForecastBuilder.h"

#include <limits>

#include "SkyglassWidgetExtension/data/dates/DateHelpers.h"
#include "SkyglassWidgetExtension/data/models/Statistics.h"

namespace widget {

namespace {

using NowResult = pf::Result<Now, BuilderFailure>;
constexpr std::int64_t kCodeOffset = 8;

StringPlaceholder missing() { return StringPlaceholder::symbol(); }

// This and the converters below share one convention: left holds a reading with its unit, right
// the placeholder. An absent reading therefore stays distinct from a measured zero.
TemperatureValue celsius(std::optional<double> v) {
    return v ? TemperatureValue::left({*v, pf::UnitTemperature::celsius()}) : TemperatureValue::right(missing());
}
// The service's millimetres, carried as millilitres.
VolumeValue millilitres(std::optional<double> v) {
    return v ? VolumeValue::left({*v, pf::UnitVolume::milliliters()}) : VolumeValue::right(missing());
}
DurationValue minutes(std::optional<double> v) {
    return v ? DurationValue::left({*v, pf::UnitDuration::minutes()}) : DurationValue::right(missing());
}
AngleValue degrees(std::optional<double> v) {
    return v ? AngleValue::left({*v, pf::UnitAngle::degrees()}) : AngleValue::right(missing());
}
AngleValue degrees(std::optional<std::int64_t> v) {
    // Both branches give an optional double, which selects the overload above rather than this one
    // again.
    return degrees(v ? std::optional<double>(static_cast<double>(*v)) : std::nullopt);
}
SpeedValue kmh(std::optional<double> v) {
    return v ? SpeedValue::left({*v, pf::UnitSpeed::kilometersPerHour()}) : SpeedValue::right(missing());
}
// Whole percent to a share of one: 35 becomes 0.35. The value is not clamped.
DoubleValue fraction(std::optional<std::int64_t> percent) {
    return percent ? DoubleValue::left(static_cast<double>(*percent) / 100.0) : DoubleValue::right(missing());
}
DoubleValue plain(std::optional<double> v) { return v ? DoubleValue::left(*v) : DoubleValue::right(missing()); }
// The widget's numbering: the service's code plus 8. A code where that would not fit is no code.
IntegerValue widgetCode(std::optional<std::int64_t> code) {
    // The limit is tested before the addition because signed overflow is undefined. A code of 3
    // becomes 11.
    if (!code || *code > std::numeric_limits<std::int64_t>::max() - kCodeOffset) return IntegerValue::right(missing());
    return IntegerValue::left(*code + kCodeOffset);
}

template <class Record>
std::shared_ptr<const Record> at(const std::vector<std::shared_ptr<const Record>>& list, pf::Date date) {
    // The start must equal the date exactly, and the first match wins; the result is null when
    // none starts then.
    for (const auto& record : list)
        if (record->validFrom() == date) return record;
    return nullptr;
}

// Both ends are included, and the records keep the order of the list, which callers that pair by
// position depend on.
template <class Record>
std::vector<std::shared_ptr<const Record>> within(const std::vector<std::shared_ptr<const Record>>& list,
                                                  pf::Date from, pf::Date to) {
    std::vector<std::shared_ptr<const Record>> found;
    for (const auto& record : list)
        if (from <= record->validFrom() && record->validFrom() <= to) found.push_back(record);
    return found;
}

// The local clock time of a record's start, "HH:mm" right after the "T" of its text: the offset
// can read "06:00" too, so a search anywhere in the text would take it for the clock.
std::string clockOf(const std::string& validFrom) {
    const auto t = validFrom.find('T');
    // The text must reach five characters past the "T": with the "T" at index 10 it needs at least
    // 16. A shorter text gives an empty clock, which matches no half-day in dailyCast.
    if (t == std::string::npos || t + 6 > validFrom.size()) return {};
    return validFrom.substr(t + 1, 5);
}

// The calendar day a record's text names, "yyyy-MM-dd".
std::string dayOf(const std::string& validFrom) { return validFrom.substr(0, validFrom.find('T')); }

NowResult noData() { return NowResult::failure(BuilderFailure{BuilderFailure::kNoData, std::nullopt}); }

// The point readings for one hour of the hourly list, which may come from two different points.
struct Zero {
    TemperatureValue airTemperature;
    IntegerValue weatherCode;
    DoubleValue effectiveCloudCoverInOcta;
};

}  // namespace

// The first record whose daylight holds the moment ends the scan with false, and so does the first
// that lacks a sunrise or sunset. With no records the answer is true.
bool ForecastBuilder::isNight(pf::Date moment) const {
    for (const SunPositionResponse& sun : sunPositionsResponse_) {
        if (!sun.officialSunriseTime || !sun.officialSunsetTime) return false;
        if (DateHelpers::isBetween(moment, *sun.officialSunriseTime, *sun.officialSunsetTime)) return false;
    }
    return true;
}

NowResult ForecastBuilder::nowCast(pf::Date date) const {
    const auto point = at(forecastResponse_.zeroSeconds, date);
    if (!point) return noData();
    const auto hour = at(forecastResponse_.oneHour, date);
    if (!hour) return noData();
    // Temperatures, cloud, wind and weather code come from the point; precipitation and sunshine
    // come from the hour that begins there.
    return NowResult::success(Now{celsius(point->airTemperatureInCelsius()),
                                  plain(point->effectiveCloudCoverInOcta()),
                                  fraction(point->effectiveCloudCoverInPercent()),
                                  celsius(point->feelsLikeTemperatureInCelsius()),
                                  date,
                                  isNight(date),
                                  millilitres(hour->precipitationAmountInMillimeter()),
                                  fraction(hour->precipitationProbability()),
                                  minutes(hour->sunshineDurationInMinutes()),
                                  widgetCode(point->weatherCode()),
                                  degrees(point->windDirectionInDegree()),
                                  kmh(point->windSpeedInKilometerPerHour())});
}

NowResult ForecastBuilder::threeHourNowCast(pf::Date date) const {
    const auto slot = DateHelpers::roundedUpToClosestMultipleOfThree(date);
    // Rounding up leaves the hour unchanged only when it is already a multiple of three; 13 would
    // move to 15 and be refused.
    if (!slot || DateHelpers::component(*slot, CalendarComponent::hour) !=
                     DateHelpers::component(date, CalendarComponent::hour))
        return NowResult::failure(BuilderFailure{BuilderFailure::kNotAThreeHourSlot, std::nullopt});
    const auto span = at(forecastResponse_.threeHours, date);
    if (!span) return noData();
    // The conditions are those at the end of the span: for a span from 12:00 to 15:00 the point is
    // the one at 15:00. The result is still dated, and judged day or night, by the start.
    const auto end = at(forecastResponse_.zeroSeconds, span->validUntil());
    if (!end) return noData();
    // Absent readings are left out, so hours reporting 0.2, nothing and 0.5 still give a total of
    // two values. Only when no hour reports does the result become a placeholder, which keeps
    // unknown rain apart from a total of zero.
    std::vector<double> rain, sunshine;
    for (const auto& hour : within(forecastResponse_.oneHour, span->validFrom(), span->validUntil())) {
        if (auto mm = millilitres(hour->precipitationAmountInMillimeter()).left()) rain.push_back(mm->value());
        if (auto min = minutes(hour->sunshineDurationInMinutes()).left()) sunshine.push_back(min->value());
    }
    return NowResult::success(Now{celsius(end->airTemperatureInCelsius()),
                                  plain(end->effectiveCloudCoverInOcta()),
                                  fraction(end->effectiveCloudCoverInPercent()),
                                  celsius(end->feelsLikeTemperatureInCelsius()),
                                  date,
                                  isNight(date),
                                  rain.empty() ? millilitres(std::nullopt) : millilitres(total(rain)),
                                  fraction(span->precipitationProbability()),
                                  sunshine.empty() ? minutes(std::nullopt) : minutes(total(sunshine)),
                                  widgetCode(end->weatherCode()),
                                  degrees(span->dominantWindDirectionInDegree()),
                                  kmh(span->averageWindSpeedInKilometerPerHour())});
}

std::vector<Hourly> ForecastBuilder::twentyFourHours() const {
    const pf::Date start = DateHelpers::nowTruncated();
    // If a calendar step cannot be made, the window shrinks to the last instant reached instead of
    // failing.
    const pf::Date nextDay = DateHelpers::add(start, DateComponents::days(1)).value_or(start);
    // The extra hour supplies the closing point of the last interval. From 14:00 the window runs
    // to 15:00 the next day, which is 26 hourly starts on an ordinary day.
    const pf::Date end = DateHelpers::add(nextDay, DateComponents::hours(1)).value_or(nextDay);
    auto hours = within(forecastResponse_.oneHour, start, end);
    const auto points = within(forecastResponse_.zeroSeconds, start, end);
    if (points.empty()) return {};

    std::vector<Zero> zeros;
    // An hour takes its temperature from the point that opens it, and its weather code and cloud
    // cover from the point that closes it.
    auto zeroOf = [](const ZeroSeconds& a, const ZeroSeconds& b) {
        return Zero{celsius(a.airTemperatureInCelsius()), widgetCode(b.weatherCode()),
                    plain(b.effectiveCloudCoverInOcta())};
    };
    // A lone point has no successor, so it serves as both ends.
    if (points.size() == 1) zeros.push_back(zeroOf(*points[0], *points[0]));
    for (std::size_t i = 0; i + 1 < points.size(); ++i) zeros.push_back(zeroOf(*points[i], *points[i + 1]));
    // The window includes its end, so the last hour record starts at the final point and has no
    // closing one. Dropping it turns 26 records into 25, to match the 25 pairs made from 26
    // points; a single record is kept for the lone-point case.
    if (hours.size() >= 2) hours.pop_back();

    std::vector<Hourly> result;
    // Hours and pairs are matched by position, and the shorter list sets the length so that
    // neither index runs past its end.
    for (std::size_t i = 0; i < std::min(hours.size(), zeros.size()); ++i) {
        const OneHour& o = *hours[i];
        result.push_back(Hourly{zeros[i].airTemperature, o.validFrom(), std::nullopt, isNight(o.validFrom()),
                                fraction(o.precipitationProbability()), zeros[i].weatherCode,
                                zeros[i].effectiveCloudCoverInOcta});
    }
    return result;
}

pf::Result<std::vector<Daily>, BuilderFailure> ForecastBuilder::dailyCast(int days) const {
    using R = pf::Result<std::vector<Daily>, BuilderFailure>;
    const auto window = DateHelpers::rangeStartingToday(days);
    if (!window) return R::failure(BuilderFailure{BuilderFailure::kNoData, std::nullopt});
    const auto wholeDays = within(forecastResponse_.twentyFourHours, window->lower, window->upper);
    const auto halves = within(forecastResponse_.twelveHours, window->lower, window->upper);

    std::vector<Daily> result;
    for (const auto& whole : wholeDays) {
        // The halves of the same calendar day as the whole day's record; a day without both
        // halves is left out rather than filled from another day.
        const std::string day = dayOf(whole->validFromText());
        std::shared_ptr<const TwelveHours> dayHalf, nightHalf;
        for (const auto& half : halves) {
            if (dayOf(half->validFromText()) != day) continue;
            const std::string clock = clockOf(half->validFromText());
            // The first matching half is kept, and later ones for the same day do not replace it.
            if (!dayHalf && (clock == "06:00" || clock == "06:30")) dayHalf = half;
            if (!nightHalf && (clock == "18:00" || clock == "18:30")) nightHalf = half;
        }
        if (!dayHalf || !nightHalf) continue;
        // The zone is read only once both halves are found, so a day that is left out cannot fail
        // the cast. For a day that is kept, an unreadable zone fails the whole call and the days
        // already built are dropped.
        auto zone = whole->timeZone();
        if (!zone.isSuccess())
            return R::failure(BuilderFailure{localizedDescription(*zone.error()), *zone.error()});
        // The low comes from the half that starts in the evening and the high from the one that
        // starts in the morning. Rain chance, weather code and cloud cover describe the daytime
        // half, and sunshine the whole day.
        result.emplace_back(whole->validFrom(), *zone.value(),
                            TemperatureRange{celsius(nightHalf->minAirTemperatureInCelsius()),
                                             celsius(dayHalf->maxAirTemperatureInCelsius())},
                            minutes(whole->sunshineDurationInMinutes()), fraction(dayHalf->precipitationProbability()),
                            widgetCode(dayHalf->weatherCode()), plain(dayHalf->effectiveCloudCoverInOcta()));
    }
    return R::success(std::move(result));
}

}  // namespace widget
