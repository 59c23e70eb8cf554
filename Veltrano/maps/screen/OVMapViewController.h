#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/maps/screen/MapCityFilter.h"
#include "Veltrano/maps/screen/OVMapRegionsViewControllerDelegate.h"
#include "Veltrano/maps/tiled/MapCityMarkers.h"
#include "Veltrano/maps/tiled/TiledScrollViewDataSource.h"
#include "Veltrano/maps/tiled/TiledScrollViewDelegate.h"
#include "VeltranoBaseFramework/data/protocols/MapServiceDelegate.h"
#include "VeltranoBaseFramework/maps/geometry/MapRect.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuUtilities.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Size.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/web/StoreProductViewControllerDelegate.h"

namespace pf {
class Timer;
}
namespace pf::ui {
class BarButtonItem;
class Button;
class ImageView;
class Label;
class SegmentedControl;
class Toolbar;
class View;
}
namespace vbase {
class KEImageDescriptor;
class Location;
class LocationResult;
class MapGroupDescriptor;
class MapParameterDescriptor;
class MapService;
class OVLocationIDService;
}

namespace app {

class MapLayerTableViewController;
class MapScrollView;
class OVMapViewContainer;
class OVSlider;

// The screen of the maps tab: the zoomable, tiled world map with the frames of one weather layer
// (radar, satellite, forecast fields), city labels and badges, a legend, the frame slider and the
// player controls. It owns its map-service client and a location-identifier service and answers
// their questions; it is data source and delegate of its map view and drives the layer menu and
// the region list, which tell their choices back.
//
// Its behaviour is split by concern over several sources: life cycle, refresh and zoom
// (OVMapViewController.cpp), the bar layouts and rotation (…Layout.cpp), the service answers
// (…Services.cpp), and the choice of group, layer and region (…Choice.cpp).
//
// Main thread only. The jump to the map (refresh, then zoom) stays overridable, for the shell's
// tests.
class OVMapViewController : public pf::ui::ViewController,
                            public vbase::MapServiceDelegate,
                            public TiledScrollViewDataSource,
                            public TiledScrollViewDelegate,
                            public OVMapRegionsViewControllerDelegate,
                            public pf::ui::StoreProductViewControllerDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = "mapViewController";
    static constexpr const char* kShowLocationsKey = "showLocations";
    static constexpr const char* kWeatherCitiesFileName = "weathercities.plist";
    static constexpr const char* kMapServiceVersion = "3.0";
    static constexpr const char* kOtherServiceVersion = "1.0";
    static constexpr const char* kLocationIDServicePath = "/";
    static constexpr std::size_t kTileCacheCountLimit = 100;
    static constexpr double kNoPosition = -9999;
    static constexpr double kWideViewWidth = 400;
    static constexpr double kRegionButtonWidth = 103;
    static constexpr double kControlsCornerRadius = 8;
    static constexpr double kRegionButtonCornerRadius = 5;
    static constexpr double kFadeDuration = 0.25;
    static constexpr double kSmallSetWidth = 130;
    static constexpr double kSmallSetHeight = 40;
    static constexpr double kRegionRowHeight = 44;
    static constexpr double kRegionListWidth = 320;
    static constexpr std::int64_t kMinimumResolution = 0;
    static constexpr std::int64_t kMaximumResolution = 5;
    static constexpr const char* kRadarGroupID = "rad";
    static constexpr const char* kSatelliteGroupID = "sat-infrared";

    OVMapViewController();
    ~OVMapViewController() override;

    // ---- Life cycle ----
    void awakeFromNib() override;
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void didReceiveMemoryWarning() override;
    void traitCollectionDidChange(const pf::ui::TraitCollection& previous) override;
    void viewWillTransitionToSize(const pf::Size& size, pf::ui::TransitionCoordinator& coordinator) override;
    unsigned supportedInterfaceOrientations() const override;
    bool canBecomeFirstResponder() const override { return true; }
    void motionEnded(MotionSubtype motion, const pf::ui::Event* event) override;

    void applicationDidBecomeActive();
    void prepareForBackground();
    void currentFavoriteChanged();

