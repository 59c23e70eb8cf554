/*
 * Runs the map screen: it makes and places the views, wires the controls, sets up the scroll view
 * and keeps markers, city lists and the layer menu request up to date. The constructor only makes
 * views; awakeFromNib() adds the map service, loadView() places the views, and viewDidLoad()
 * connects everything and sets the starting state. After that each appearance refreshes the
 * screen, and so does a return to the foreground while it is visible. Leaving the screen or the
 * foreground stops a running animation and writes the weather cities to disk. Callbacks from
 * controls, notifications and queued blocks hold the screen weakly.
 */
#include "Veltrano/maps/screen/OVMapViewController.h"

#include <algorithm>

#include "Veltrano/favourites/LocationManager.h"
#include "Veltrano/maps/player/OVSlider.h"
#include "Veltrano/maps/screen/MapScreenImages.h"
#include "Veltrano/maps/tiled/CitiesResource.h"
#include "Veltrano/maps/tiled/MapScrollView.h"
#include "Veltrano/shell/analytics/AnalyticsEvents.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/location/OVLocationIDService.h"
#include "VeltranoBaseFramework/maps/menu/BoundingRect.h"
#include "VeltranoBaseFramework/maps/menu/MapArea.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/pictures/OVMapCityAnnotation.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DamagedFile.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/Toolbar.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/View.h"

