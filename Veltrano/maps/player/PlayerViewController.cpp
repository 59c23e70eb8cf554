/*
 * Builds the radar and satellite player's screen in code and ties its controls, notifications and
 * life cycle to the playback methods. The constructor restores the picture type, loadView makes
 * the views, and viewDidLoad then makes the remaining buttons, fills the toolbar and registers the
 * observers. Appearing, a change of size and, while the screen is visible, a new picture list or
 * favourite all lead to one reload for the current map type. Disappearing stops playback and drops
 * the observers that serve only a visible screen.
 */
#include "Veltrano/maps/player/PlayerViewController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Veltrano/maps/player/HoverView.h"
#include "Veltrano/maps/player/MapView.h"
#include "Veltrano/maps/player/OVSlider.h"
#include "Veltrano/maps/player/PlayerImages.h"
#include "Veltrano/maps/player/PlayerNotifications.h"
#include "Veltrano/maps/player/PlayerTexts.h"
#include "Veltrano/maps/player/ProjectorConf.h"
#include "Veltrano/shell/analytics/AnalyticsEvents.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/TitleView.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/maps/legacy/ImageDescriptor.h"
#include "VeltranoBaseFramework/maps/legacy/ImageList.h"
#include "VeltranoBaseFramework/maps/legacy/PictureFiles.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/NotificationQueue.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/text/Font.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/bars/Toolbar.h"
#include "platform/ui/controller/TransitionCoordinator.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ProgressView.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/view/Device.h"

