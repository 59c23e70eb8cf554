/*
 * Turns a layer and a moment into an XML list of frame times. The layer's kind, asked of
 * MapMenuGenerator, selects a Timing, and document() counts it out into Time elements. Nothing is
 * stored: a list follows from the arguments alone. The two public list methods divide the kinds
 * between them, upper air going only to the one that takes a level.
 */
#include "tools/feed-server/MapFrameListGenerator.h"

#include <cmath>
#include <ctime>

#include "tools/feed-server/FeedXMLWriter.h"
#include "tools/feed-server/MapMenuGenerator.h"

namespace tools {

namespace {

constexpr double kHour = 3600;
constexpr double kRunInterval = 6 * kHour;
constexpr double kRunPublished = 4 * kHour;

struct Timing {
    double first;     // seconds since 1970 of the oldest frame
    double step;
    std::size_t count;
    double dataTime;  // of every frame, or 0 when each frame's is its time plus `delay`
    double delay;
};

// Rounds down to a multiple of `step` since 1970. That count began at midnight UTC, so steps that
// divide a day land on round UTC clock times.
double floorTo(double seconds, double step) { return std::floor(seconds / step) * step; }

// At 09:59 UTC, four hours back is 05:59, which gives the 00:00 run; from 10:00 on it is the 06:00
// run. At 03:00 it is still the 18:00 run of the day before.
double latestRun(double now) { return floorTo(now - kRunPublished, kRunInterval); }

// The newest frame whose data arrived `delay` seconds after its time.
Timing observed(double now, double step, std::size_t count, double delay) {
    // Radar at 12:03:30 with step 300 and delay 120: 12:01:30 rounds down to 12:00, and 47 steps
    // earlier the oldest of 48 frames is 08:05.
    const double newest = floorTo(now - delay, step);
    return {newest - step * static_cast<double>(count - 1), step, count, 0, delay};
}

Timing timingOf(MapMenuGenerator::Kind kind, double now) {
    using Kind = MapMenuGenerator::Kind;
    switch (kind) {
        case Kind::Radar: return observed(now, 300, MapFrameListGenerator::kRadarFrames, 120);
        case Kind::Satellite: return observed(now, 900, MapFrameListGenerator::kSatelliteFrames, 600);
        case Kind::Observation: return observed(now, kHour, MapFrameListGenerator::kObservationFrames, 900);
        case Kind::Forecast: {
            const double run = latestRun(now);
            // The first frame follows the clock, the data time follows the run: at 09:30 the list
            // starts at 09:00 with data time 04:00, when the 00:00 run came out.
            return {floorTo(now, kHour), kHour, MapFrameListGenerator::kForecastFrames, run + kRunPublished, 0};
        }
        case Kind::UpperAir: {
            const double run = latestRun(now);
            // Starts at the run itself, so the list includes frames already past and reaches 48
            // hours beyond the run.
            return {run, 3 * kHour, MapFrameListGenerator::kUpperAirFrames, run + kRunPublished, 0};
        }
    }
    // Reached only for a kind without a case above; its count of 0 gives a list without frames.
    return {};
}

// `pattern` in strftime's terms, in UTC.
std::string utcText(pf::Date date, const char* pattern) {
    const std::time_t seconds = static_cast<std::time_t>(date.timeIntervalSince1970());
    std::tm parts{};
    // gmtime_r() fills the local struct, where gmtime() would share one between threads serving
    // requests.
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, pattern, &parts);
    return text;
}

std::string document(const FeedXMLWriter::Attributes& feed, const Timing& timing, const std::string& filePrefix) {
    FeedXMLWriter xml;
    xml.startElement("MapService");
    xml.startElement("MapParameterProductionFeed", feed);
    for (std::size_t i = 0; i < timing.count; ++i) {
        const pf::Date time(timing.first + timing.step * static_cast<double>(i));
        const pf::Date data(timing.dataTime > 0 ? timing.dataTime : time.timeIntervalSince1970() + timing.delay);
        FeedXMLWriter::Attributes attributes{{"dtg", MapFrameListGenerator::feedTime(time)},
                                             {"mtime", MapFrameListGenerator::feedTime(data)}};
        // The hour is fine enough for frames three hours apart. gfs_tt at level 850 gives
        // "gfs_tt850_", ten digits from year to hour, then ".png".
        if (!filePrefix.empty()) attributes.emplace_back("filename", filePrefix + "_" + utcText(time, "%Y%m%d%H") + ".png");
        xml.emptyElement("Time", attributes);
    }
    return xml.finish();
}

}  // namespace

std::optional<std::string> MapFrameListGenerator::frameList(std::string_view layerID, pf::Date now) {
    const auto kind = MapMenuGenerator::kindOf(layerID);
    // kindOf() knows the upper-air layers too, but they need a level and so have no list here.
    if (!kind || *kind == MapMenuGenerator::Kind::UpperAir) return std::nullopt;
    return document({{"parameter", std::string(layerID)}}, timingOf(*kind, now.timeIntervalSince1970()), "");
}

std::optional<std::string> MapFrameListGenerator::pressureLevelFrameList(std::string_view layerID, std::int32_t level,
                                                                         pf::Date now) {
    if (MapMenuGenerator::kindOf(layerID) != MapMenuGenerator::Kind::UpperAir) return std::nullopt;
    if (!MapMenuGenerator::isPressureLevel(level)) return std::nullopt;
    const std::string height = std::to_string(level);
    return document({{"parameter", std::string(layerID)}, {"height", height}},
                    timingOf(MapMenuGenerator::Kind::UpperAir, now.timeIntervalSince1970()),
                    std::string(layerID) + height);
}

std::string MapFrameListGenerator::feedTime(pf::Date date) { return utcText(date, "%Y-%m-%dT%H:%M:%S+0000"); }

}  // namespace tools