    // ---- Refresh and zoom ----
    void refreshView();
    // The handler runs exactly once, on the main queue: YES once a menu is in.
    virtual void refreshViewWithCompletionHandler(std::function<void(bool success)> completion);
    // The jump: the group holding the layer is chosen for the place (see …Choice.cpp). Before the
    // view has loaded, the latest jump is kept and made when the screen appears.
    virtual void zoomToLocation(const vbase::LocationResult& location, const std::string& parameter);
    void setLocationMarkers();
    void zoomToCurrentFavorite();
    void applyMinimumZoomScale();
    void applyMinimumZoomScaleForSize(const pf::Size& size);
    pf::Point getMapCenterPoint() const;
    void setMapCenterPoint(const pf::Point& point);

    // ---- Bar layouts and rotation ----
    void setupRightNavItemForNormalScreen();
    void setupRightNavItemForSmallScreen();
    void setupRightNavItemForVerySmallScreen();
    void updateRegion();
    void checkRotation(pf::ui::InterfaceOrientation orientation);
    void setLandscapeMode(bool landscape);
    bool isLandscapeMode() const { return isLandscapeMode_; }
    bool allowLandscape() const { return allowLandscape_; }
    // A store page the screen shows is closed, animated, when the user is done with it.
    void productViewControllerDidFinish(pf::ui::StoreProductViewController& controller) override;
    static void fadeInView(pf::ui::View& view);
    static void fadeOutView(pf::ui::View& view);

    // ---- Group, layer and region ----
    static pf::Array filterParametersFromDescriptors(const pf::Array& descriptors) { return descriptors; }
    void setCurrentGroup(const std::shared_ptr<vbase::MapGroupDescriptor>& group);
    const std::shared_ptr<vbase::MapGroupDescriptor>& currentGroup() const { return currentGroup_; }
    void layerSegmentChanged();
    static vbase::MapLayers availableParametersFromGroup(const vbase::MapGroupDescriptor& group,
                                                         const vbase::MapRect& bounds);
    std::vector<std::string> currentRegionNames() const;
    // Distinct area names, sorted, with `automatic` first when there are two or more.
    static std::vector<std::string> regionNames(const vbase::MapLayers& layers, const std::string& automatic);
    // A second-level group of the menu with its row and section.
    struct MenuPlace {
        std::shared_ptr<vbase::MapGroupDescriptor> group;
        std::int64_t row = 0;
        std::int64_t section = 0;
    };
    // The first radar or infrared group with a layer in `bounds`.
    static std::optional<MenuPlace> automaticGroup(const pf::Array& menu, const vbase::MapRect& bounds);
    // The group that holds the layer `parameter`, directly or in a nested group.
    static std::optional<MenuPlace> jumpGroup(const pf::Array& menu, const std::string& parameter);
    void regionButtonPressed(const std::shared_ptr<pf::ui::View>& sender);
    void regionLockPressed(pf::ui::Button* sender);
    void dismissRegionList();
    // The group's layers (a nested group judged by its first layer, taken whole) that cover the place.
    static pf::Array filterParametersFromGroup(const vbase::MapGroupDescriptor& group,
                                               const vbase::LocationResult& location);

    // ---- Frames and animation (…Frames.cpp) ----
    static constexpr double kAnimationInterval = 0.5;
    static constexpr double kControlsFadeDuration = 0.2;
    // Badges show only on frames less than this from now.
    static constexpr double kWeatherBadgeWindow = 5400;
    // Asks the layer's frame list; with none, the frame state is cleared.
    void fetchDtgsForParameter(const std::shared_ptr<vbase::MapParameterDescriptor>& layer, bool forceDownload = false);
    void didFinishProductionDownloadWithDicts(const pf::Object& service, const pf::Array& frames,
                                              const std::string& parameter) override;
    static std::int64_t closestDtgIdxInArray(const std::vector<pf::Date>& times, pf::Date time);
    static std::string baseNameForParameter(const std::string& parameter);
    // Shows the frame at the slider's position; unless forced, only when that is a new frame.
    void updateDtgForce(bool force);
    void sliderValueChanged();
    void sliderUp();
    // None for the screen's own stops; each call counts as a press of "Play".
    void startStopButtonPressed(pf::ui::Button* sender);
    void forwardButtonPressed();
    void backButtonPressed();
    void timerFired();
    void handleSingleTapAtPoint(MapScrollView& view, const pf::Point& point) override;
    // Stops a running animation (as a press of "Play" would).
    void stopAnimation();
    // Weather badges on a frame near now, labels on the others; never while playing.
    void hideOrShowWeather();
    std::int64_t lastObsIndex() const { return lastObsIndex_; }
    const pf::Array& mtimes() const { return mtimes_; }
    bool hasTimer() const { return timer_ != nullptr; }
    const std::shared_ptr<pf::ui::BarButtonItem>& backItem() const { return backItem_; }
    const std::shared_ptr<pf::ui::BarButtonItem>& forwardItem() const { return forwardItem_; }

