#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace tools {

struct GazetteerPlace;

// Makes the webcam service's answers: one webcam per gazetteer place, its identifier the place's
// location identifier. A list holds the webcams within a radius of a position, nearest first;
// every second one names its "id" as text, the one of Berlin has no title, the one of Potsdam no
// "update" (every other picture was taken a few minutes to hours before "now"). Pictures are
// drawn per size: a PNG icon, JPEG otherwise; the same webcam and size give the same bytes.
class WebcamFeedGenerator {
public:
    struct Size {
        const char* name;
        int width;
        int height;
        bool png;
    };
    static constexpr Size kSizes[] = {{"icon", 48, 48, true},
                                      {"thumbnail", 128, 72, false},
                                      {"toenail", 200, 112, false},
                                      {"preview", 400, 224, false}};
    static constexpr double kEarthRadiusKilometres = 6371.0;

    WebcamFeedGenerator() = delete;

    // The places within `radius` kilometres, nearest first, at most `limit`.
    static std::vector<const GazetteerPlace*> nearby(double latitude, double longitude, double radius, int limit);
    // The list answer ({"status": "OK", "result": {..., "webcams": [...]}}) as JSON text.
    static std::string listAnswer(double latitude, double longitude, double radius, int limit, pf::Date now);
    // The picture of a webcam in a size ("icon", "thumbnail", …); none for an unknown webcam or size.
    static std::optional<pf::Data> picture(std::int64_t webcamId, const std::string& size);
};

}  // namespace tools
