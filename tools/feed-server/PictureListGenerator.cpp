/*
 * Writes a country's picture list as XML, one section per picture kind, with each picture's time
 * counted in whole steps from the same "now". The country number serves as the area of the radar
 * kinds, while the satellite section takes its area from the position. File names and time stamps
 * go through one UTC formatter setup, which timeOfFileName also uses to read a name back. Nothing
 * is kept between calls except the compiled name pattern.
 */
#include "tools/feed-server/PictureListGenerator.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "tools/feed-server/FeedXMLWriter.h"

namespace tools {

namespace {

// The fixed locale and zone keep the digits independent of the host's settings. Writing and
// reading names must both use this setup, or a name would come back as another time.
void setUpUTC(pf::DateFormatter& formatter, const char* pattern) {
    formatter.setLocale(pf::Locale("en_US_POSIX"));
    formatter.setTimeZone(pf::TimeZone::utc());
    formatter.setDateFormat(pattern);
}

std::string utcText(pf::Date time, const char* pattern) {
    pf::DateFormatter formatter;
    setUpUTC(formatter, pattern);
    return formatter.stringFromDate(time);
}

// Rounds down to a multiple of kStep since the epoch: 1000 s gives floor(1000 / 900) * 900 = 900
// s. Requests within the same step therefore list the same names.
pf::Date onGrid(pf::Date time) {
    return pf::Date(std::floor(time.timeIntervalSince1970() / PictureListGenerator::kStep) *
                    PictureListGenerator::kStep);
}

// `count` pictures of one kind: the observed ones back from the last step, the forecast ones on
// from the next.
void writeSection(FeedXMLWriter& out, const std::string& kind, const std::string& area, int count, bool forecast,
                  const std::string& pictureBase, pf::Date now) {
    out.startElement(kind, {{"baseurl", pictureBase + "/" + kind}});
    const pf::Date last = onGrid(now);
    for (int i = 0; i < count; ++i) {
        // With a count of 12, observed pictures run from 11 steps (9900 s) before the last grid
        // time up to that time itself; forecast ones start one step after it, so the two sections
        // never share a time. A count of 0 leaves the section without pictures.
        const pf::Date time =
            last.dateByAddingTimeInterval(forecast ? (i + 1) * PictureListGenerator::kStep
                                                   : -(count - 1 - i) * PictureListGenerator::kStep);
        out.emptyElement("img", {{"src", PictureListGenerator::fileName(area, time)},
                                 {"area", area},
                                 {"dtg", utcText(time, "yyyy-MM-dd'T'HH:mm:ss'+00:00'")}});
    }
    out.endElement();
}

}  // namespace

std::string PictureListGenerator::document(const Request& request, const std::string& pictureBase, pf::Date now) {
    const std::string countryArea = std::to_string(request.country);
    // A negative count becomes 0 and an excessive one the maximum, so 100 observed pictures become
    // 40.
    const int observed = std::clamp(request.observed, 0, kMaxObserved);
    const int forecast = std::clamp(request.forecast, 0, kMaxForecast);
    FeedXMLWriter out;
    out.startElement("mapfeed");
    writeSection(out, "radar", countryArea, observed, false, pictureBase, now);
    writeSection(out, "progradar", countryArea, forecast, true, pictureBase, now);
    if (request.precipitation) {
        writeSection(out, "precradar", countryArea, observed, false, pictureBase, now);
        writeSection(out, "progprecradar", countryArea, forecast, true, pictureBase, now);
    }
    writeSection(out, "satellit", satelliteArea(request.longitude, request.latitude), observed, false, pictureBase,
                 now);
    return out.finish();
}

std::string PictureListGenerator::satelliteArea(double longitude, double latitude) {
    if (latitude < 0) return longitude < -30 ? "sa" : longitude < 70 ? "af" : "au";
    // Only northern positions and the equator get here. Latitude 36 itself still counts as "eu",
    // and longitude 40 already as "as".
    if (longitude < -30) return "na";
    if (longitude < 40) return latitude >= 36 ? "eu" : "af";
    return "as";
}

std::string PictureListGenerator::fileName(const std::string& area, pf::Date time) {
    return area + "_" + utcText(time, "yyyyMMddHHmm") + ".png";
}

std::optional<pf::Date> PictureListGenerator::timeOfFileName(const std::string& name) {
    static const std::regex pattern(R"([A-Za-z0-9]+_(\d{12})\.png)");
    std::smatch match;
    // The whole name has to match, not just a part. The pattern checks only for twelve digits;
    // turning them into a date is left to the formatter, and the time need not lie on the grid.
    if (!std::regex_match(name, match, pattern)) return std::nullopt;
    pf::DateFormatter formatter;
    setUpUTC(formatter, "yyyyMMddHHmm");
    return formatter.dateFromString(match[1].str());
}

}  // namespace tools
