/*
 * Builds the XML answer for one place by looking it up by identifier and ranking the other places
 * by great-circle angle from it. The place is written first, then up to two neighbours, all with
 * the same attributes.
 */
#include "tools/feed-server/LocationInfoGenerator.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "tools/feed-server/FeedXMLWriter.h"
#include "tools/feed-server/Gazetteer.h"
#include "tools/feed-server/GreatCircle.h"

namespace tools {
namespace {

std::string degrees(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    return buffer;
}

FeedXMLWriter::Attributes attributesOf(const GazetteerPlace& place) {
    return {{"name", place.name},
            {"lat", degrees(place.latitude)},
            {"lon", degrees(place.longitude)},
            {"elev", std::to_string(place.altitude)}};
}

}  // namespace

std::optional<std::string> LocationInfoGenerator::document(std::int64_t uid) {
    const auto& places = Gazetteer::places();
    const auto found = std::find_if(places.begin(), places.end(), [uid](const GazetteerPlace& p) { return p.uid == uid; });
    // 0 is rejected even if a place carried it, since it stands for no location.
    if (uid == 0 || found == places.end()) return std::nullopt;
    std::vector<const GazetteerPlace*> others;
    // The place is left out by address, so it cannot come up as its own nearest neighbour at angle
    // 0.
    for (const auto& place : places)
        if (&place != &*found) others.push_back(&place);
    const auto nearness = [&](const GazetteerPlace* p) {
        return GreatCircle::angle(found->latitude, found->longitude, p->latitude, p->longitude);
    };
    const std::size_t ranked = std::min<std::size_t>(2, others.size());
    // Only the first `ranked` entries are put in order. With two places in the gazetteer `ranked`
    // is 1 and mos is left out; with one it is 0 and obs is left out too.
    std::partial_sort(others.begin(), others.begin() + static_cast<std::ptrdiff_t>(ranked), others.end(),
                      [&](const GazetteerPlace* a, const GazetteerPlace* b) { return nearness(a) < nearness(b); });
    FeedXMLWriter xml;
    xml.startElement("locationinfo");
    xml.emptyElement("city", attributesOf(*found));
    if (ranked > 0) xml.emptyElement("obs", attributesOf(*others[0]));
    if (ranked > 1) xml.emptyElement("mos", attributesOf(*others[1]));
    xml.endElement();
    return xml.finish();
}

}  // namespace tools
