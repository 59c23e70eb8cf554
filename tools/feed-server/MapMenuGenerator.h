#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// The fixture server's map menus: a group of type 3 with the radar, infrared, observed-and-forecast
// temperature and cloud groups, then the forecast group, over a few regions; and the
// pressure-level menu of three upper-air fields. Icons, legends and help pages point back at the
// server too. Layer addresses point back at the server
// (`baseURL`), below "/maptiles/<layer id>/", with the pattern "$dtg/$lvl/$col/$row.png".
//
//   <MapService>
//     <Config version="3" backgroundBaseURL="…/maptiles/background" ext=".jpg" iconBaseURL="…/mapicons/"/>
//     <MapGroup id="obs" groupType="3" …>
//       <MapGroup id="rad" groupType="1" prefix="rad" …>
//         <MapParameterDescriptor id="rad_eu" …><MapArea …><BoundingRect …/></MapArea></MapParameterDescriptor>
//       </MapGroup> …
//     </MapGroup>
//     <MapGroup id="forecast" groupType="1" …> …
//   </MapService>
class MapMenuGenerator {
public:
    // How a layer's frames follow one another (MapFrameListGenerator).
    enum class Kind { Radar, Satellite, Forecast, UpperAir, Observation };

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
    // Every group id of the map menu, outer groups before the groups they hold.
    static std::vector<std::string> groupIDs();
    // Where the server draws the legend picture `legend` (also as "<legend>@2x.png").
    static std::string legendAddress(std::string_view baseURL, std::string_view legend);
};

}  // namespace tools