namespace app {

using pf::ui::Button;
using pf::ui::Label;
using pf::ui::View;

namespace {

// The controls just fit this height: the slider covers 4 to 54, the index label 62 to 82 and the
// toolbar 52 to 92.
constexpr double kControlsHeight = 96;
constexpr double kLabelFontSize = 15;

std::shared_ptr<Button> iconButton(const char* image) {
    auto button = std::make_shared<Button>(pf::Rect{0, 0, 33, 33});
    button->setImage(MapScreenImages::named(image));
    return button;
}

}  // namespace

// Tells whether the zoom to the favourite is done. currentFavoriteChanged() clears the flag while
// the screen is in no window, which makes the next appearance zoom again.
bool OVMapViewController::zoomedToLocationRecord() { return zoomedFlag_; }
bool OVMapViewController::menuHandled() { return menuHandledFlag_; }
void OVMapViewController::resetProcessFlagsForTesting() {
    zoomedFlag_ = false;
    menuHandledFlag_ = false;
}

OVMapViewController::OVMapViewController() { makeViews(); }

OVMapViewController::~OVMapViewController() {
    // The services outlive a screen only by their queued work; nothing may reach back.
    if (mapService_) mapService_->setServiceDelegate({});
    if (lbsService_) lbsService_->setDelegate({});
    if (timer_) timer_->invalidate();
}

// Works only once a shared pointer owns the screen, so it must not be called from the constructor.
// That is why makeViews() attaches no handlers and wireControls() waits for viewDidLoad().
std::shared_ptr<OVMapViewController> OVMapViewController::self() {
    return std::dynamic_pointer_cast<OVMapViewController>(shared_from_this());
}

// The views the storyboard holds: made with the controller so that a scene can place its own
// set of buttons before the view loads.
void OVMapViewController::makeViews() {
    // The frames given here are provisional; loadView() replaces those of the map, the legend and
    // the controls once the size of the root view is known.
    scrollView_ = std::make_shared<MapScrollView>();
    slider_ = std::make_shared<OVSlider>(pf::Rect{8, 4, 300, 50});
    indexLabel_ = std::make_shared<Label>(pf::Rect{8, 62, 300, 20});
    indexLabel_->setFont(pf::Font::systemFontOfSize(kLabelFontSize));
    indexLabel_->setTextColor(pf::Color::whiteColor());
    legendView_ = std::make_shared<pf::ui::ImageView>();
    leftContainer_ = std::make_shared<View>(pf::Rect{0, 0, 300, 44});
    timestamp_ = std::make_shared<Label>(pf::Rect{8, 8, 200, 22});
    timestamp_->setFont(pf::Font::systemFontOfSize(kLabelFontSize));
    // The frame time over the map is for a phone on its side, where the bar with the title is
    // gone; upright, the controls show the time and this one would only repeat it.
    timestamp_->setHidden(true);
    titleLabel_ = std::make_shared<Label>(pf::Rect{0, 0, 160, 44});
    titleLabel_->setFont(pf::Font::boldSystemFontOfSize(17));
    titleLabel_->setTextColor(pf::Color::colorWithWhite(1));
    titleLabel_->setTextAlignment(pf::TextAlignment::Center);
    navigationItem().setTitleView(titleLabel_);
    regionButton_ = std::make_shared<Button>(pf::Rect{0, 0, kRegionButtonWidth, 33});
    lockButton_ = iconButton(MapScreenImages::kLockOff);
    // The second picture belongs to the selected state, so changing the button's selection is
    // enough to swap the icons. The start and stop button below works the same way.
    lockButton_->setImage(MapScreenImages::named(MapScreenImages::kLockOn), Button::Selected);
    locateMeButton_ = iconButton(MapScreenImages::kLocate);
    citiesButton_ = iconButton(MapScreenImages::kCities);
    globoraButton_ = iconButton(MapScreenImages::kAction);
    startStopButton_ = iconButton(MapScreenImages::kPlay);
    startStopButton_->setImage(MapScreenImages::named(MapScreenImages::kStop), Button::Selected);
    controlsView_ = std::make_shared<View>(pf::Rect{0, 0, 320, kControlsHeight});
    // A dark panel keeps the slider's white times readable over any map, with nothing of the
    // map (city names) showing through.
    controlsView_->setBackgroundColor(pf::Color::colorWithWhite(0.1));
    toolbarPlayer_ = std::make_shared<pf::ui::Toolbar>();
    // These four views live inside the controls panel and move and hide with it. The map, the
    // timestamp and the legend are added to the root view in loadView().
    controlsView_->addSubview(slider_);
    controlsView_->addSubview(indexLabel_);
    controlsView_->addSubview(startStopButton_);
    controlsView_->addSubview(toolbarPlayer_);
}

// The controls' actions reach the screen weakly: a control may outlive it in someone's hands.
void OVMapViewController::wireControls() {
    using pf::ui::Control;
    std::weak_ptr<OVMapViewController> weak = self();
    // Turns a method without parameters into a control handler. Locking the weak pointer also
    // keeps the screen alive until the method returns.
    auto call = [weak](void (OVMapViewController::*method)()) {
        return [weak, method](Control&, const pf::ui::Event*) {
            if (auto screen = weak.lock()) ((*screen).*method)();
        };
    };
    // The slider reports twice: while its value changes, and once more when the finger lifts.
    slider_->addTarget(Control::ValueChanged, call(&OVMapViewController::sliderValueChanged));
    slider_->addTarget(Control::TouchUpInside, call(&OVMapViewController::sliderUp));
    startStopButton_->addTarget(Control::TouchUpInside, [weak](Control& sender, const pf::ui::Event*) {
        if (auto screen = weak.lock()) screen->startStopButtonPressed(dynamic_cast<Button*>(&sender));
    });
    // The two bar items are made here and not in makeViews(), since their handlers need the weak
    // pointer.
    backItem_ = pf::ui::BarButtonItem::withSystemItem(pf::ui::BarButtonItem::SystemItem::Rewind,
                                                      [weak](pf::ui::BarButtonItem&) {
                                                          if (auto screen = weak.lock()) screen->backButtonPressed();
                                                      });
    forwardItem_ = pf::ui::BarButtonItem::withSystemItem(pf::ui::BarButtonItem::SystemItem::FastForward,
                                                         [weak](pf::ui::BarButtonItem&) {
                                                             if (auto screen = weak.lock()) screen->forwardButtonPressed();
                                                         });
    // Must happen before viewDidLoad() disables the toolbar's items, or these two would start out
    // enabled.
    toolbarPlayer_->setItems({backItem_, forwardItem_});
    citiesButton_->addTarget(Control::TouchUpInside, call(&OVMapViewController::citiesButtonPressed));
    globoraButton_->addTarget(Control::TouchUpInside, call(&OVMapViewController::actionButtonPressed));
    locateMeButton_->addTarget(Control::TouchUpInside, [weak](Control& sender, const pf::ui::Event*) {
        if (auto screen = weak.lock()) screen->locateMePressed(dynamic_cast<Button*>(&sender));
    });
    // The tablet's lock shows its state by its selection.
    lockButton_->addTarget(Control::TouchUpInside, [weak](Control& sender, const pf::ui::Event*) {
        if (auto screen = weak.lock()) screen->regionLockPressed(dynamic_cast<Button*>(&sender));
    });
    // The region list opens anchored to the button that was tapped.
    regionButton_->addTarget(Control::TouchUpInside, [weak](Control&, const pf::ui::Event*) {
        if (auto screen = weak.lock()) screen->regionButtonPressed(screen->regionButton_);
    });
}

// Places the views by the root view's size at loading time; the autoresizing masks then carry the
// layout through later size changes.
void OVMapViewController::loadView() {
    ViewController::loadView();
    View& root = view();
    scrollView_->setFrame(root.bounds());
    scrollView_->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root.addSubview(scrollView_);
    const pf::Rect bounds = root.bounds();
    // In a root view of 375 by 667 the panel gets the frame (8, 563, 359, 96), 8 points from the
    // left, right and bottom edges. The flexible top margin keeps it at the bottom when the height
    // changes.
    controlsView_->setFrame({8, bounds.height - kControlsHeight - 8, bounds.width - 16, kControlsHeight});
    controlsView_->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    // The widths below are measured from the root view, though the panel is 16 points narrower. At
    // a root width of 375 the slider spans 8 to 319, the button follows from 319 to 352, and the
    // panel ends at 359.
    slider_->setFrame({8, 4, bounds.width - 64, 50});
    slider_->setAutoresizingMask(View::FlexibleWidth);
    startStopButton_->setFrame({bounds.width - 56, 12, 33, 33});
    startStopButton_->setAutoresizingMask(View::FlexibleLeftMargin);
    indexLabel_->setFrame({8, 62, bounds.width - 136, 20});
    indexLabel_->setAutoresizingMask(View::FlexibleWidth);
    // At the same width the label ends at 247 and the toolbar runs from 255 to 351, which leaves 8
    // points between them.
    toolbarPlayer_->setFrame({bounds.width - 120, 52, 96, 40});
    toolbarPlayer_->setAutoresizingMask(View::FlexibleLeftMargin);
    // Added after the scroll view, so that the panel, the timestamp and the legend lie above the
    // map.
    root.addSubview(controlsView_);
    root.addSubview(timestamp_);
    legendView_->setFrame({8, 8, 160, 40});
    root.addSubview(legendView_);
}

void OVMapViewController::awakeFromNib() {
    ViewController::awakeFromNib();
    // viewDidLoad() calls this method when no service exists yet. The check keeps a second call
    // from replacing a service that is already in use.
    if (mapService_) return;
    mapService_ = std::make_shared<vbase::MapService>();
    mapService_->setServiceDelegate(std::weak_ptr<vbase::MapServiceDelegate>(self()));
}

// Asks for the kind of device, not for the room available: a tablet in a narrow split view is
// still a tablet but has no regular width. viewDidLoad() therefore asks both questions.
bool OVMapViewController::isPad() const {
    return pf::ui::Device::currentDevice().userInterfaceIdiom() == pf::ui::Device::UserInterfaceIdiom::Pad;
}

bool OVMapViewController::isRegularWidth() const {
    return traitCollection().horizontalSizeClass == pf::ui::TraitCollection::SizeClass::Regular;
}

std::string OVMapViewController::localized(const std::string& key) const {
    return pf::Bundle::forDeliverable("Veltrano").localizedString(key);
}

// Only the date part varies; the time part stays short. The time zone is set again at each call,
// so the formatter picks up the default zone of that moment.
void OVMapViewController::setDateStyle(pf::DateFormatter::Style style) {
    dtgDateStyle_ = style;
    dtgFormatter_.setStyles(style, pf::DateFormatter::Style::Short);
    dtgFormatter_.setTimeZone(pf::TimeZone::defaultTimeZone());
}

// Meant to run once per screen, from viewDidLoad(). A second call would add a second set of
// observers and handle each notification twice.
void OVMapViewController::registerObservers() {
    auto& centre = pf::NotificationCenter::defaultCenter();
    std::weak_ptr<OVMapViewController> weak = self();
    // The same weak hand-over as in wireControls(), for notifications whose content is not needed.
    auto on = [weak](void (OVMapViewController::*method)()) {
        return [weak, method](const pf::Notification&) {
            if (auto screen = weak.lock()) ((*screen).*method)();
        };
    };
    observers_.push_back(
        centre.addObserver(OVCurrentFavoriteChangedNotification, nullptr, on(&OVMapViewController::currentFavoriteChanged)));
    observers_.push_back(centre.addObserver(pf::ApplicationDidBecomeActiveNotification, nullptr,
                                            on(&OVMapViewController::applicationDidBecomeActive)));
    observers_.push_back(centre.addObserver(pf::ApplicationDidEnterBackgroundNotification, nullptr,
                                            on(&OVMapViewController::prepareForBackground)));
    // The own-position marker follows each fix.
    observers_.push_back(centre.addObserver(LocationManager::didUpdateLocationNotification(), nullptr,
                                            [weak](const pf::Notification& notification) {
                                                if (auto screen = weak.lock()) screen->didUpdateLocation(notification);
                                            }));
}

void OVMapViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Covers a screen that was made in code and never woken from a nib. The service must exist
    // before the scroll view receives it below.
    if (!mapService_) awakeFromNib();
    wireControls();
    // 1.
    registerObservers();
    // Stays false until the first appearance, so an activation of the application before that does
    // not refresh the screen.
    isVisible_ = false;
    allowLandscape_ = true;
    lbsService_ = vbase::OVLocationIDService::create();
    lbsService_->setDelegate(std::weak_ptr<vbase::OVServiceDelegate>(self()));
    // 2.
    regionButton_->setEnabled(false);
    currentPrefix_ = std::string();
    emptyTileCache();
    currentParameterID_.reset();
    currentParameterDesc_.reset();
    currentParameterDescArray_.clear();
    currentDtg_ = nextDtg_ = -1;
    // 3.
    setDateStyle(isRegularWidth() ? pf::DateFormatter::Style::Medium : pf::DateFormatter::Style::Short);
    // 4.
    scrollView_->setDataSource(this);
    scrollView_->setTiledScrollViewDelegate(this);
    scrollView_->setMapService(mapService_);
    scrollView_->setTileSize({MapScrollView::kTileSide, MapScrollView::kTileSide});
    scrollView_->setMinimumResolution(kMinimumResolution);
    scrollView_->setMaximumResolution(kMaximumResolution);
    scrollView_->setZoomScale(1.0);
    // applyMinimumZoomScaleForSize() measures against this content height and does nothing while
    // it is 0.
    scrollView_->setContentSize({MapScrollView::kPlaneWidth, MapScrollView::kPlaneHeight});
    // 5.
    isPlaying_ = false;
    slider_->setValue(0);
    slider_->setXstart(1.0);
    indexLabel_->setText("");
    timestamp_->setText("");
    titleLabel_->setText(localized("Maps"));
    legendView_->setHidden(true);
    // 6. A phone's scene already carries its set of buttons.
    if (isRegularWidth()) {
        // Regular width alone does not decide: the wide set of buttons also needs a view wider
        // than kWideViewWidth.
        if (view().bounds().width > kWideViewWidth) setupRightNavItemForNormalScreen();
        else setupRightNavItemForSmallScreen();
    } else {
        // A translucent tab bar lies over the bottom of the view and would cover the controls, so
        // they move up by its height.
        if (tabBarTranslucent()) moveControls(-tabBarHeight());
        if (isPad()) setupRightNavItemForSmallScreen();
    }
    // 7. The font's digits are all of one width already.
    indexLabel_->setFont(pf::Font::systemFontOfSize(indexLabel_->font().pointSize()));
    timestamp_->setFont(pf::Font::systemFontOfSize(timestamp_->font().pointSize()));
    // 8.
    controlsView_->layer().setCornerRadius(kControlsCornerRadius);
    controlsView_->setHidden(true);
    // 9.
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    // Switches the city names on when nothing has been stored yet; a choice already stored stays
    // untouched.
    if (!defaults.hasObjectForKey(kShowLocationsKey)) defaults.setBool(true, kShowLocationsKey);
    citiesButton_->setSelected(defaults.boolForKey(kShowLocationsKey));
    // 10.
    for (const auto& item : toolbarPlayer_->items()) item->setEnabled(false);
    // 11.
    readCities();
    // 12.
    globoraButton_->setHidden(true);
    globoraButton_->setImage(MapScreenImages::named(MapScreenImages::kAction));
}

