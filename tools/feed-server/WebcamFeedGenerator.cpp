/*
 * Builds the webcam answers from the gazetteer alone, keeping no state between calls. A list
 * request measures the distance to every place, sorts and cuts the result, then turns each place
 * into an entry; a picture request looks its place up by identifier and draws a landscape from its
 * coordinates. Places are passed around as pointers into the gazetteer, not as copies. Time enters
 * only through the moment given for the list.
 */
#include "tools/feed-server/WebcamFeedGenerator.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/JSON.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/ImageRenderer.h"
#include "tools/feed-server/Gazetteer.h"
#include "tools/feed-server/GreatCircle.h"

namespace tools {
namespace {

constexpr const char* kUntitled = "Berlin";
constexpr const char* kNoUpdate = "Potsdam";

const GazetteerPlace* placeOf(std::int64_t webcamId) {
    for (const GazetteerPlace& place : Gazetteer::places())
        if (place.uid == webcamId) return &place;
    return nullptr;
}

pf::Dictionary webcamEntry(const GazetteerPlace& place, std::size_t index, pf::Date now) {
    pf::Dictionary entry;
    // The form follows the position in the list, not the place: the same webcam can have a number
    // in one answer and text in another, so readers must accept both.
    entry["id"] = index % 2 == 0 ? pf::Value(place.uid) : pf::Value(std::to_string(place.uid));
    entry["status"] = "active";
    if (place.name != kUntitled) entry["title"] = place.name + " " + (place.population > 500000 ? "Centre" : "Panorama");
    entry["location"] = pf::Dictionary{{"city", place.name}, {"country", place.countryName},
                                       {"latitude", place.latitude}, {"longitude", place.longitude},
                                       {"timezone", place.timeZone}};
    // The path has the form that the picture route serves, with the ending "jpg" that it demands
    // for this size.
    pf::Dictionary image{{"current", pf::Dictionary{{"toenail", "/toenail/" + std::to_string(place.uid) + ".jpg"}}}};
    if (place.name != kNoUpdate) {
        // Minutes to hours old, the same for a place at a given minute.
        const double age = 120.0 + static_cast<double>(place.uid % 97) * 211.0;
        // The remainder runs from 0 to 96, so ages lie between 120 and 20376 seconds, about five
        // hours and forty minutes. A remainder of 10 gives 2230 seconds.
        image["update"] = static_cast<std::int64_t>(std::floor(now.timeIntervalSince1970() - age));
    }
    entry["image"] = std::move(image);
    return entry;
}

}  // namespace

std::vector<const GazetteerPlace*> WebcamFeedGenerator::nearby(double latitude, double longitude, double radius,
                                                               int limit) {
    std::vector<std::pair<double, const GazetteerPlace*>> found;
    for (const GazetteerPlace& place : Gazetteer::places()) {
        // The angle times the earth's radius is the distance along the surface; one degree of
        // latitude is about 111 kilometres.
        const double distance =
            kEarthRadiusKilometres * GreatCircle::angle(latitude, longitude, place.latitude, place.longitude);
        if (distance <= radius) found.emplace_back(distance, &place);
    }
    // Places at equal distance keep their gazetteer order, so the same request lists them alike
    // each time.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const GazetteerPlace*> places;
    for (const auto& [distance, place] : found) {
        // Tested before adding, so a limit of 0 gives an empty list. The cast keeps the comparison
        // signed.
        if (static_cast<int>(places.size()) >= limit) break;
        places.push_back(place);
    }
    return places;
}

std::string WebcamFeedGenerator::listAnswer(double latitude, double longitude, double radius, int limit, pf::Date now) {
    const auto places = nearby(latitude, longitude, radius, limit);
    pf::Array webcams;
    for (std::size_t i = 0; i < places.size(); ++i) webcams.push_back(webcamEntry(*places[i], i, now));
    // The total counts the webcams listed after the limit, not all within the radius. It must stay
    // ahead of the list in the braces, which are evaluated left to right, because the list is
    // moved out there.
    const pf::Dictionary answer{
        {"status", "OK"},
        {"result", pf::Dictionary{{"offset", 0}, {"limit", limit},
                                  {"total", static_cast<std::int64_t>(webcams.size())}, {"webcams", std::move(webcams)}}}};
    return pf::JSON::write(pf::Value(answer)).value_or("{}");
}

std::optional<pf::Data> WebcamFeedGenerator::picture(std::int64_t webcamId, const std::string& sizeName) {
    const GazetteerPlace* place = placeOf(webcamId);
    const auto size = std::find_if(std::begin(kSizes), std::end(kSizes), [&](const Size& s) { return sizeName == s.name; });
    if (!place || size == std::end(kSizes)) return std::nullopt;
    const double w = size->width;
    const double h = size->height;
    // Sky by latitude, the sun by longitude, hills by the identifier: each webcam looks its own.
    const double hue = std::fmod(std::abs(place->latitude) / 90.0 * 0.25 + 0.5, 1.0);
    // The sun's left-to-right position stays between 15 and 85 percent of the width; longitude 0
    // puts it in the middle.
    const double sunX = w * (0.15 + 0.7 * std::fmod(place->longitude + 180.0, 360.0) / 360.0);
    // A share of the height measured from the top, from 0.55 to about 0.72, so a larger value
    // means a lower hill.
    const double hill = 0.55 + 0.2 * static_cast<double>(webcamId % 7) / 7.0;
    const auto image = pf::ImageRenderer({w, h}, 1, true).image([&](pf::GraphicsContext& context) {
        context.setFillColor(pf::Color::colorWithHue(hue, 0.45, 0.95));
        context.fillRect({0, 0, w, h});
        // Later shapes cover earlier ones, so the sun must follow the sky and the hills come last.
        context.setFillColor(pf::Color::colorWithHue(0.13, 0.8, 1.0));
        context.fillEllipse({sunX - h * 0.12, h * 0.15, h * 0.24, h * 0.24});
        context.setFillColor(pf::Color::colorWithHue(0.3, 0.6, 0.55));
        context.beginPath();
        context.moveTo(0, h);
        context.addLineTo(0, h * hill);
        // Two curves meet at 60 percent of the width; the path then closes through the bottom
        // corners to fill everything below.
        context.addQuadCurveTo(w * 0.3, h * (hill - 0.25), w * 0.6, h * hill);
        context.addQuadCurveTo(w * 0.8, h * (hill + 0.1), w, h * (hill - 0.05));
        context.addLineTo(w, h);
        context.closePath();
        context.fillPath();
    });
    if (!image) return std::nullopt;
    return size->png ? image->pngData() : image->jpegData(85);
}

}  // namespace tools
