#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/favourites/detail/CityInfo.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/map/MapViewDelegate.h"

namespace pf::ui {
class Label;
class MapView;
}  // namespace pf::ui
namespace vbase {
class LocationResult;
}

namespace app {

// One place in detail: its coordinates and elevation, its nearest observation station with the
// station's coordinates, elevation and distance, and a small map of both, from the
// location-information feed. Shown in portrait; a presented one has its own close button.
class FavoriteDetailViewController : public pf::ui::ViewController, public pf::ui::MapViewDelegate {
public:
    static constexpr const char* kNibName = "FavoriteDetailView";
    static constexpr const char* kPinIdentifier = "favorite";
    static constexpr double kFadeDuration = 0.8;
    static constexpr double kMapMargin = 20;
    static constexpr double kMinimumSpan = 0.1;

    FavoriteDetailViewController() = default;

    // The nib's view builder; the screens register it once.
    static void registerNib();
    // A new screen whose view the nib "FavoriteDetailView" builds.
    static std::shared_ptr<FavoriteDetailViewController> fromNib();

    // Twice the spread of the places' latitudes (longitudes), within 0.1 to 180 (360) degrees.
    // Coordinates are taken as they stand: places across the 180th meridian give a wide span.
    static double latRangeForPoint(const pf::ui::MapAnnotation& point,
                                   const std::vector<std::shared_ptr<pf::ui::MapAnnotation>>& points);
    static double lonRangeForPoint(const pf::ui::MapAnnotation& point,
                                   const std::vector<std::shared_ptr<pf::ui::MapAnnotation>>& points);

    const std::shared_ptr<vbase::LocationResult>& location() const { return location_; }
    void setLocation(std::shared_ptr<vbase::LocationResult> location);
    bool isCurrentLocation() const { return isCurrentLocation_; }
    void setIsCurrentLocation(bool current) { isCurrentLocation_ = current; }
    bool isModal() const { return isModal_; }
    void setIsModal(bool modal) { isModal_ = modal; }

    void dismiss();
    void updateContents(const std::shared_ptr<CityInfo>& cityInfo);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return false; }

    std::optional<std::shared_ptr<pf::ui::AnnotationView>> viewForAnnotation(
        pf::ui::MapView& map, const std::shared_ptr<pf::ui::MapAnnotation>& annotation) override;

    // Outlets, set by the nib.
    struct Outlets {
        std::shared_ptr<pf::ui::MapView> mapview;
        std::shared_ptr<pf::ui::Label> cityCoordLabel, cityElevationLabel, obsLabel, obsStationLabel, obsCoordLabel,
            obsElevationLabel, obsDistanceLabel;
        std::shared_ptr<pf::ui::Label> cityCoord, cityElevation, obsStation, obsCoord, obsElevation, obsDistance;
    };
    const Outlets& outlets() const { return outlets_; }
    void setOutlets(Outlets outlets) { outlets_ = std::move(outlets); }

private:
    void requestCityInfo();
    void fitMap(const CityInfo& cityInfo);

    std::shared_ptr<vbase::LocationResult> location_;
    bool isCurrentLocation_ = false;
    bool isModal_ = true;
    Outlets outlets_;
    std::uint64_t request_ = 0;
};

}  // namespace app