void OVMapViewController::readCities() {
    // The list is constant and shared: whoever holds a copy of the pointer can go on reading it
    // even if this member is given another list.
    cities_ = std::make_shared<const MapCityMarkers::Cities>(readCitiesResource());
    weatherCities_.clear();
    const auto file = pf::FileManager::defaultManager().documentsDirectory() / kWeatherCitiesFileName;
    // A missing file is an ordinary case, such as a first visit. It leaves the list empty and is
    // not logged.
    if (!pf::FileManager::defaultManager().fileExists(file)) return;
    pf::Error error;
    const auto list = pf::PropertyList::readFile(file, &error);
    // Two failures meet here, a file that cannot be read and one whose top value is no list; the
    // message tells them apart.
    if (!list || !list->array()) {
        // Kept aside, since leaving the screen writes this visit's cities in its place.
        pf::DamagedFile::keepAside(file, "The map's cities file",
                                   list ? std::string("not a list") : error.localizedDescription());
        return;
    }
    weatherCities_ = weatherCitiesFromList(*list);
}

// A bad entry costs only itself: a list of a dictionary, a string and another dictionary gives two
// cities and one line in the log. A value that is no list gives no cities.
MapCityMarkers::Cities OVMapViewController::weatherCitiesFromList(const pf::Value& list) {
    MapCityMarkers::Cities cities;
    if (!list.array()) return cities;
    for (const pf::Value& entry : *list.array()) {
        if (!entry.dictionary()) {
            pf::Log::write(std::string(kWeatherCitiesFileName) + " holds an entry that is no city; it is left out");
            continue;
        }
        auto city = std::make_shared<vbase::OVMapCityAnnotation>();
        city->setDictValues(*entry.dictionary());
        cities.push_back(std::move(city));
    }
    return cities;
}