namespace app {

using pf::ui::View;

namespace {

constexpr double kToolbarHeight = 44;
constexpr double kHoverHeight = 84;
constexpr double kButtonWidth = 50;
constexpr double kButtonHeight = 30;
constexpr double kTitleWidth = 320;
constexpr double kTitleHeight = 37;

bool isRadarType(const std::string& type) { return type == PlayerViewController::kRadar || type == PlayerViewController::kPrecRadar; }

// Guards the type read from the user defaults, which may hold a text this player does not know.
bool isKnownType(const std::string& type) { return isRadarType(type) || type == PlayerViewController::kSatellite; }

pf::UserDefaults& defaults() { return pf::UserDefaults::standardUserDefaults(); }

std::shared_ptr<pf::ui::Button> imageButton(const char* normal, const char* selected) {
    auto button = std::make_shared<pf::ui::Button>(pf::Rect{0, 0, kButtonWidth, kButtonHeight});
    button->setImage(PlayerImages::named(normal));
    button->setImage(PlayerImages::named(selected), pf::ui::Control::Selected);
    // Its image lies inside it: a clipped button keeps the dimmed picture of a disabled one to
    // its own size when drawn, where an unclipped one is composited over the whole window.
    button->setClipsToBounds(true);
    return button;
}

}  // namespace

PlayerViewController::PlayerViewController() { doInit(); }

PlayerViewController::~PlayerViewController() {
    // Stopped here so that the timer does not fire for a player that is gone.
    if (timer_) timer_->invalidate();
}

// Needs a player already owned by a shared pointer, so it cannot be used during construction; the
// observers are therefore registered from viewDidLoad and not from doInit.
std::shared_ptr<PlayerViewController> PlayerViewController::self() {
    return std::static_pointer_cast<PlayerViewController>(shared_from_this());
}

// Prefers the store given to this player, then the current one, then the shared manager, so the
// result is not null. The plain pointer carries no ownership.
DataStore* PlayerViewController::store() const {
    if (store_) return store_.get();
    if (auto current = DataStore::current()) return current.get();
    return &DataStore::sharedManager();
}

void PlayerViewController::doInit() {
    shortDateFormatter_.setStyles(pf::DateFormatter::Style::Short, pf::DateFormatter::Style::Short);
    localFormat_.setStyles(pf::DateFormatter::Style::Short, pf::DateFormatter::Style::Short);
    nextPic_ = 0;
    isHoverVisible_ = false;
    numLoadingImg_ = 0;
    const auto stored = defaults().stringForKey(kImgTypeKey);
    // A missing or unknown stored type becomes radar and is written back, so the defaults and
    // imgType_ agree from the start. A known type is left as stored and causes no write.
    imgType_ = stored && isKnownType(*stored) ? *stored : kRadar;
    if (!stored || *stored != imgType_) defaults().setObject(pf::Value(imgType_), kImgTypeKey);
}

// ---- Layout ---------------------------------------------------------------------------------

void PlayerViewController::loadView() {
    ViewController::loadView();
    View& root = view();
    const pf::Rect bounds = root.bounds();
    const double mapHeight = bounds.height - kToolbarHeight;
    Outlets& o = outlets_;
    o.scrollview = std::make_shared<pf::ui::ScrollView>(pf::Rect{0, 0, bounds.width, mapHeight});
    o.scrollview->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // Sized to its picture's proportions at every reload (a size change reloads too).
    o.mapView = std::make_shared<MapView>(pf::Rect{0, 0, bounds.width, mapHeight});
    // Added from back to front: the background, the radar pictures, then the overlay. All three
    // stretch with the map view, so setting the map's frame is enough to keep them aligned with
    // one another.
    for (auto* image : {&o.backgroundImg, &o.radarPics, &o.overlayImg}) {
        *image = std::make_shared<pf::ui::ImageView>(o.mapView->bounds());
        (*image)->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        (*image)->setContentMode(View::ContentMode::ScaleToFill);
        o.mapView->addSubview(*image);
    }
    o.scrollview->addSubview(o.mapView);
    root.addSubview(o.scrollview);

    // Stays 8 above the toolbar. In a view 667 high the map area is 623 high, so the panel runs
    // from 531 to 615. The flexible top margin keeps that distance to the bottom when the height
    // changes.
    o.hoverView = std::make_shared<HoverView>(pf::Rect{8, mapHeight - kHoverHeight - 8, bounds.width - 16, kHoverHeight});
    o.hoverView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    o.hoverView->awakeFromNib();
    // The panel is 16 narrower than the view and its content is inset by 12 on both sides, 40 in
    // all: a view 375 wide has a panel of 359 and 335 for the content.
    const double inner = bounds.width - 40;
    // The picture's time is short; the update line takes the rest.
    constexpr double kTimestampWidth = 130;
    o.timestamp = std::make_shared<pf::ui::Label>(pf::Rect{12, 6, kTimestampWidth, 20});
    // Starts where the time label ends. With an inner width of 335 it begins at 142 and is 205
    // wide, ending at 347, which is 12 before the panel's edge.
    o.lastUpdate = std::make_shared<pf::ui::Label>(pf::Rect{12 + kTimestampWidth, 6, inner - kTimestampWidth, 20});
    for (const auto& label : {o.timestamp, o.lastUpdate}) {
        label->setFont(pf::Font::systemFontOfSize(12));
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(0.8);
        label->setTextColor(Colors::tint());
        o.hoverView->addSubview(label);
    }
    o.lastUpdate->setTextAlignment(pf::TextAlignment::Right);
    o.lastUpdate->setAutoresizingMask(View::FlexibleWidth);
    o.sliderOut = std::make_shared<OVSlider>(pf::Rect{12, 28, inner, 50});
    o.sliderOut->setAutoresizingMask(View::FlexibleWidth);
    o.loadbar = std::make_shared<pf::ui::ProgressView>();
    // Lies within the slider's area, which runs from 28 to 78, and so starts hidden.
    o.loadbar->setFrame({12, 50, inner, 4});
    o.loadbar->setAutoresizingMask(View::FlexibleWidth);
    o.loadbar->setHidden(true);
    o.hoverView->addSubview(o.sliderOut);
    o.hoverView->addSubview(o.loadbar);
    root.addSubview(o.hoverView);

    // Added to the root and not to the map, so this picture neither scrolls nor zooms. The
    // margins, flexible on all sides, keep it centred.
    o.noConnection = std::make_shared<pf::ui::ImageView>(PlayerImages::named(PlayerImages::kNoConnection));
    o.noConnection->setCenter({bounds.width / 2, mapHeight / 2});
    o.noConnection->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin |
                                        View::FlexibleTopMargin | View::FlexibleBottomMargin);
    o.noConnection->setHidden(true);
    root.addSubview(o.noConnection);
    o.loadingIndicator = std::make_shared<pf::ui::ActivityIndicatorView>(pf::ui::ActivityIndicatorView::Style::WhiteLarge);
    o.loadingIndicator->setCenter({bounds.width / 2, mapHeight / 2});
    root.addSubview(o.loadingIndicator);

