/*
 * Turns forecast days and hours into eleven time series in the user's units, ready for drawing.
 * The constructor creates the empty series first, then feeds in days and hours, and last derives
 * each series' hour step from the finished points. Values enter through addIntoGraph, which keeps
 * the extremes and treats -9999 as missing. Rain and sunshine reported for several hours are split
 * into hourly points, sunshine according to how much sun each hour can have. Day values are
 * shifted by the zone's offset, so the zone is read before any day is added.
 */
#include "Veltrano/wind/graph/HorizontalGraphData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/wind/graph/ChartTexts.h"
#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "VeltranoBaseFramework/data/location/Location.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/units/MeteoFormulas.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "platform/foundation/TimeZone.h"

namespace app {
namespace {

constexpr double kHour = 3600;
constexpr double kMissing = HorizontalGraphData::kMissing;

// The fixed look of one series: the key its name is looked up by, its drawing type and its colour
// in parts of 255.
struct SeriesLook {
    const char* key;
    long long type;
    int red, green, blue;
};

// The position in this table is the series identifier, so the rows have to keep the order of
// HorizontalGraphData::Series.
constexpr std::array<SeriesLook, HorizontalGraphData::kSeriesCount> kLooks{{
    {"Maximum temperatures", Graph::kTypeLine, 250, 202, 60},
    {"Minimum temperatures", Graph::kTypeLine, 2, 61, 107},
    {"Hourly temperatures", Graph::kTypeLine, 255, 255, 255},
    {"Feels like temperatures", Graph::kTypeLine, 134, 179, 215},
    {"Air pressure", Graph::kTypeLine, 255, 255, 255},
    {"Precipitation probability", Graph::kTypeLine, 149, 189, 220},
    {"Minutes of sunshine", Graph::kTypeBars, 253, 220, 1},
    {"Rel. Humidity", Graph::kTypeLine, 5, 237, 242},
    {"Average wind speed", Graph::kTypeBars, 103, 160, 206},
    {"Maximum wind gusts", Graph::kTypeBars, 149, 189, 220},
    {"Precipitation", Graph::kTypeBars, 5, 237, 242},
}};

// Looked up once per process: the language does not change while the application runs.
const std::array<std::string, HorizontalGraphData::kSeriesCount>& seriesNames() {
    static const auto names = [] {
        std::array<std::string, HorizontalGraphData::kSeriesCount> made;
        for (std::size_t i = 0; i < made.size(); ++i) made[i] = ChartTexts::localized(kLooks[i].key);
        return made;
    }();
    return names;
}

// A feed value as a double; missing, and any number too large for the store's single precision
// (read as infinity), count as −9999.
double doubleOf(const std::optional<vbase::Number>& number) {
    if (!number) return kMissing;
    const double value = number->doubleValue();
    return std::isfinite(value) ? value : kMissing;
}

// Goes through single precision and back, so 12.3 returns as about 12.3000002. The -9999 marker
// survives unchanged because a float holds it exactly.
double floatOf(const std::optional<vbase::Number>& number) {
    const float value = static_cast<float>(doubleOf(number));
    return std::isfinite(value) ? value : kMissing;
}

// The period in seconds as a 32-bit whole number; none when it is no number or out of range.
std::optional<int> intervalOf(const std::optional<vbase::Number>& number) {
    if (!number) return std::nullopt;
    const double value = number->doubleValue();
    // Checked before the cast, because converting a double outside the int range is undefined.
    // Within the range the fraction is dropped, so 3600.9 becomes 3600.
    if (!std::isfinite(value) || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

}  // namespace

HorizontalGraphData::HorizontalGraphData(const std::vector<std::shared_ptr<vbase::WSDay>>& days,
                                         const std::vector<std::shared_ptr<vbase::WSHour>>& hours, int tempUnit, int windUnit,
                                         int pressureUnit, int precipitationUnit, std::shared_ptr<const vbase::Location> location)
    : tempUnit_(tempUnit),
      windUnit_(windUnit),
      pressureUnit_(pressureUnit),
      precipitationUnit_(precipitationUnit),
      location_(std::move(location)) {
    // Has to come before the days are added: offsetAt answers 0 while zone_ is empty, and the day
    // points would then not be shifted to local time.
    if (location_) zone_ = ForecastTexts::zoneOf(*location_);
    const auto& names = seriesNames();
    graphs_.reserve(kSeriesCount);
    // Series are appended in identifier order, which lets getGraph and addIntoGraph use the
    // identifier as an index.
    for (long long id = 0; id < kSeriesCount; ++id) {
        const SeriesLook& look = kLooks[static_cast<std::size_t>(id)];
        Graph graph;
        graph.setIdentifier(id);
        graph.setType(look.type);
        graph.setColor(pf::Color(look.red / 255.0, look.green / 255.0, look.blue / 255.0, 1));
        graph.setName(names[static_cast<std::size_t>(id)]);
        graph.values().reserve(336);
        graphs_.push_back(std::move(graph));
    }
    // Null and undated days are dropped first, so the first and last entries surely have a date.
    // The raw pointers stay valid because the caller's vector owns the days throughout the
    // constructor.
    std::vector<const vbase::WSDay*> dated;
    for (const auto& day : days) {
        if (day && day->date()) dated.push_back(day.get());
    }
    if (!dated.empty()) {
        // Taken by position, not by comparing dates, so this relies on the days arriving oldest
        // first.
        mindate_ = dated.front()->date();
        maxdate_ = dated.back()->date();
    }
    for (const vbase::WSDay* day : dated) addWSDay(*day);
    // One sun calculator and one reading of the place for every hour: the calendar and the zone
    // are built once, and each day's sun is reckoned once.
    vbase::SunCalculations calculations;
    const std::optional<vbase::SunPlace> place =
        location_ ? std::optional<vbase::SunPlace>(vbase::MeteoFormulas::sunPlaceOf(*location_)) : std::nullopt;
    // Refers to the two locals above and must not be kept beyond the constructor.
    const Sun sun{calculations, place ? &*place : nullptr};
    for (const auto& hour : hours) {
        if (hour && hour->date()) addWSHour(*hour, sun);
    }
    // Needs the complete series, as it compares neighbouring points.
    finishHourSteps();
    if (mindate_ && maxdate_) {
        // First and last day both count: seven consecutive days span 6 * 86400 seconds, and 518400
        // / 86400 + 1 = 7. A shorter span leaves the default of 7 columns.
        const double span = std::trunc(maxdate_->timeIntervalSince1970() - mindate_->timeIntervalSince1970());
        // Dates a feed put centuries apart still count a whole number of days.
        if (span >= 6 * 86400) dayCount_ = static_cast<long long>(std::min(span, 1e12)) / 86400 + 1;
    }
}

// The pointer leads into this object's own vector, so it is valid only as long as the object
// lives.
const Graph* HorizontalGraphData::getGraph(long long identifier) const {
    if (identifier < 0 || identifier >= static_cast<long long>(graphs_.size())) return nullptr;
    return &graphs_[static_cast<std::size_t>(identifier)];
}

namespace {

bool sameSeries(const Graph& a, const Graph& b) {
    // The sizes are compared here too, which makes the shared index in the loop below valid for
    // both series.
    if (a.identifier() != b.identifier() || a.hourstep() != b.hourstep() || a.min() != b.min() || a.max() != b.max() ||
        a.type() != b.type() || !(a.color() == b.color()) || a.name() != b.name() || a.values().size() != b.values().size())
        return false;
    for (std::size_t i = 0; i < a.values().size(); ++i) {
        const HorizontalGraphDataValue& x = a.values()[i];
        const HorizontalGraphDataValue& y = b.values()[i];
        if (x.value() != y.value() || x.valueDate() != y.valueDate()) return false;
    }
    return true;
}

}  // namespace

// Compares exactly, without tolerance. The location is not compared itself, but a zone with
// another offset on a dated day shows in the times of the temperature points.
bool HorizontalGraphData::sameContent(const HorizontalGraphData& other) const {
    if (this == &other) return true;
    if (mindate_ != other.mindate_ || maxdate_ != other.maxdate_ || tempUnit_ != other.tempUnit_ || windUnit_ != other.windUnit_ ||
        pressureUnit_ != other.pressureUnit_ || precipitationUnit_ != other.precipitationUnit_ || dayCount_ != other.dayCount_ ||
        graphs_.size() != other.graphs_.size())
        return false;
    for (std::size_t i = 0; i < graphs_.size(); ++i) {
        if (!sameSeries(graphs_[i], other.graphs_[i])) return false;
    }
    return true;
}

int HorizontalGraphData::offsetAt(pf::Date at) const { return zone_ ? zone_->secondsFromGMT(at) : 0; }

std::optional<pf::Date> HorizontalGraphData::firstLocalMidnight() const {
    if (!mindate_) return std::nullopt;
    // Reads the date as local clock time written in GMT. A day dated 00:00 GMT in a zone 3600
    // seconds east becomes 23:00 GMT of the evening before, which is midnight there.
    return pf::Date(mindate_->timeIntervalSince1970() - offsetAt(*mindate_));
}

void HorizontalGraphData::addIntoGraph(long long identifier, pf::Date date, double value) {
    Graph& graph = graphs_[static_cast<std::size_t>(identifier)];
    // A conversion that overflowed is as good as missing: it would make the axis unusable.
    if (!std::isfinite(value)) value = kMissing;
    // Missing values are stored as well, so the point keeps its time in the series; the return
    // below merely keeps them out of the extremes.
    graph.values().emplace_back(date, value);
    if (value <= kMissing) return;
    if (value < graph.min()) graph.setMin(value);
    if (value > graph.max()) graph.setMax(value);
}

void HorizontalGraphData::addWSDay(const vbase::WSDay& day) {
    const double date = day.date()->timeIntervalSince1970();
    const double offset = offsetAt(*day.date());
    // The maximum is placed at 18:00 local time (64800 seconds after midnight) and the minimum at
    // 06:00 (21600 seconds), since a day record carries no time for either.
    addIntoGraph(kMaxTemperature, pf::Date(date - offset + 64800),
                 vbase::MeteoMapping::mapTemperature(floatOf(day.tx()), 0, tempUnit_));
    addIntoGraph(kMinTemperature, pf::Date(date - offset + 21600),
                 vbase::MeteoMapping::mapTemperature(floatOf(day.tn()), 0, tempUnit_));
}

void HorizontalGraphData::addWSHour(const vbase::WSHour& hour, const Sun& sunCalculations) {
    using vbase::MeteoMapping;
    const pf::Date date = *hour.date();
    const double tt = floatOf(hour.tt());
    const double td = floatOf(hour.td());
    addIntoGraph(kHourlyTemperature, date, MeteoMapping::mapTemperature(tt, 0, tempUnit_));
    // Temperature, wind and td go in as the feed gives them; the user's unit is applied to the
    // result alone.
    addIntoGraph(kFeltTemperature, date,
                 MeteoMapping::mapTemperature(MeteoMapping::comfortTempWithTemperature(tt, floatOf(hour.ff()), td), 0, tempUnit_));
    addIntoGraph(kPrecipitationProbability, date, doubleOf(hour.prrr()));
    // The pressure conversions take −9999 for a number; a missing pressure has to stay missing.
    const double ppp = doubleOf(hour.ppp());
    addIntoGraph(kPressure, date, ppp <= kMissing ? kMissing : MeteoMapping::mapHpaToUnit(pressureUnit_, ppp));
    addIntoGraph(kWind, date, MeteoMapping::mapKnotsToUnit(windUnit_, doubleOf(hour.ff())));
    addIntoGraph(kGusts, date, MeteoMapping::mapKnotsToUnit(windUnit_, doubleOf(hour.ffg())));
    // Humidity is not read from the hour but computed from tt and td, before any unit conversion.
    addIntoGraph(kHumidity, date, MeteoMapping::relHumForTemperature(tt, td));

    const std::optional<int> interval = intervalOf(hour.interval());
    if (!interval) return;
    const double rrr = doubleOf(hour.rrr());
    const double sun = doubleOf(hour.sun());
    // A period of one hour is stored as it is, even when missing, so the series keeps a point for
    // that hour. Longer periods add nothing for a missing amount.
    if (*interval >= 3600 && *interval < 7200) {
        addIntoGraph(kPrecipitation, date, rrr);
        addIntoGraph(kSunshine, date, sun);
        return;
    }
    // Only periods of whole hours within a day are shared out; anything else adds nothing.
    const int n = *interval / 3600;
    if (n < 2 || n > 24) return;
    // "Not −9999 as a whole number", without turning a feed's 1e38 into an integer.
    if (std::trunc(rrr) != kMissing) {
        // The hour's date is the end of its period, so the shares run backwards from it: 12 over 6
        // hours gives 2 at the date and at each of the five hours before.
        for (int i = 0; i < n; ++i) addIntoGraph(kPrecipitation, pf::Date(date.timeIntervalSince1970() - i * kHour), rrr / n);
    }
    if (std::trunc(sun) != kMissing) spreadSunshine(date, n, sun, sunCalculations);
}

// Splits the minutes evenly, cuts each hour to the sun it can have and gives the surplus to hours
// with room. Slot 0 is the hour ending at `end`, higher slots lie earlier. With 90 minutes over 3
// hours and 10, 60 and 60 possible, the even share is 30; slot 0 keeps 10, and the surplus of 20
// lifts the others to 40. The caller passes 2 to 24 hours and never a missing amount.
void HorizontalGraphData::spreadSunshine(pf::Date end, int n, double minutes, const Sun& sun) {
    std::vector<double> possible(static_cast<std::size_t>(n));
    std::vector<double> share(static_cast<std::size_t>(n));
    const double equal = minutes / n;
    double surplus = 0;
    for (std::size_t i = 0; i < possible.size(); ++i) {
        const double slotEnd = end.timeIntervalSince1970() - static_cast<double>(i) * kHour;
        possible[i] = sun.place ? vbase::MeteoFormulas::possibleSunshine(
                                      vbase::OVTimeRange(pf::Date(slotEnd - kHour), pf::Date(slotEnd)), *sun.place,
                                      sun.calculations) /
                                      60
                                : 60;
        share[i] = std::min(possible[i], equal);
        if (possible[i] < equal) surplus += equal - possible[i];
    }
    if (surplus > 0) {
        std::vector<std::size_t> receivers;
        for (std::size_t i = 0; i < share.size(); ++i) {
            // Hours with no share are left out, so a dark hour receives nothing here.
            if (share[i] > 0 && possible[i] > share[i]) receivers.push_back(i);
        }
        if (receivers.empty()) {
            // No hour has room, for instance when all are dark: 30 minutes over two dark hours end
            // up as 30 in the latest one.
            share[0] += surplus;
        } else {
            const double part = surplus / static_cast<double>(receivers.size());
            // Handed out in one pass. What exceeds an hour's possible minutes is not passed on, so
            // the sum can end below the reported minutes.
            for (const std::size_t i : receivers) share[i] = std::min(share[i] + part, possible[i]);
        }
    }
    for (std::size_t i = 0; i < share.size(); ++i) {
        // A full hour from a split period is written as 59. The points are appended newest first,
        // which finishHourSteps has to cope with.
        addIntoGraph(kSunshine, pf::Date(end.timeIntervalSince1970() - static_cast<double>(i) * kHour),
                     share[i] >= 60 ? 59 : share[i]);
    }
}

// Lowers each series' hour step to the smallest gap found between neighbouring points. Missing
// values count too, since their points are in the series.
void HorizontalGraphData::finishHourSteps() {
    for (Graph& graph : graphs_) {
        const auto& values = graph.values();
        for (std::size_t i = 1; i < values.size(); ++i) {
            const double gap = std::trunc(values[i].valueDate().timeIntervalSince1970() - values[i - 1].valueDate().timeIntervalSince1970());
            // Skips gaps under an hour, including the backward steps inside a split period, so the
            // step set here is at least 1.
            if (!(gap >= kHour)) continue;
            const long long hours = static_cast<long long>(std::min(gap, 1e15)) / 3600;
            if (graph.hourstep() <= hours) continue;
            // Split series get 1 regardless of the gap. Two 6-hour periods stored newest first lie
            // 11 hours apart from the oldest point of one to the newest of the next, though each
            // point stands for one hour.
            const bool hourly = graph.identifier() == kSunshine || graph.identifier() == kPrecipitation;
            graph.setHourstep(hourly ? 1 : hours);
        }
    }
}

}  // namespace app