// The reverse of weatherCitiesFromList(). Null pointers are passed over, so the written list can
// be shorter than the one in memory.
pf::Value OVMapViewController::weatherCitiesList(const MapCityMarkers::Cities& cities) {
    pf::Array list;
    for (const auto& city : cities) {
        if (city) list.emplace_back(city->asDict());
    }
    return pf::Value(std::move(list));
}

// Called when the screen disappears and when the application goes to the background, after which
// it may be ended without another call. A failed write is only logged; the list stays in memory
// and the next call tries again.
void OVMapViewController::writeWeatherCities() const {
    const auto file = pf::FileManager::defaultManager().documentsDirectory() / kWeatherCitiesFileName;
    pf::Error error;
    if (!pf::PropertyList::writeFile(file, weatherCitiesList(weatherCities_), pf::PropertyList::Format::XML, &error))
        pf::Log::write(std::string(kWeatherCitiesFileName) + " could not be written: " + error.localizedDescription());
}

// ---- Appearance ---------------------------------------------------------------------------

void OVMapViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    isVisible_ = true;
    // Stays true for the refresh, the first zoom and a waiting jump. A choice put off during that
    // span is picked up below through choiceAfterAppearing_.
    appearing_ = true;
    refreshView();
    // Zooms once and not at each appearance, so that someone returning to the tab finds the map
    // where they left it.
    if (!zoomedFlag_) {
        zoomedFlag_ = true;
        zoomToCurrentFavorite();
    }
    // Before the automatic choice below, which a jump's group then makes needless.
    if (pendingJump_) {
        // The jump is taken out and cleared before it runs. It cannot run twice, and a new jump
        // stored during the call would not be wiped out.
        const PendingJump jump = std::move(*pendingJump_);
        pendingJump_.reset();
        zoomToLocation(*jump.location, jump.parameter);
    }
    appearing_ = false;
    if (!choiceAfterAppearing_) return;
    choiceAfterAppearing_ = false;
    // A menu the service holds is answered inside the request, before the first zoom; and the
    // map view takes a zoom's rectangle only on the loop's next pass. The choice waits for that
    // pass, so that it reads the place shown, as a downloaded menu's does.
    std::weak_ptr<OVMapViewController> weak = self();
    pf::DispatchQueue::main().async([weak] {
        // The state is checked again when the block runs: by then the screen may be gone, or a
        // group may have been chosen, for instance by the jump.
        if (auto screen = weak.lock(); screen && !screen->currentGroup_) screen->chooseAutomatically();
    });
}

void OVMapViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // Motion events go to the first responder, so motionEnded() depends on this to hear of a
    // shake.
    becomeFirstResponder();
    applyParallax();
    pf::AnalyticsSink::shared().logEvent(analytics::MapsTabPageView);
    pf::AnalyticsSink::shared().logEvent(analytics::MapsTabTap);
    if (AnalyticsGate::isOpen()) AnalyticsWrapper::sendEventWithCategory("Menu", analytics::menu::OpenMaps, "", 0);
}

void OVMapViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    isVisible_ = false;
    // The animation would otherwise go on running behind whatever replaces the screen.
    if (isPlaying_) stopAnimation();
    writeWeatherCities();
}

void OVMapViewController::applicationDidBecomeActive() {
    // A hidden screen needs nothing here, as viewWillAppear() refreshes it when it comes back.
    if (isVisible_) refreshView();
}

// ---- Refresh -------------------------------------------------------------------------------

void OVMapViewController::refreshView() {
    // Open before the call: a fresh stored menu is answered inside it.
    menuRequestOpen_ = true;
    mapService_->startMapParameterMenuDownload();
    applyMinimumZoomScale();
    setLocationMarkers();
    scrollView_->setNeedsLayout();
}

// Sets two independent markers: the station marker from the stored place and the own position from
// the last fix. A marker without a position is given kNoPosition for both coordinates, which
// replaces the one set before.
void OVMapViewController::setLocationMarkers() {
    auto store = DataStore::current();
    auto place = store ? store->cityObject() : nullptr;
    if (place && place->longitude() && place->latitude()) {
        const float lon = place->longitude()->floatValue();
        const float lat = place->latitude()->floatValue();
        // Both coordinates at 0 count as a place without a position. A single 0 is valid, so
        // longitude 0 with latitude 51.5 is still marked.
        if (lon == 0 && lat == 0) scrollView_->setStationLocation({kNoPosition, kNoPosition});
        else scrollView_->setStationLocation({lon, lat});
    } else {
        scrollView_->setStationLocation({kNoPosition, kNoPosition});
    }
    const auto own = LocationManager::shared().currentLocation();
    if (own) scrollView_->setCurrentLocation({own->coordinate().longitude, own->coordinate().latitude});
    else scrollView_->setCurrentLocation({kNoPosition, kNoPosition});
}