    // ---- Cities, badges, legend, own position (…Cities.cpp) ----
    static constexpr double kLegendTimeout = 20;
    static constexpr double kParallaxOutset = 20;
    static constexpr double kParallaxInset = 10;
    static constexpr double kParallaxRelativeValue = 15;
    // The cities strictly inside the rectangle, in single precision.
    static MapCityMarkers::Cities citiesInRect(const MapCityMarkers::Cities& cities, const vbase::MapRect& rect,
                                               std::optional<std::int64_t> maximumLevel = std::nullopt);
    void citiesButtonPressed();
    void refreshCityLabelsForRegion();
    void presentWeatherForLocation(MapScrollView& view, const std::shared_ptr<vbase::Location>& location,
                                   pf::ui::View& marker) override;
    void legendButtonPressed();
    // The double-size picture ("@2x.png" before the first ".png") on a screen of scale above 1.
    static std::string legendAddressForScale(std::string address, double scale);
    void fetchLegendForParameterDescriptor(const std::shared_ptr<vbase::MapParameterDescriptor>& layer);
    void setLegendButtonEnabled(bool enabled) { setLegendEnabled(enabled); }
    void locateMePressed(pf::ui::Button* sender);
    void didUpdateLocation(const pf::Notification& notification);
    void showNewLocation(const pf::Point& position);
    void applyParallax();
    void actionButtonPressed();
    // The action popover's "Open": hands the current layer and visible rectangle to the globe
    // application (its store page when it is missing), after dismissing what this screen presents.
    void openInGlobora();

    // ---- Neighbours ----
    OVMapViewContainer* containerController() const { return containerController_; }
    void setContainerController(OVMapViewContainer* container) { containerController_ = container; }
    std::shared_ptr<MapLayerTableViewController> layerController() const { return layerController_.lock(); }
    void setLayerController(std::weak_ptr<MapLayerTableViewController> menu) { layerController_ = std::move(menu); }
    void setLegendButton(std::shared_ptr<pf::ui::Button> button);
    void setLegendButton(std::shared_ptr<pf::ui::BarButtonItem> item);
    // The older layout's group segments; absent in the current one.
    void setLayerSegment(std::shared_ptr<pf::ui::SegmentedControl> segment);
    const std::shared_ptr<pf::ui::SegmentedControl>& layerSegment() const { return layerSegment_; }