    o.footerView = std::make_shared<View>(pf::Rect{0, mapHeight, bounds.width, kToolbarHeight});
    o.footerView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    o.toolbar = std::make_shared<pf::ui::Toolbar>(pf::Rect{0, 0, bounds.width, kToolbarHeight});
    o.toolbar->setAutoresizingMask(View::FlexibleWidth);
    o.footerView->addSubview(o.toolbar);
    root.addSubview(o.footerView);
    o.playButton = imageButton(PlayerImages::kPlay, PlayerImages::kPlay);
    o.contentSwitchButton = imageButton(PlayerImages::kSwitchToSatellite, PlayerImages::kSwitchToSatellite);
    // The bar holds ten controls on a phone: the player's own two are narrower than the switches.
    o.playButton->setFrame({0, 0, 40, kButtonHeight});
    o.contentSwitchButton->setFrame({0, 0, 40, kButtonHeight});
}

// Makes each control only when it is still missing, so a second call neither replaces a button nor
// adds its handler twice. It must run before buildToolbar, which places the two buttons made here
// in the bar.
void PlayerViewController::makeOwnControls() {
    if (!chartButton_) {
        chartButton_ = imageButton(PlayerImages::kPrec, PlayerImages::kPrecType);
        // The handler holds the player by plain pointer. A shared one would close a circle, as the
        // player owns the button and the button its handler, and neither would be freed.
        chartButton_->addTarget(pf::ui::Control::TouchUpInside, [this](pf::ui::Control& sender, const pf::ui::Event*) {
            respondToContentClick(dynamic_cast<pf::ui::Button*>(&sender));
        });
    }
    if (!overlayButton_) {
        overlayButton_ = imageButton(PlayerImages::kOverlayOn, PlayerImages::kOverlayOff);
        overlayButton_->addTarget(pf::ui::Control::TouchUpInside, [this](pf::ui::Control& sender, const pf::ui::Event*) {
            respondToOverlayClick(dynamic_cast<pf::ui::Button*>(&sender));
        });
    }
    if (!maintitle_) {
        maintitle_ = std::make_shared<TitleView>(pf::Rect{0, 0, kTitleWidth, kTitleHeight}, *store());
        titleItem_ = pf::ui::BarButtonItem::withCustomView(maintitle_);
        navigationItem().setLeftBarButtonItems({titleItem_});
    }
}

// Expects the outlets of loadView and the buttons of makeOwnControls. It adds handlers without
// checking for earlier ones, so a second call on the same buttons would add them again.
void PlayerViewController::buildToolbar() {
    using Item = pf::ui::BarButtonItem;
    auto space = [] { return Item::withSystemItem(Item::SystemItem::FlexibleSpace); };
    // Wraps an image and a call on the player into one bar item. The callable is copied into the
    // item's handler because the parameter ends with this call.
    auto action = [this](const char* image, std::function<void(PlayerViewController&)> run) {
        return Item::withImage(PlayerImages::named(image), Item::Style::Plain, [this, run](Item&) { run(*this); });
    };
    Outlets& o = outlets_;
    o.playButton->addTarget(pf::ui::Control::TouchUpInside,
                            [this](pf::ui::Control&, const pf::ui::Event*) { respondToPlayClick(); });
    o.contentSwitchButton->addTarget(pf::ui::Control::TouchUpInside,
                                     [this](pf::ui::Control&, const pf::ui::Event*) { changeMapType(); });
    o.toolbar->setItems({action(PlayerImages::kBack, [](PlayerViewController& p) { p.respondToBackClick(); }),
                         Item::withCustomView(o.playButton),
                         action(PlayerImages::kForward, [](PlayerViewController& p) { p.respondToForwardClick(); }),
                         space(), Item::withCustomView(o.contentSwitchButton), Item::withCustomView(chartButton_),
                         Item::withCustomView(overlayButton_),
                         action(PlayerImages::kHelp, [](PlayerViewController& p) { p.showHelp(); }),
                         action(PlayerImages::kRefresh, [](PlayerViewController& p) { p.updatePictures(); })});
    // The slider reports twice over: value changes go to respondToSlider while the thumb moves,
    // and the lifted finger goes to sliderUp.
    o.sliderOut->addTarget(pf::ui::Control::ValueChanged,
                           [this](pf::ui::Control&, const pf::ui::Event*) { respondToSlider(); });
    o.sliderOut->addTarget(pf::ui::Control::TouchUpInside, [this](pf::ui::Control&, const pf::ui::Event*) { sliderUp(); });
}

