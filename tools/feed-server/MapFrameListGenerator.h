#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"

namespace tools {

// The fixture server's frame lists for the layers of MapMenuGenerator, for any moment:
//   radar       48 frames five minutes apart, the newest two minutes after its time;
//   satellite   24 frames a quarter-hour apart, the newest ten minutes after its time;
//   forecast    73 hourly frames from the current hour, all of the latest model run;
//   upper air   17 frames three hours apart from the latest run, each with its file name.
// A model run is published four hours after its time (00, 06, 12, 18 UTC), which is each
// forecast frame's data time.
//
//   <MapService>
//     <MapParameterProductionFeed parameter="rad_eu">            (upper air: height="850")
//       <Time dtg="2026-01-01T11:50:00+0000" mtime="2026-01-01T11:52:00+0000"/> …
//     </MapParameterProductionFeed>
//   </MapService>
class MapFrameListGenerator {
public:
    static constexpr std::size_t kRadarFrames = 48;
    static constexpr std::size_t kSatelliteFrames = 24;
    static constexpr std::size_t kObservationFrames = 12;
    static constexpr std::size_t kForecastFrames = 73;
    static constexpr std::size_t kUpperAirFrames = 17;

    MapFrameListGenerator() = delete;

    // None for a layer the map menu does not list.
    static std::optional<std::string> frameList(std::string_view layerID, pf::Date now);
    // None for a layer the pressure-level menu does not list, or a level it does not offer.
    static std::optional<std::string> pressureLevelFrameList(std::string_view layerID, std::int32_t level, pf::Date now);

    // "yyyy-MM-dd'T'HH:mm:ss+0000".
    static std::string feedTime(pf::Date date);
};

}  // namespace tools
