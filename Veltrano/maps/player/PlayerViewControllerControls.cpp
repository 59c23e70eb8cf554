// The player's controls: play and steps, the slider, the type and overlay switches, help, zoom,
// the scroll position, the hover panel, and leaving for and coming back from the background.
#include <algorithm>
#include <cmath>

#include "Veltrano/maps/player/HoverView.h"
#include "Veltrano/maps/player/MapView.h"
#include "Veltrano/maps/player/OVSlider.h"
#include "Veltrano/maps/player/PlayerImages.h"
#include "Veltrano/maps/player/PlayerTexts.h"
#include "Veltrano/maps/player/PlayerViewController.h"
#include "Veltrano/shell/analytics/AnalyticsEvents.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/web/OVWebViewController.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/maps/legacy/ImageList.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/scroll/ScrollView.h"

namespace app {

namespace {

// Turns taps, slider moves and timer ticks into changes of two shared fields: currentPic_, the
// index into the list, and imgType_, the map type. Play, the steps and the slider move the index
// and draw through showPicture; the type switches store the type in the user defaults and then
// call reloadViewForCurrentMapType, which sets up the list anew. prepareForBackground and
// resumeOperation form a pair: the first drops observers and images, the second registers and
// reloads them.
pf::UserDefaults& defaults() { return pf::UserDefaults::standardUserDefaults(); }

}  // namespace

void PlayerViewController::sendCategoryEvent(const std::string& action, const std::optional<std::string>& label) const {
    if (AnalyticsGate::isOpen()) AnalyticsWrapper::sendEventWithCategory(analytics::CategoryRadSat, action, label);
}

void PlayerViewController::setSliderValue(double value, bool animated) {
    if (outlets_.sliderOut) outlets_.sliderOut->setValue(value, animated);
}

// ---- Play and steps -------------------------------------------------------------------------

void PlayerViewController::stopPlaying() {
    // Can be called when nothing plays: flag and icon are set again and an absent timer is
    // skipped. The step, slider and reload methods rely on this and do not check isPlaying_ first.
    isPlaying_ = false;
    if (outlets_.playButton) outlets_.playButton->setImage(PlayerImages::named(PlayerImages::kPlay));
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void PlayerViewController::respondToPlayClick() {
    if (isPlaying_) return stopPlaying();
    if (pictureCount() == 0) return;
    isPlaying_ = true;
    if (outlets_.playButton) outlets_.playButton->setImage(PlayerImages::named(PlayerImages::kPause));
    // The player owns the timer, so a strong pointer in the callback would close a cycle and could
    // keep the player alive.
    std::weak_ptr<PlayerViewController> weak = self();
    timer_ = pf::Timer::scheduled(kPlayInterval, true, [weak] {
        if (auto player = weak.lock()) player->moveon();
    });
    pf::AnalyticsSink::shared().logEvent(analytics::RadSatTabPlayTapped);
    sendCategoryEvent(analytics::radsat::Play);
}

void PlayerViewController::moveon() {
    const auto n = static_cast<std::int64_t>(pictureCount());
    if (n == 0) return stopPlaying();
    // The index moves on after drawing, so between ticks it is one past the picture shown. With 3
    // pictures, the tick at 2 shows the last one and leaves 3; the next tick wraps to 0 here.
    if (currentPic_ >= n) currentPic_ = 0;
    showPicture(currentPic_);
    setSliderValue(static_cast<double>(currentPic_), false);
    ++currentPic_;
}

void PlayerViewController::respondToForwardClick() {
    stopPlaying();
    const auto n = static_cast<std::int64_t>(pictureCount());
    if (n == 0) return;
    // Both the last index and the n left by a final tick wrap to the start: with 5 pictures, 4 and
    // 5 give 0, while 2 gives 3.
    currentPic_ = currentPic_ + 1 >= n ? 0 : currentPic_ + 1;
    showPicture(currentPic_);
    setSliderValue(static_cast<double>(currentPic_), true);
}

void PlayerViewController::respondToBackClick() {
    stopPlaying();
    const auto n = static_cast<std::int64_t>(pictureCount());
    if (n == 0) return;
    // A tick leaves the index one past the picture shown, the last tick at n.
    currentPic_ = std::min(currentPic_, n);
    // With 5 pictures, 0 wraps to 4 and 3 gives 2; the clamp above keeps the result below n.
    currentPic_ = currentPic_ <= 0 ? n - 1 : currentPic_ - 1;
    showPicture(currentPic_);
    setSliderValue(static_cast<double>(currentPic_), true);
}

void PlayerViewController::respondToSlider() {
    if (pictureCount() == 0 || !outlets_.sliderOut) return;
    // The cast drops the fraction, so a slider value of 3.7 shows picture 3.
    currentPic_ = static_cast<std::int64_t>(outlets_.sliderOut->value());
    showPicture(currentPic_);
    stopPlaying();
}

void PlayerViewController::sliderUp() {
    pf::AnalyticsSink::shared().logEvent(analytics::RadSatTabSliderUp);
    sendCategoryEvent(analytics::radsat::Scrubbing);
}

// ---- Switches -------------------------------------------------------------------------------

void PlayerViewController::respondToOverlayClick(pf::ui::Button* sender) {
    if (!sender || !outlets_.overlayImg) return;
    // The image's own hidden state decides the toggle, and the button is selected while the
    // overlay is hidden. The stored flag is what a later radar reload applies.
    const bool hide = !outlets_.overlayImg->isHidden();
    outlets_.overlayImg->setHidden(hide);
    sender->setSelected(hide);
    defaults().setBool(hide, kOverlayHiddenKey);
}

void PlayerViewController::respondToContentClick(pf::ui::Button* sender) {
    if (imgType_ == kRadar) {
        imgType_ = kPrecRadar;
        pf::AnalyticsSink::shared().logEvent(analytics::RadSatTabEnablePrec);
        sendCategoryEvent(analytics::radsat::EnablePrecType, "");
    } else if (imgType_ == kPrecRadar) {
        imgType_ = kRadar;
    }
    defaults().setObject(pf::Value(imgType_), kImgTypeKey);
    // Only radar types: a satellite choice here would keep the radar switch in satellite.
    if (imgType_ != kSatellite) defaults().setObject(pf::Value(imgType_), kRadarTypeKey);
    if (sender) sender->setSelected(imgType_ == kPrecRadar);
    // If the new type has no pictures, the reload falls back and stores the other type under
    // kImgTypeKey only, so kRadarTypeKey keeps the choice made above.
    reloadViewForCurrentMapType();
}

void PlayerViewController::changeMapType() {
    std::string action;
    if (imgType_ == kSatellite) {
        const auto stored = defaults().stringForKey(kRadarTypeKey);
        // Returns to the radar type last stored; a missing or unknown value gives plain radar.
        imgType_ = stored && (*stored == kRadar || *stored == kPrecRadar) ? *stored : kRadar;
        pf::AnalyticsSink::shared().logEvent(analytics::RadSatTabChangeMapRadar);
        action = analytics::radsat::OpenRadar;
    } else {
        imgType_ = kSatellite;
        pf::AnalyticsSink::shared().logEvent(analytics::RadSatTabChangeMapSat);
        action = analytics::radsat::OpenSat;
    }
    defaults().setObject(pf::Value(imgType_), kImgTypeKey);
    reloadViewForCurrentMapType();
    // The action was fixed before the reload, so the event names the type asked for even when the
    // reload fell back to another.
    sendCategoryEvent(action, "");
}

void PlayerViewController::showHelp() {
    std::string host = helpHost_ ? *helpHost_ : store()->context().settings.webSite;
    // The help paths begin with a slash, so one at the end of the host is dropped to avoid a
    // double slash.
    if (!host.empty() && host.back() == '/') host.pop_back();
    const auto url = pf::URL::parse(host + (imgType_ == kSatellite ? kSatelliteHelpPath : kRadarHelpPath));
    if (!url) return;
    auto page = OVWebViewController::withNibName(OVWebViewController::kModalNibName);
    page->setTitle(PlayerTexts::localized("Help"));
    page->setCurrentRequest(*url);
    page->setEnablePageScaling(false);
    auto navigation = std::make_shared<pf::ui::NavigationController>(page);
    navigation->setModalPresentationStyle(pf::ui::ViewController::ModalPresentationStyle::FormSheet);
    helpScreen_ = page;
    presentViewController(navigation, true);
}

// ---- Zoom and position ----------------------------------------------------------------------

void PlayerViewController::zoomIn() {
    auto& scroll = outlets_.scrollview;
    if (!scroll || scroll->isZooming()) return;
    // Steps by 0.5 up to the limit: a pinched scale of 2.8 becomes 3, not 3.3.
    scroll->setZoomScale(std::min(scroll->zoomScale() + kZoomStep, kZoomLimitIn), true);
}

void PlayerViewController::zoomOut() {
    auto& scroll = outlets_.scrollview;
    if (!scroll || scroll->isZooming()) return;
    scroll->setZoomScale(std::max(scroll->zoomScale() - kZoomStep, kZoomLimitOut), true);
}

void PlayerViewController::resetScrollView() {
    auto& map = outlets_.mapView;
    auto& scroll = outlets_.scrollview;
    if (!map || !scroll || !map->projector()) return;
    Projector& projector = *map->projector();
    // The projector needs the map's present size, because the marker's x is measured against the
    // map width below. The map must therefore be sized first, as the reload does with fitMapView.
    projector.documentWidth = static_cast<std::int32_t>(map->bounds().width);
    projector.documentHeight = static_cast<std::int32_t>(map->bounds().height);
    centerMapView();
    const auto city = store()->cityObject();
    double x = 0;
    if (city && city->latitude() && city->longitude()) {
        const auto point = MapView::markerPointFor(projector, city->longitude()->floatValue(), city->latitude()->floatValue());
        if (point) x = point->x;
    }
    const double mapWidth = map->bounds().width;
    const double w = std::min(scroll->bounds().width, mapWidth);
    // Centres the city in the visible width as far as the map reaches. With a map of 800 and a
    // view of 400, x = 500 gives 300, x = 700 is held at 400 and x = 100 at 0. Without a city x
    // stays 0, the left edge.
    const double offset = std::clamp(x - w / 2, 0.0, std::max(0.0, mapWidth - w));
    scroll->setZoomScale(1);
    // Zooming puts the map back at the content's corner: a narrower map is centred again.
    centerMapView();
    scroll->setContentOffset({offset, 0});
}

void PlayerViewController::centerMapView() {
    auto& map = outlets_.mapView;
    auto& scroll = outlets_.scrollview;
    if (!map || !scroll) return;
    const pf::Size mapSize = map->frame().size();
    const pf::Size scrollSize = scroll->bounds().size();
    // A map 300 wide in a view of 400 gets its centre at 200, a margin of 50 on both sides; one
    // 800 wide gets 400, which puts its left edge at 0.
    map->setCenter({std::max(mapSize.width, scrollSize.width) / 2, std::max(mapSize.height, scrollSize.height) / 2});
}

// ---- Hover, background ----------------------------------------------------------------------

void PlayerViewController::showHoverView(bool show) {
    isHoverVisible_ = show;
    // The pointer is copied and captured by value, so the animation block holds the panel itself
    // and does not depend on the outlets.
    auto hover = outlets_.hoverView;
    if (!hover) return;
    pf::ui::View::animateWithDuration(kHoverDuration, [hover, show] { hover->setAlpha(show ? 1 : 0); });
}

void PlayerViewController::prepareForBackground() {
    // The list notice is heard again when the application comes back while the player shows.
    visibleObservers_.clear();
    // Lets go of the three images for the time in the background; resumeOperation's reload sets
    // them again through setupTimestamps when there is a list.
    for (const auto& image : {outlets_.backgroundImg, outlets_.radarPics, outlets_.overlayImg})
        if (image) image->setImage(nullptr);
    stopPlaying();
}

void PlayerViewController::resumeOperation() {
    if (!visible_) return;
    observeWhileVisible();
    if (isViewLoaded()) reloadViewForCurrentMapType();
}

}  // namespace app