    // ---- What the screen holds ----
    MapScrollView& scrollView() const { return *scrollView_; }
    OVSlider& slider() const { return *slider_; }
    pf::ui::Label& indexLabel() const { return *indexLabel_; }
    pf::ui::Label& timestamp() const { return *timestamp_; }
    pf::ui::Label& titleLabel() const { return *titleLabel_; }
    pf::ui::ImageView& legendView() const { return *legendView_; }
    pf::ui::View& controlsView() const { return *controlsView_; }
    pf::ui::View& leftContainer() const { return *leftContainer_; }
    pf::ui::Toolbar& toolbarPlayer() const { return *toolbarPlayer_; }
    pf::ui::Button& regionButton() const { return *regionButton_; }
    pf::ui::Button& lockButton() const { return *lockButton_; }
    pf::ui::Button& locateMeButton() const { return *locateMeButton_; }
    pf::ui::Button& startStopButton() const { return *startStopButton_; }
    pf::ui::Button& citiesButton() const { return *citiesButton_; }
    pf::ui::Button& globoraButton() const { return *globoraButton_; }
    const std::shared_ptr<vbase::MapService>& mapService() const { return mapService_; }
    const std::shared_ptr<vbase::OVLocationIDService>& lbsService() const { return lbsService_; }
    const pf::Array& parameters() const { return parameters_; }
    const std::optional<std::string>& currentPrefix() const { return currentPrefix_; }
    const std::shared_ptr<vbase::MapParameterDescriptor>& currentParameterDesc() const { return currentParameterDesc_; }
    const vbase::MapLayers& currentParameterDescArray() const { return currentParameterDescArray_; }
    const std::vector<pf::Dictionary>& currentDisplayParameters() const { return currentDisplayParameters_; }
    // The layer a display entry names under "descriptor".
    static std::shared_ptr<vbase::MapParameterDescriptor> displayedLayer(const pf::Dictionary& entry);
    const std::optional<std::string>& currentParameterID() const { return currentParameterID_; }
    const std::vector<pf::Date>& dtgs() const { return dtgs_; }
    std::int64_t currentDtg() const { return currentDtg_; }
    std::int64_t nextDtg() const { return nextDtg_; }
    const std::optional<pf::Date>& preSwitchDTG() const { return preSwitchDTG_; }
    const pf::DateFormatter& dtgFormatter() const { return dtgFormatter_; }
    pf::DateFormatter::Style dtgDateStyle() const { return dtgDateStyle_; }
    bool isPlaying() const { return isPlaying_; }
    bool isRegionLocked() const { return regionLocked_; }
    bool isVisible() const { return isVisible_; }
    const std::string& currentRegion() const { return currentRegion_; }
    void setCurrentRegion(std::string region) { currentRegion_ = std::move(region); }
    const MapCityMarkers::Cities& cities() const { return *cities_; }
    const MapCityMarkers::Cities& weatherCities() const { return weatherCities_; }
    std::size_t tileCacheCount() const { return tileCache_.size(); }
    std::int64_t tileCacheSize() const { return tileCacheSize_; }
    // Empties the tile-request cache (every frame change, memory warning, shake, background).
    void emptyTileCache();
    void clearCache() { emptyTileCache(); }
    void cacheImageDescriptor(const std::shared_ptr<vbase::KEImageDescriptor>& request, const std::string& key);
    std::shared_ptr<vbase::KEImageDescriptor> cachedImageDescriptor(const std::string& key) const;
    // "p<layer>_<time>_z<level>_x<column>_y<row>"
    static std::string tileKey(const std::string& layer, pf::Date time, std::int64_t zoom, std::int64_t column,
                               std::int64_t row);
    std::int64_t currentZoomLevel() const { return currentZoomLevel_; }
    // Writes the badge cities to "weathercities.plist" in the documents folder.
    void writeWeatherCities() const;
    // The badge cities and their file's list: entries that are no dictionary are left out.
    static MapCityMarkers::Cities weatherCitiesFromList(const pf::Value& list);
    static pf::Value weatherCitiesList(const MapCityMarkers::Cities& cities);

    // The two process-wide flags: the first appearance zoomed to the current place, and the first
    // menu result was handled. Tests start each from a clean process.
    static bool zoomedToLocationRecord();
    static bool menuHandled();
    static void resetProcessFlagsForTesting();

    // ---- Map-service and location-identifier questions ----
    std::optional<std::string> serverForService(const pf::Object& service) override;
    std::optional<std::string> serverForMenuOfService(const pf::Object& service) override;
    std::optional<std::string> pathForService(const pf::Object& service) override;
    std::optional<std::string> languageForService(const pf::Object& service) override;
    std::optional<pf::Locale> localeForService(const pf::Object& service) override;
    std::optional<std::string> productIDForService(const pf::Object& service) override;
    std::optional<std::string> versionForService(const pf::Object& service) override;
    void downloadStartedForService(const pf::Object& service) override;
    void downloadCompleteForService(const pf::Object& service) override;
    void downloadNotNeededForService(const pf::Object& service) override;
    void downloadFailedForService(const pf::Object& service, const pf::Error& error) override;
    void didFinishDownloadWithResult(const pf::Object& service, const pf::Array& groups) override;
    // A tile that failed is told only this, never its download's end: it ends the indicator too.
    void didFailLoadForImageDescriptor(const pf::Object& service,
                                       const std::shared_ptr<vbase::KEImageDescriptor>& request) override;

