/*
 * Builds picture-list download keys from a number and a text: country 49 with type "radar" gives
 * "49_radar".
 */
#include "Veltrano/shell/neighbours/ShellNeighbours.h"

namespace app {

std::string PictureListStarter::downloadKey(std::int64_t countryId, const std::optional<std::string>& type) {
    return std::to_string(countryId) + "_" + type.value_or("");
}

}  // namespace app