// Moves the map to the stored place by building an area around that single point. Without a place
// or its coordinates the markers are still updated and the map stays where it is.
void OVMapViewController::zoomToCurrentFavorite() {
    setLocationMarkers();
    auto store = DataStore::current();
    auto place = store ? store->cityObject() : nullptr;
    if (!place || !place->longitude() || !place->latitude()) return;
    auto area = std::make_shared<vbase::MapArea>();
    area->setName(std::string("custom"));
    std::optional<vbase::MenuNumber> maxZoom = vbase::MenuNumber::fromValue(pf::Value(kMaximumResolution));
    std::optional<vbase::MenuNumber> minZoom = vbase::MenuNumber::fromValue(pf::Value(kMinimumResolution));
    if (!currentDisplayParameters_.empty()) {
        // The first displayed layer's own zoom limits, if it has an area, replace both general
        // ones, so the zoom respects what that layer allows.
        const auto layer = displayedLayer(currentDisplayParameters_.front());
        if (layer && layer->mapArea()) {
            maxZoom = layer->mapArea()->maxZoom();
            minZoom = layer->mapArea()->minZoom();
        }
    }
    area->setMaxZoom(maxZoom);
    area->setMinZoom(minZoom);
    auto corner = std::make_shared<vbase::BoundingRect>();
    // Both corners get the same point: a place at longitude 10 and latitude 50 gives a rectangle
    // from (10, 50) to (10, 50). It says where to look and has no extent of its own.
    corner->setLongitude1(place->longitude()->doubleValue());
    corner->setLatitude1(place->latitude()->doubleValue());
    corner->setLongitude2(place->longitude()->doubleValue());
    corner->setLatitude2(place->latitude()->doubleValue());
    area->setBoundingRects(std::make_shared<vbase::BoundingRects>(vbase::BoundingRects{corner}));
    scrollView_->setVisibleArea(area, false, true);
}