    // ---- The map view ----
    std::shared_ptr<MapTile> tileForRow(MapScrollView& view, std::int64_t row, std::int64_t column,
                                        std::int64_t resolution, bool allowBackgroundLoad) override;
    void resolutionWillChangeTo(MapScrollView& view, std::int64_t resolution) override;
    std::optional<bool> isTileVisible(const pf::Object& service,
                                      const std::shared_ptr<vbase::KEImageDescriptor>& request) override;
    void didLoadImageForImageDescriptor(const std::shared_ptr<vbase::KEImageDescriptor>& request) override;
    void mapBoundDidChangeToRect(MapScrollView& view, const vbase::MapRect& bounds) override;
    void tiledScrollViewDidEndZooming(MapScrollView& view) override;

    // ---- The region list ----
    void didSelectRowAtIndex(pf::ui::ViewController& list, std::int64_t index) override;

private:
    using Handler = std::function<void(bool)>;

    static inline bool zoomedFlag_ = false;
    static inline bool menuHandledFlag_ = false;

    void makeViews();
    void wireControls();
    void registerObservers();
    void readCities();
    bool isPad() const;
    bool isRegularWidth() const;
    void setDateStyle(pf::DateFormatter::Style style);
    std::string localized(const std::string& key) const;
    std::shared_ptr<OVMapViewController> self();

    // Menu answers (…Services.cpp).
    void applyMenu(const pf::Array& groups);
    void menuArrivedByCompletion(const std::optional<pf::Array>& groups, bool first);
    void finishMenuRequest(bool success);
    void emptyLayerMenu();
    bool isMenuFailure() const;

    // Choice steps (…Choice.cpp).
    void chooseAutomatically();
    void chooseForSegments();
    void visibleRectangleChanged(const vbase::MapRect& bounds);
    void buildDisplayEntries(const std::shared_ptr<vbase::MapParameterDescriptor>& layer);
    void showLegendFor(const std::shared_ptr<vbase::MapParameterDescriptor>& layer);
    void filterCities(const vbase::MapRect& rect, std::optional<std::int64_t> maximumLevel,
                      std::function<void(OVMapViewController&, MapCityMarkers::Cities)> then);
    void setLegendEnabled(bool enabled);
    void removeLegend();
    bool layerDisplayed(const std::shared_ptr<vbase::MapParameterDescriptor>& layer) const;
    void refreshCityLabels(const vbase::MapRect& bounds);
    std::optional<pf::Date> frameOnScreen() const;
    void showRegionIcon(const char* name);
    vbase::MapLayers groupLayers() const;

    // Frames (…Frames.cpp).
    bool layerInPlay(const std::string& parameter) const;
    void applyFrameList(const std::string& parameter, const pf::Array& records);
    void setPlayerItemsEnabled(bool enabled);
    bool frameNearNow(std::int64_t index) const;
    void showFrameTime(pf::Date time);
    void moveSliderTo(std::int64_t index);

    // Tiles (…Tiles.cpp).
    void serveTileTime(MapTile& tile, std::int64_t row, std::int64_t column, pf::Date time,
                       std::optional<pf::Date> mtime, bool first, bool allowBackgroundLoad);
    bool timeIsFrame(const std::optional<pf::Date>& time, std::int64_t index) const;

    // Layouts (…Layout.cpp).
    void installSmallSet();
    // The bar carries the small set of buttons (the region button in its holder).
    bool showsSmallSet();
    void moveControls(double dy);
    double tabBarHeight() const;
    bool tabBarTranslucent() const;