// ---- Life cycle -----------------------------------------------------------------------------

void PlayerViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    Outlets& o = outlets_;
    radarTitle_ = PlayerTexts::localized("Radar");
    // The casts bring the different outlets to one pointer type; a missing outlet arrives as null
    // and is skipped.
    for (View* v : {&view(), static_cast<View*>(o.mapView.get()), static_cast<View*>(o.scrollview.get()), o.footerView.get()})
        if (v) v->setBackgroundColor(Colors::background());
    // The panel counts as visible from the start when there is one, so the first start/stop
    // notification hides it.
    isHoverVisible_ = o.hoverView != nullptr;
    if (o.timestamp) o.timestamp->layer().setCornerRadius(5);
    if (o.scrollview) {
        o.scrollview->setZoomScale(1);
        // As delegate the player answers viewForZoomingInScrollView, which names the map view as
        // the view that zooms.
        o.scrollview->setDelegate(this);
        o.scrollview->setScrollEnabled(true);
        o.scrollview->setDecelerationRate(pf::ui::ScrollView::kDecelerationRateFast);
        o.scrollview->setMinimumZoomScale(kMinimumZoom);
        o.scrollview->setMaximumZoomScale(kMaximumZoom);
        if (o.mapView) o.scrollview->setContentSize(o.mapView->bounds().size());
    }
    isPlaying_ = false;
    needUpdate_ = true;
    makeOwnControls();
    if (o.toolbar) buildToolbar();
    // Only a store given to this player is passed on; one that store() would fall back to is not.
    if (store_ && o.mapView) o.mapView->setStore(store_);
    registerObservers();
    // Opening the player is when its picture cache comes into use: writes a killed run left
    // unfinished there go first.
    vbase::PictureFiles::removeUnfinishedWrites();
}

// Registers what the player must hear even while it is not visible. The handlers hold it weakly,
// so an observer does not keep it alive and a late notification finds nothing to run. They are
// passed as plain function pointers, so they can capture nothing and get the player as their
// argument.
void PlayerViewController::registerObservers() {
    auto& center = pf::NotificationCenter::defaultCenter();
    std::weak_ptr<PlayerViewController> weak = self();
    auto on = [&](const char* name, void (*run)(PlayerViewController&)) {
        observers_.push_back(center.addObserver(name, nullptr, [weak, run](const pf::Notification&) {
            if (auto player = weak.lock()) run(*player);
        }));
    };
    if (outlets_.hoverView)
        on(MapView::kStartStopNotification, [](PlayerViewController& p) { p.showHoverView(!p.isHoverVisible_); });
    // A player that still holds pictures goes on showing them; the no-connection picture appears
    // only when there are none.
    on(NoConnectionPlayerNotification, [](PlayerViewController& p) {
        if (p.pictureCount() == 0 && p.outlets_.noConnection) p.outlets_.noConnection->setHidden(false);
    });
    // Only marks that an update is needed; nothing is reloaded at this point.
    on(OVUserDefaultsDidChangeNotification, [](PlayerViewController& p) { p.needUpdate_ = true; });
    on(MapView::kZoomInNotification, [](PlayerViewController& p) { p.zoomIn(); });
    on(MapView::kZoomOutNotification, [](PlayerViewController& p) { p.zoomOut(); });
    on(pf::ApplicationDidBecomeActiveNotification, [](PlayerViewController& p) { p.resumeOperation(); });
    on(pf::ApplicationDidEnterBackgroundNotification, [](PlayerViewController& p) { p.prepareForBackground(); });
}