void OVMapViewController::currentFavoriteChanged() {
    // Asking isViewLoaded() first matters, because view() would load the view of a screen that has
    // not been shown yet.
    if (isViewLoaded() && view().window()) {
        // Marks the zoom as done, so the next appearance does not repeat it. Off screen, the flag
        // is cleared below and the zoom waits for viewWillAppear().
        zoomedFlag_ = true;
        zoomToCurrentFavorite();
        return;
    }
    zoomedFlag_ = false;
}

// ---- Zoom ----------------------------------------------------------------------------------

void OVMapViewController::applyMinimumZoomScale() { applyMinimumZoomScaleForSize(scrollView_->bounds().size()); }

// Enlarges the map when its content is lower than the given height, so that no empty strip shows.
// Content 512 high in a view 768 high gives the factor 1.5, and a zoom scale of 1 becomes 1.5.
// Only the height is compared, not the width.
void OVMapViewController::applyMinimumZoomScaleForSize(const pf::Size& size) {
    const double contentHeight = scrollView_->contentSize().height;
    // Keeps a height of 0 out of the division below, and leaves a map alone that already fills the
    // view.
    if (contentHeight <= 0 || contentHeight >= size.height) return;
    const float factor = static_cast<float>(size.height / contentHeight);
    scrollView_->setZoomScale(scrollView_->zoomScale() * factor, true);
}

// Zooming out can make the content lower than the view, so the minimum is applied again after each
// zoom.
void OVMapViewController::tiledScrollViewDidEndZooming(MapScrollView&) { applyMinimumZoomScale(); }

// The centre of the visible part in content coordinates: an offset of (100, 200) in a view of 320
// by 480 gives (260, 440).
pf::Point OVMapViewController::getMapCenterPoint() const {
    const pf::Point offset = scrollView_->contentOffset();
    const pf::Size size = scrollView_->bounds().size();
    return {offset.x + size.width / 2, offset.y + size.height / 2};
}

// The reverse of getMapCenterPoint(), held within the content, so the centre reached can differ
// from the one asked for. With content 1000 wide and a view 320 wide, a centre at x 950 asks for
// offset 790, is held at 680 and ends up at 840.
void OVMapViewController::setMapCenterPoint(const pf::Point& point) {
    const pf::Size size = scrollView_->bounds().size();
    const pf::Size content = scrollView_->contentSize();
    // The lower bound is applied last: content narrower than the view makes the upper bound
    // negative, and the offset then becomes 0.
    const double x = std::max(0.0, std::min(point.x - size.width / 2, content.width - size.width));
    const double y = std::max(0.0, std::min(point.y - size.height / 2, content.height - size.height));
    scrollView_->setContentOffset({x, y});
}

// ---- Memory and background -----------------------------------------------------------------

void OVMapViewController::didReceiveMemoryWarning() {
    ViewController::didReceiveMemoryWarning();
    scrollView_->didReceiveMemoryWarning();
    emptyTileCache();
}

void OVMapViewController::motionEnded(MotionSubtype motion, const pf::ui::Event* event) {
    // A shake is used up here and not passed to the base class; other motions are.
    if (motion == MotionSubtype::Shake) return emptyTileCache();
    ViewController::motionEnded(motion, event);
}

// Leaves isVisible_ unchanged, so a screen that was showing is refreshed by
// applicationDidBecomeActive() on return.
void OVMapViewController::prepareForBackground() {
    // The animation is stopped before the tile cache is emptied, so that it does not go on asking
    // for tiles.
    if (isPlaying_) stopAnimation();
    if (presentedViewController()) dismissViewController(false);
    emptyTileCache();
    // Written here as well, since going to the background does not pass through
    // viewWillDisappear().
    writeWeatherCities();
}

}  // namespace app
