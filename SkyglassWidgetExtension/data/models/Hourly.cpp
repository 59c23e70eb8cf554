/*
 * Supplies sample forecast hours and picks the next few hours from a list. Each sample is built on
 * first use and then kept, so its times stay those of that moment.
 */
#include "SkyglassWidgetExtension/data/models/Hourly.h"

#include <algorithm>

#include "SkyglassWidgetExtension/data/dates/DateHelpers.h"

namespace widget {

namespace {

// The start moves by calendar hours from now and falls back to now if that fails.
Hourly sample(int hoursLater, double celsius, double probability) {
    const pf::Date built = pf::Date::now();
    const pf::Date from = DateHelpers::add(built, DateComponents::hours(hoursLater)).value_or(built);
    return Hourly{TemperatureValue::left({celsius, pf::UnitTemperature::celsius()}),
                  from,
                  built.dateByAddingTimeInterval(3600),
                  false,
                  DoubleValue::left(probability),
                  IntegerValue::right(StringPlaceholder::testData()),
                  DoubleValue::right(StringPlaceholder::testData())};
}

}  // namespace

Hourly Hourly::placeholder() {
    static const Hourly shared = sample(0, 24, 0.23);
    return shared;
}

Hourly Hourly::placeholder1() {
    static const Hourly shared = sample(1, 26, 0.23);
    return shared;
}

Hourly Hourly::placeholder2() {
    static const Hourly shared = sample(0, 30, 0.13);
    return shared;
}

Hourly Hourly::placeholder3() {
    static const Hourly shared = sample(2, 28, 0.93);
    return shared;
}

std::vector<Hourly> next3hours(const std::vector<Hourly>& hours) {
    // Takes the first hour that has not started yet; one starting exactly now counts. The list
    // must be in ascending order, as the entries after it are taken unchecked.
    auto first = std::find_if(hours.begin(), hours.end(), [](const Hourly& h) { return !(h.from < pf::Date::now()); });
    // Near the end of the list fewer than three remain, and an empty or wholly past list gives an
    // empty result.
    const auto count = std::min<std::ptrdiff_t>(3, std::distance(first, hours.end()));
    return std::vector<Hourly>(first, first + count);
}

}  // namespace widget
