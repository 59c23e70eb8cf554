#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/protocols/GeoServiceDelegate.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/map/MapViewDelegate.h"

namespace pf::ui {
class BarButtonItem;
class MapView;
class NavigationItem;
class SegmentedControl;
}  // namespace pf::ui
namespace vbase {
class GeoService;
class LocationResult;
}  // namespace vbase

namespace app {

class LocationAnnotation;

// The favourites on a map: the user drops a pin, drags it and asks for the places nearest to it,
// adds a place found to the favourites from its callout, and opens a favourite's detail.
class MapViewController : public pf::ui::ViewController,
                          public pf::ui::MapViewDelegate,
                          public vbase::GeoServiceDelegate {
public:
    static constexpr const char* kFavoriteIdentifier = "favorite";
    static constexpr const char* kSearchResultIdentifier = "searchResult";
    static constexpr const char* kNewLocationIdentifier = "newLocation";
    static constexpr double kCircleSize = 16;
    static constexpr double kZoomSpan = 0.7;

    MapViewController() = default;

    // Outlets, set by the storyboard.
    pf::ui::MapView* mapview() const { return mapview_.get(); }
    void setMapview(std::shared_ptr<pf::ui::MapView> map) { mapview_ = std::move(map); }
    pf::ui::SegmentedControl* mapSwitcher() const { return mapSwitcher_.get(); }
    // The same control, for a container that shows it as its title view.
    const std::shared_ptr<pf::ui::SegmentedControl>& sharedMapSwitcher() const { return mapSwitcher_; }
    void setMapSwitcher(std::shared_ptr<pf::ui::SegmentedControl> switcher) { mapSwitcher_ = std::move(switcher); }
    pf::ui::BarButtonItem* findStationButton() const { return findStationButton_.get(); }
    void setFindStationButton(std::shared_ptr<pf::ui::BarButtonItem> item) { findStationButton_ = std::move(item); }
    pf::ui::BarButtonItem* doneButton() const { return doneButton_.get(); }
    void setDoneButton(std::shared_ptr<pf::ui::BarButtonItem> item) { doneButton_ = std::move(item); }
    // An item of the screen's own (an outlet): once set and the view loaded, it stands for the
    // inherited one.
    void setNavItem(std::shared_ptr<pf::ui::NavigationItem> item) { navItem_ = std::move(item); }
    pf::ui::NavigationItem& navItem();
    vbase::GeoService* geoService() const { return geoService_.get(); }

    void showFavorites();
    void hideFavorites();
    // The sender (a bar button or none) plays no part: the pin goes to the map's centre.
    void dropPin(const pf::ui::BarButtonItem* sender = nullptr);
    void zoomToPosition();
    void mapSwitched(pf::ui::SegmentedControl& switcher);
    void findClosestLocation();
    void addFavorite(const std::shared_ptr<vbase::LocationResult>& record);
    void details(const std::shared_ptr<vbase::LocationResult>& record);
    void dismiss();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    std::optional<std::string> serverForService(const pf::Object& service) override;
    std::optional<std::string> pathForService(const pf::Object& service) override;
    void searchReceivedForService(const pf::Object& service, const pf::Dictionary& result) override;
    void downloadFailedForService(const pf::Object& service, const pf::Error& error) override;

    std::optional<std::shared_ptr<pf::ui::AnnotationView>> viewForAnnotation(
        pf::ui::MapView& map, const std::shared_ptr<pf::ui::MapAnnotation>& annotation) override;
    void didAddAnnotationViews(pf::ui::MapView& map,
                               const std::vector<std::shared_ptr<pf::ui::AnnotationView>>& views) override;
    void regionDidChangeAnimated(pf::ui::MapView& map, bool animated) override;

private:
    void fitMap(const std::vector<std::shared_ptr<pf::ui::MapAnnotation>>& places);
    void showAlert(const std::string& title, const std::string& message);
    std::shared_ptr<pf::ui::AnnotationView> favoriteCircle(const std::shared_ptr<pf::ui::MapAnnotation>& annotation,
                                                           const std::shared_ptr<vbase::LocationResult>& record);
    std::shared_ptr<MapViewController> self();

    std::shared_ptr<pf::ui::MapView> mapview_;
    std::shared_ptr<pf::ui::SegmentedControl> mapSwitcher_;
    std::shared_ptr<pf::ui::BarButtonItem> findStationButton_;
    std::shared_ptr<pf::ui::BarButtonItem> doneButton_;
    std::shared_ptr<pf::ui::NavigationItem> navItem_;
    std::shared_ptr<vbase::GeoService> geoService_;
};

}  // namespace app