    // Outlets and views.
    std::shared_ptr<OVSlider> slider_;
    std::shared_ptr<pf::ui::Label> indexLabel_;
    std::shared_ptr<pf::ui::ImageView> legendView_;
    std::shared_ptr<pf::ui::View> leftContainer_;
    std::shared_ptr<vbase::MapService> mapService_;
    std::shared_ptr<vbase::MapParameterDescriptor> currentParameterDesc_;
    // Read once and shared as it is with each background filter: a copy of the list cost every
    // pan a count change per city on both threads.
    std::shared_ptr<const MapCityMarkers::Cities> cities_ = std::make_shared<const MapCityMarkers::Cities>();
    MapCityMarkers::Cities weatherCities_;
    // The cities of each new visible rectangle: only the newest rectangle's list is shown.
    MapCityFilter panFilter_;
    std::vector<pf::Dictionary> currentDisplayParameters_;
    std::int64_t lastObsIndex_ = 0;
    std::map<std::string, std::shared_ptr<vbase::KEImageDescriptor>> tileCache_;
    std::deque<std::string> tileCacheOrder_;
    std::int64_t tileCacheSize_ = 0;
    pf::Array parameters_;
    std::optional<std::string> currentParameterID_;
    std::vector<pf::Date> dtgs_;
    pf::Array mtimes_;
    std::int64_t currentDtg_ = -1;
    std::int64_t nextDtg_ = -1;
    std::int64_t currentZoomLevel_ = 0;
    pf::DateFormatter dtgFormatter_;
    pf::DateFormatter::Style dtgDateStyle_ = pf::DateFormatter::Style::Short;
    bool isPlaying_ = false;
    bool regionLocked_ = false;
    bool isVisible_ = false;
    std::optional<pf::Date> preSwitchDTG_;
    std::shared_ptr<vbase::OVLocationIDService> lbsService_;
    bool isLandscapeMode_ = false;
    bool allowLandscape_ = false;
    std::shared_ptr<MapScrollView> scrollView_;
    std::shared_ptr<pf::ui::Label> timestamp_;
    std::shared_ptr<pf::ui::Button> regionButton_;
    std::shared_ptr<pf::ui::Label> titleLabel_;
    std::shared_ptr<pf::ui::Button> lockButton_;
    std::shared_ptr<pf::ui::Button> locateMeButton_;
    std::shared_ptr<pf::ui::Button> startStopButton_;
    std::shared_ptr<pf::ui::Button> citiesButton_;
    std::optional<std::string> currentPrefix_;
    OVMapViewContainer* containerController_ = nullptr;
    std::shared_ptr<vbase::MapGroupDescriptor> currentGroup_;
    std::shared_ptr<pf::ui::View> controlsView_;
    vbase::MapLayers currentParameterDescArray_;
    std::shared_ptr<pf::ui::Toolbar> toolbarPlayer_;
    std::shared_ptr<pf::ui::BarButtonItem> backItem_;
    std::shared_ptr<pf::ui::BarButtonItem> forwardItem_;
    std::shared_ptr<pf::Timer> timer_;
    std::shared_ptr<pf::ui::Button> globoraButton_;
    std::weak_ptr<pf::ui::Button> legendButtonView_;
    std::weak_ptr<pf::ui::BarButtonItem> legendButtonItem_;
    std::shared_ptr<pf::ui::SegmentedControl> layerSegment_;
    std::string currentRegion_;
    std::weak_ptr<MapLayerTableViewController> layerController_;
    std::vector<pf::NotificationToken> observers_;
    // The screen's own menu request, from the call to its result, and the jump handlers that
    // wait for its outcome.
    bool menuRequestOpen_ = false;
    // Inside viewWillAppear; a menu answered there makes its automatic choice after the first
    // zoom's rectangle is in.
    bool appearing_ = false;
    bool choiceAfterAppearing_ = false;
    std::vector<Handler> waitingHandlers_;
    struct PendingJump {
        std::shared_ptr<vbase::LocationResult> location;
        std::string parameter;
    };
    // A jump that came before the view was loaded, for the screen's appearance.
    std::optional<PendingJump> pendingJump_;
};

}  // namespace app
