#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// The fixture server's map menus: radar, satellite and forecast layers over a few regions, and
// the pressure-level menu of three upper-air fields. Layer addresses point back at the server
// (`baseURL`), below "/maptiles/<layer id>/", with the pattern "$dtg/$lvl/$col/$row.png".
//
//   <MapService>
//     <Config version="3" backgroundBaseURL="…/maptiles/background" ext=".jpg" iconBaseURL="…/mapicons/"/>
//     <MapGroup id="radar" groupType="1" prefix="rad" …>
//       <MapParameterDescriptor id="rad_eu" …><MapArea …><BoundingRect …/></MapArea></MapParameterDescriptor>
//     </MapGroup> …
//   </MapService>
class MapMenuGenerator {
public:
    // How a layer's frames follow one another (MapFrameListGenerator).
    enum class Kind { Radar, Satellite, Forecast, UpperAir };

    static constexpr const char* kConfigVersion = "3";
    static constexpr std::int32_t kPressureLevels[] = {850, 700, 500, 300};

    MapMenuGenerator() = delete;

    // `baseURL` is the server's own scheme and host, as the client reached it.
    static std::string menu(std::string_view baseURL);
    static std::string pressureLevelMenu(std::string_view baseURL);

    // The kind of a layer of either menu; none for an id neither menu lists.
    static std::optional<Kind> kindOf(std::string_view layerID);
    static bool isPressureLevel(std::int32_t level);
    // Every layer id of the map menu, in menu order.
    static std::vector<std::string> layerIDs();
};

}  // namespace tools
