#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Veltrano/wind/graph/Graph.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

namespace vbase {
class Location;
class SunCalculations;
struct SunPlace;
class WSDay;
class WSHour;
}  // namespace vbase

namespace app {

// The forecast days and hours of one location as the eleven chart series, each in the user's
// units with its extremes, drawing type, colour and bar width. Built whole by its constructor and
// not changed afterwards, so charts may read it from a rendering thread.
class HorizontalGraphData {
public:
    enum Series : long long {
        kMaxTemperature = 0,
        kMinTemperature = 1,
        kHourlyTemperature = 2,
        kFeltTemperature = 3,
        kPressure = 4,
        kPrecipitationProbability = 5,
        kSunshine = 6,
        kHumidity = 7,
        kWind = 8,
        kGusts = 9,
        kPrecipitation = 10,
    };
    static constexpr long long kSeriesCount = 11;
    static constexpr double kMissing = -9999.0;

    // Days and hours oldest first; the unit codes of the user's settings.
    HorizontalGraphData(const std::vector<std::shared_ptr<vbase::WSDay>>& days,
                        const std::vector<std::shared_ptr<vbase::WSHour>>& hours, int tempUnit, int windUnit, int pressureUnit,
                        int precipitationUnit, std::shared_ptr<const vbase::Location> location);

    // The series with that identifier; none outside 0–10.
    const Graph* getGraph(long long identifier) const;
    const std::vector<Graph>& graphs() const { return graphs_; }

    // The first and last day's date; none without days.
    const std::optional<pf::Date>& mindate() const { return mindate_; }
    const std::optional<pf::Date>& maxdate() const { return maxdate_; }
    int tempUnit() const { return tempUnit_; }
    int windUnit() const { return windUnit_; }
    int pressureUnit() const { return pressureUnit_; }
    int precipitationUnit() const { return precipitationUnit_; }
    // The day columns the charts lay out: the days spanned when that is a week or more, else 7.
    long long dayCount() const { return dayCount_; }
    const std::shared_ptr<const vbase::Location>& location() const { return location_; }

    // Whether both hold the same series, dates, units and day columns (the same drawing).
    bool sameContent(const HorizontalGraphData& other) const;

    // Seconds east of GMT of the location's zone at `at`; 0 without a zone the platform knows.
    int offsetAt(pf::Date at) const;
    // Local midnight of the first day (the first day column's left edge); none without days.
    std::optional<pf::Date> firstLocalMidnight() const;

private:
    void addWSDay(const vbase::WSDay& day);
    // The place's sun: none without a location (every hour then counts as sunny).
    struct Sun {
        vbase::SunCalculations& calculations;
        const vbase::SunPlace* place;
    };
    void addWSHour(const vbase::WSHour& hour, const Sun& sun);
    void addIntoGraph(long long identifier, pf::Date date, double value);
    void spreadSunshine(pf::Date end, int hours, double minutes, const Sun& sun);
    void finishHourSteps();

    std::vector<Graph> graphs_;
    std::optional<pf::Date> mindate_;
    std::optional<pf::Date> maxdate_;
    int tempUnit_;
    int windUnit_;
    int pressureUnit_;
    int precipitationUnit_;
    long long dayCount_ = 7;
    std::shared_ptr<const vbase::Location> location_;
    std::optional<pf::TimeZone> zone_;
};

}  // namespace app
