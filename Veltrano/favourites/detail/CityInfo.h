#pragma once

#include <memory>
#include <optional>

#include "Veltrano/favourites/detail/StationInfo.h"

namespace app {

// The location-information feed's answer for one place: the place as the feed names it, its
// nearest observation station and its forecast station, each with its distance in kilometres.
class CityInfo : public StationInfo {
public:
    const std::shared_ptr<StationInfo>& obsStation() const { return obsStation_; }
    void setObsStation(std::shared_ptr<StationInfo> station) { obsStation_ = std::move(station); }
    std::optional<double> obsDistance() const { return obsDistance_; }
    void setObsDistance(std::optional<double> distance) { obsDistance_ = distance; }
    const std::shared_ptr<StationInfo>& mosStation() const { return mosStation_; }
    void setMosStation(std::shared_ptr<StationInfo> station) { mosStation_ = std::move(station); }
    std::optional<double> mosDistance() const { return mosDistance_; }
    void setMosDistance(std::optional<double> distance) { mosDistance_ = distance; }

private:
    std::shared_ptr<StationInfo> obsStation_;
    std::optional<double> obsDistance_;
    std::shared_ptr<StationInfo> mosStation_;
    std::optional<double> mosDistance_;
};

}  // namespace app