void PlayerViewController::observeWhileVisible() {
    // Filled on appearing and emptied on disappearing, so a list that is not empty means the
    // observers are in place. Without this check a repeated appearance would register them twice
    // and reload twice per notification.
    if (!visibleObservers_.empty()) return;
    auto& center = pf::NotificationCenter::defaultCenter();
    std::weak_ptr<PlayerViewController> weak = self();
    const auto update = [weak](const pf::Notification&) {
        auto player = weak.lock();
        // Skips a player whose view has not been made, as the reload works on the outlets.
        if (player && player->isViewLoaded()) player->reloadViewForCurrentMapType();
    };
    visibleObservers_.push_back(center.addObserver(PictureConfigUpdatedNotification, nullptr, update));
    visibleObservers_.push_back(center.addObserver(OVCurrentFavoriteChangedNotification, nullptr, update));
}

// The reload also catches up with lists and favourites that changed while the screen was hidden,
// when the observers for them were dropped.
void PlayerViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    reloadViewForCurrentMapType();
}

void PlayerViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    visible_ = true;
    // Failures are counted anew for each appearance, so those of an earlier visit do not weigh on
    // this one.
    failedDownloads_ = 0;
    observeWhileVisible();
    // Without pictures nothing is changed here, so a no-connection picture already showing stays
    // up.
    if (pictureCount() > 0) {
        // A layout may have no hover panel.
        for (View* v : {static_cast<View*>(outlets_.scrollview.get()), static_cast<View*>(outlets_.toolbar.get()),
                        static_cast<View*>(outlets_.hoverView.get())})
            if (v) v->setHidden(false);
        if (outlets_.noConnection) outlets_.noConnection->setHidden(true);
    }
    pf::AnalyticsSink::shared().logEvent(analytics::RadSatTabPageView);
    pf::AnalyticsSink::shared().logEvent(analytics::RadSatTabTap);
    if (AnalyticsGate::isOpen()) AnalyticsWrapper::sendEventWithCategory(analytics::CategoryMenu, analytics::menu::OpenRadSat, "");
}

void PlayerViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    visible_ = false;
    // Playback ends with the screen. Clearing the list below also lets observeWhileVisible
    // register again at the next appearance.
    stopPlaying();
    visibleObservers_.clear();
}

// The screen may get its final size after the reload that fitted the map: fit it again then.
void PlayerViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    auto& map = outlets_.mapView;
    auto& scroll = outlets_.scrollview;
    // Works only at zoom 1, so a layout pass while the user is zoomed in does not throw the chosen
    // section away. Before a projection is set there are no proportions to fit to.
    if (!map || !scroll || !map->projectorConf() || scroll->zoomScale() != 1) return;
    const ProjectorConf& conf = *map->projectorConf();
    // A map as high as the scroll view counts as fitted. This keeps further layout passes from
    // resetting the scroll position; a document without a positive size is skipped, as it gives no
    // usable proportions.
    if (conf.documentWidth <= 0 || conf.documentHeight <= 0 || map->bounds().height == scroll->bounds().height) return;
    fitMapView(conf);
    resetScrollView();
}

// Tablets may turn freely; other devices stay in portrait.
unsigned PlayerViewController::supportedInterfaceOrientations() const {
    if (pf::ui::Device::currentDevice().userInterfaceIdiom() == pf::ui::Device::UserInterfaceIdiom::Pad)
        return pf::ui::InterfaceOrientationMaskAll;
    return pf::ui::InterfaceOrientationMaskPortrait;
}

void PlayerViewController::viewWillTransitionToSize(const pf::Size& size, pf::ui::TransitionCoordinator& coordinator) {
    ViewController::viewWillTransitionToSize(size, coordinator);
    std::weak_ptr<PlayerViewController> weak = self();
    // The animation part is left empty and the reload is given as the completion, so the map is
    // fitted to the final size and not to one in between. The weak pointer allows for a player
    // released during the transition.
    coordinator.animateAlongsideTransition({}, [weak](const pf::ui::TransitionCoordinator&) {
        if (auto player = weak.lock()) player->reloadViewForCurrentMapType();
    });
}

// The three picture layers are subviews of the map view and so zoom together. Null as long as the
// map view has not been made.
pf::ui::View* PlayerViewController::viewForZoomingInScrollView(pf::ui::ScrollView&) { return outlets_.mapView.get(); }

}  // namespace app
