#include "Veltrano/shell/neighbours/ShellNeighbours.h"

#include "platform/location/LocationManager.h"

namespace app {

bool LocationManager::locationServicesEnabled() const {
    const auto status = pf::LocationManager::authorizationStatus();
    return status != pf::LocationAuthorizationStatus::Denied && status != pf::LocationAuthorizationStatus::Restricted;
}

std::string OVPicXMLLoad::downloadKey(std::int64_t countryId, const std::optional<std::string>& type) {
    return std::to_string(countryId) + "_" + type.value_or("");
}

}  // namespace app
