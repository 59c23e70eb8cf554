#pragma once

#include <optional>
#include <vector>

#include "SkyglassWidgetExtension/data/models/ModelValues.h"
#include "platform/foundation/Date.h"

namespace widget {

// One forecast hour at one place.
struct Hourly {
    TemperatureValue airTemperature;
    pf::Date from;
    std::optional<pf::Date> until;
    bool isNight = false;
    DoubleValue precipitationProbability;
    IntegerValue weatherCode;
    DoubleValue cloudCoverInOcta;

    // Fixed samples, each built on first use from that moment's clock and kept. Their `until` is
    // one hour after the build time, also where `from` lies later.
    static Hourly placeholder();
    static Hourly placeholder1();
    static Hourly placeholder2();
    static Hourly placeholder3();

    bool operator==(const Hourly&) const = default;
};

// From the first hour that does not start before now, at most three, in list order.
std::vector<Hourly> next3hours(const std::vector<Hourly>& hours);

}  // namespace widget
