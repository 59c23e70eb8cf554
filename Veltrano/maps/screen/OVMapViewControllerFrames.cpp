// The map screen's time axis: the frame lists of the layers in play, cut to a window around the
// present and merged, the frame shown, the slider, the player controls and the animation.

#include <algorithm>
#include <cmath>
#include <exception>

#include "Veltrano/maps/player/OVSlider.h"
#include "Veltrano/maps/screen/MapFrameWindow.h"
#include "Veltrano/maps/screen/OVMapViewController.h"
#include "Veltrano/maps/tab/MapLayerTableViewController.h"
#include "Veltrano/maps/tiled/MapScrollView.h"
#include "Veltrano/shell/analytics/AnalyticsEvents.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "VeltranoBaseFramework/maps/menu/MapArea.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/Toolbar.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/View.h"

namespace app {

using vbase::MapParameterDescriptor;

namespace {

// Gives no value both for a layer without an area and for an area without a name; applyFrameList
// shows an empty title in either case.
std::optional<std::string> areaName(const MapParameterDescriptor& layer) {
    return layer.mapArea() ? layer.mapArea()->name() : std::nullopt;
}

// Halves away from zero, as the slider's position reads.
std::int64_t roundedIndex(double value) { return static_cast<std::int64_t>(std::lround(value)); }

}  // namespace

// ---- Asking a frame list --------------------------------------------------------------------

void OVMapViewController::fetchDtgsForParameter(const std::shared_ptr<MapParameterDescriptor>& layer,
                                                bool forceDownload) {
    // With a layer this only starts the request: the old frames are dropped, and the new ones
    // arrive in didFinishProductionDownloadWithDicts. Until then the empty dtgs_ keeps timer ticks
    // and step buttons from acting. Without a layer everything tied to frames is reset.
    if (layer) {
        currentParameterDesc_ = layer;
        dtgs_.clear();
        scrollView_->setMapArea(layer->mapArea(), false);
        if (layer->paramID()) mapService_->startMapParameterProductionFeedDownload(*layer->paramID(), forceDownload);
        return;
    }
    currentParameterDesc_.reset();
    currentParameterDescArray_.clear();
    currentParameterID_.reset();
    dtgs_.clear();
    mtimes_.clear();
    // The value -1 stands for no frame, and frameNearNow answers false for it.
    currentDtg_ = -1;
    slider_->setDtgs({});
    // The start of the forecast part is a fraction of the slider's length; 1.0 puts it at the very
    // end, so no forecast part remains.
    slider_->setXstart(1.0);
    slider_->setValue(0);
    setPlayerItemsEnabled(false);
    scrollView_->setMapArea(nullptr, false);
    if (auto menu = layerController()) menu->didReloadData();
}

// Keeps what stands before the first hyphen: "rain-north" gives "rain". Without a hyphen find
// returns npos, and the whole name is kept.
std::string OVMapViewController::baseNameForParameter(const std::string& parameter) {
    return parameter.substr(0, parameter.find('-'));
}

std::int64_t OVMapViewController::closestDtgIdxInArray(const std::vector<pf::Date>& times, pf::Date time) {
    return MapFrameWindow::closestIndex(times, time);
}

void OVMapViewController::setPlayerItemsEnabled(bool enabled) {
    for (const auto& item : toolbarPlayer_->items()) item->setEnabled(enabled);
}

// A list that arrives after its layer left play (no group, or another group's layer) would bring
// the old layer or its times back.
bool OVMapViewController::layerInPlay(const std::string& parameter) const {
    if (!currentGroup_) return false;
    // The displayed entries are asked first, then the descriptor array, since a layer may stand in
    // only one of them. A layer without an id matches no parameter.
    for (const auto& entry : currentDisplayParameters_) {
        if (auto layer = displayedLayer(entry); layer && layer->paramID() == parameter) return true;
    }
    return std::any_of(currentParameterDescArray_.begin(), currentParameterDescArray_.end(),
                       [&](const auto& layer) { return layer && layer->paramID() == parameter; });
}

// ---- A frame list arrived -------------------------------------------------------------------

void OVMapViewController::didFinishProductionDownloadWithDicts(const pf::Object&, const pf::Array& frames,
                                                               const std::string& parameter) {
    // 1.
    pf::ui::Application::shared().setNetworkActivityIndicatorVisible(false);
    // A late list is thrown away, but the layer menu is still told to reload because the download
    // it may be showing has ended.
    if (!layerInPlay(parameter)) {
        if (auto menu = layerController()) menu->didReloadData();
        return;
    }
    applyFrameList(parameter, frames);
    // The rectangle of the start-up came before any frames, when no labels could be chosen:
    // the first frames bring them.
    if (scrollView_->locations().empty() && citiesButton_->isSelected() && frameOnScreen())
        refreshCityLabels(scrollView_->currentBounds());
    // 8.
    if (auto menu = layerController()) menu->didReloadData();
}

// Turns the records into frames, stores the cut list in each matching displayed entry, then builds
// the common time axis, sets titles and slider, and at last picks the frame to show. The order
// matters: the merge reads the stored entries, and the choice of frame needs the finished dtgs_.
void OVMapViewController::applyFrameList(const std::string& parameter, const pf::Array& records) {
    // The time is taken once, so the window and the choice of the nearest frame refer to the same
    // moment.
    const pf::Date now = pf::Date::now();
    const MapFrameWindow::Frames all = MapFrameWindow::frames(records);
    // 2.
    const std::int64_t steps = MapFrameWindow::stepsSetting();
    // Stays empty when the parameter matches only a layer of the descriptor array and no displayed
    // entry. The single-list case below then shows the uncut frames.
    std::optional<MapFrameWindow::Frames> cut;
    for (auto& entry : currentDisplayParameters_) {
        auto layer = displayedLayer(entry);
        if (!layer || layer->paramID() != parameter) continue;
        cut = MapFrameWindow::cut(all, steps, now);
        // Storing is what lets a list wait for its partner: when the other layer's frames arrive,
        // the merge finds this one in its entry.
        MapFrameWindow::store(*cut, entry);
    }
    // 3.
    currentParameterID_ = baseNameForParameter(parameter);
    // 4.
    if (currentDisplayParameters_.size() < 2) {
        const MapFrameWindow::Frames& shown = cut ? *cut : all;
        dtgs_ = shown.dtgs;
        mtimes_ = shown.mtimes;
        // A single list has no forecast partner, so its last frame counts as the last observation:
        // 5 frames give 4, and an empty list gives -1.
        lastObsIndex_ = static_cast<std::int64_t>(dtgs_.size()) - 1;
    } else {
        std::vector<MapFrameWindow::Frames> lists;
        for (const auto& entry : currentDisplayParameters_) lists.push_back(MapFrameWindow::read(entry));
        MapFrameWindow::Merged merged = MapFrameWindow::merge(lists);
        dtgs_ = std::move(merged.dtgs);
        mtimes_ = std::move(merged.mtimes);
        // If the merge names no last observation, the former index stays, and so it may lie beyond
        // the new list. The slider code below limits it for that reason.
        if (merged.lastObsIndex) lastObsIndex_ = *merged.lastObsIndex;
        else if (!lists.front().dtgs.empty())
            pf::Log::write(pf::format("DID NOT FIND LAST OBS INDEX %@", std::string("no merged time matches")));
    }
    // 5. Titles by size class.
    const std::string name = currentParameterDesc_ ? areaName(*currentParameterDesc_).value_or("") : "";
    if (isRegularWidth()) {
        currentRegion_ = name;
        regionButton_->setTitle(name);
        regionButton_->setImage(nullptr);
        // The button's frame is set back to a fixed width after the title change, whatever the
        // length of the name.
        pf::Rect frame = regionButton_->frame();
        frame.width = kRegionButtonWidth;
        regionButton_->setFrame(frame);
    } else {
        titleLabel_->setText(name);
    }
    // 6.
    if (!dtgs_.empty()) {
        const double maximum = static_cast<double>(dtgs_.size() - 1);
        slider_->setMaximumValue(maximum);
        // The index is held between 0 and the last frame. With 13 frames and a last observation at
        // 8 the maximum is 12, the value 8 and the forecast starts at 8/12, about 0.67.
        const double value = std::min(static_cast<double>(std::max<std::int64_t>(lastObsIndex_, 0)), maximum);
        slider_->setValue(value);
        // One frame has no forecast part: never 0/0.
        slider_->setXstart(maximum > 0 ? value / maximum : 1.0);
        slider_->setDtgs(dtgs_);
        setPlayerItemsEnabled(true);
    } else if (currentParameterDesc_ &&
               currentParameterDesc_->serviceType() == MapParameterDescriptor::kBoundingBoxServiceType) {
        setPlayerItemsEnabled(false);
        // A layer of this service type can be shown without a frame list. One placeholder time
        // gives it a valid index 0, and mtimes_ gets one empty entry so that both lists keep the
        // same length. The player stays disabled because there is nothing to step through.
        dtgs_ = {pf::Date(0)};
        mtimes_ = {pf::Value()};
    } else {
        // No frames and no layer that could do without them: the layer is given up as the current
        // one, and the missing parameter id keeps a tap from bringing up the controls.
        currentParameterID_.reset();
        currentParameterDesc_.reset();
        slider_->setValue(0);
        slider_->setXstart(0);
        slider_->setDtgs({});
        setPlayerItemsEnabled(false);
    }
    // 7.
    try {
        currentDtg_ = -1;
        std::int64_t index = closestDtgIdxInArray(dtgs_, now);
        // A remembered time wins over the frame nearest to now, but only if the new list holds
        // exactly that time. This keeps the moment the user was looking at across a change of
        // layers.
        if (preSwitchDTG_) {
            const auto same = std::find(dtgs_.begin(), dtgs_.end(), *preSwitchDTG_);
            if (same != dtgs_.end()) index = same - dtgs_.begin();
        }
        // This replaces the value set for the last observation. The start of the forecast part
        // stays where it was put.
        slider_->setValue(static_cast<double>(index));
        updateDtgForce(true);
        // During the animation no badges are shown, so a list that arrives while playing leaves
        // them alone.
        if (!isPlaying_ && frameOnScreen()) {
            if (frameNearNow(currentDtg_)) {
                // The labels go first and come back last, because they are placed around the
                // badges that are on the map at that moment.
                scrollView_->removeLabels();
                scrollView_->displayWeatherLocations(weatherCities_, 0);
                scrollView_->displayLabelsAnimateDuration(0);
            } else {
                scrollView_->removeWeatherLocations();
                scrollView_->displayLabelsAnimateDuration(0);
            }
        }
    } catch (const std::exception& error) {
        pf::Log::write(std::string("map frame choice abandoned: ") + error.what());
    }
}

bool OVMapViewController::frameNearNow(std::int64_t index) const {
    // The negative case is tested before the cast to an unsigned type. A missing frame counts as
    // far from now.
    if (index < 0 || static_cast<std::size_t>(index) >= dtgs_.size()) return false;
    return std::fabs(dtgs_[static_cast<std::size_t>(index)].timeIntervalSince1970() -
                     pf::Date::now().timeIntervalSince1970()) < kWeatherBadgeWindow;
}

// ---- The frame shown ------------------------------------------------------------------------

void OVMapViewController::showFrameTime(pf::Date time) {
    const std::string text = dtgFormatter_.stringFromDate(time);
    indexLabel_->setText(text);
    timestamp_->setText(pf::format(" %@ ", text));
    timestamp_->sizeToFit();
}

// Takes the frame from the slider's position, so callers set the slider first. Without force,
// movements that round to the frame already shown end early and cause no reload.
void OVMapViewController::updateDtgForce(bool force) {
    try {
        // 1.
        const std::int64_t index = roundedIndex(slider_->value());
        // 2.
        if (index == currentDtg_ && !force) return;
        // 3.
        currentDtg_ = index;
        // The following frame wraps round at the end: with a maximum of 12, frame 11 is followed
        // by 12 and frame 12 by 0.
        nextDtg_ = index + 1 <= roundedIndex(slider_->maximumValue()) ? index + 1 : 0;
        // 4.
        if (!currentDisplayParameters_.empty()) {
            // With a pair of layers the first entry serves the observations and the second the
            // frames after them. If the last observation is 8, frame 8 uses entry 0 and frame 9
            // entry 1. The choice comes before the reload, so the tiles are asked for with the
            // right layer set.
            const bool forecast = lastObsIndex_ < index && currentParameterDescArray_.size() >= 2 &&
                                  currentDisplayParameters_.size() >= 2;
            if (auto layer = displayedLayer(currentDisplayParameters_[forecast ? 1 : 0])) currentParameterDesc_ = layer;
        }
        // 5.
        scrollView_->reloadData();
        // 6.
        if (auto time = frameOnScreen()) showFrameTime(*time);
        // 7. After the reload was asked for: the cache serves one still frame only.
        emptyTileCache();
    } catch (const std::exception& error) {
        // The index was already advanced before the failure, so an unforced call for the same
        // frame does not try again.
        pf::Log::write(std::string("map frame not shown: ") + error.what());
    }
}

void OVMapViewController::hideOrShowWeather() {
    if (!frameOnScreen()) return;
    // The calls below run only when the badges' state differs from what the frame needs. Dragging
    // through frames on one side of the limit thus does not place the labels anew each time.
    const bool near = frameNearNow(currentDtg_);
    if (near && !scrollView_->displaysWeather()) {
        scrollView_->removeLabels();
        scrollView_->displayWeatherLocations(weatherCities_, MapCityMarkers::kFadeDuration);
        scrollView_->displayLabelsAnimateDuration(0);
    } else if (!near && scrollView_->displaysWeather()) {
        // Once the badges are gone the labels may use the space they covered, so they are laid out
        // again.
        scrollView_->removeWeatherLocations();
        scrollView_->displayLabelsAnimateDuration(MapCityMarkers::kFadeDuration);
    }
}

// ---- Slider -----------------------------------------------------------------------------------

void OVMapViewController::sliderValueChanged() {
    // A slider position beyond the current list is ignored. With an empty list that covers
    // position 0 as well, since 0 >= 0 holds.
    if (slider_->value() >= static_cast<double>(dtgs_.size())) return;
    // A drag takes over from the animation; otherwise the next tick would move the slider away
    // from the user's position.
    if (isPlaying_) stopAnimation();
    updateDtgForce(false);
    if (!isPlaying_) hideOrShowWeather();
}

// The frames were already followed during the drag by sliderValueChanged, so lifting the finger
// only reports the event.
void OVMapViewController::sliderUp() {
    pf::AnalyticsSink::shared().logEvent(analytics::MapsTabSliderUpScrubbed);
    if (AnalyticsGate::isOpen())
        AnalyticsWrapper::sendEventWithCategory(analytics::CategoryMaps, analytics::maps::Scrubbing, "", 0);
}

// ---- Play and stop --------------------------------------------------------------------------

void OVMapViewController::startStopButtonPressed(pf::ui::Button* sender) {
    pf::AnalyticsSink::shared().logEvent(analytics::MapsTabPlayTapped);
    if (AnalyticsGate::isOpen())
        AnalyticsWrapper::sendEventWithCategory(analytics::CategoryMaps, analytics::maps::Play, "", 0);
    if (isPlaying_) {
        isPlaying_ = false;
        // The run loop keeps a scheduled timer alive by itself. Dropping our pointer alone would
        // let it go on firing, so it is invalidated first.
        if (timer_) timer_->invalidate();
        timer_.reset();
    } else if (!dtgs_.empty()) {
        isPlaying_ = true;
        // A repeating timer keeps its block until it is invalidated; a strong pointer in it would
        // hold the screen for as long as the animation runs.
        std::weak_ptr<OVMapViewController> weak = self();
        timer_ = pf::Timer::timerWithTimeInterval(kAnimationInterval, true, [weak] {
            if (auto screen = weak.lock()) screen->timerFired();
        });
        // The default mode only: the animation holds while the user drags the map.
        pf::RunLoop::main().addTimer(timer_, pf::RunLoop::kDefaultMode);
        // Badges belong to the present and would be wrong on most frames of the loop. They return
        // through hideOrShowWeather once the user stops on a frame or steps.
        scrollView_->removeWeatherLocations();
        scrollView_->reloadData();
    }
    // The pressed button may be missing, as when stopAnimation calls, or may be another one than
    // startStopButton_, so both are brought into line with the state. With no frames neither
    // branch ran and both end up unselected.
    if (sender) sender->setSelected(isPlaying_);
    startStopButton_->setSelected(isPlaying_);
}

void OVMapViewController::stopAnimation() {
    // The test is needed because the call below toggles: on a resting player it would start the
    // animation.
    if (isPlaying_) startStopButtonPressed(nullptr);
}

// The slider holds the index that updateDtgForce reads back, so it must be moved first. An
// unchanged index leads to no reload.
void OVMapViewController::moveSliderTo(std::int64_t index) {
    slider_->setValue(static_cast<double>(index), true);
    updateDtgForce(false);
}

// Tiles still loading hold the animation: the tick is dropped, not queued.
void OVMapViewController::timerFired() {
    // A dropped tick leaves currentDtg_ as it is, so the next tick tries the same step again and
    // no frame is skipped.
    if (mapService_->hasPendingDownloads() || dtgs_.empty()) return;
    const auto count = static_cast<std::int64_t>(dtgs_.size());
    // After the last frame the loop starts again at 0: with 5 frames, 3 leads to 4 and 4 to 0.
    moveSliderTo(currentDtg_ + 1 < count ? currentDtg_ + 1 : 0);
}

// ---- Stepping -------------------------------------------------------------------------------

void OVMapViewController::forwardButtonPressed() {
    if (dtgs_.empty()) return;
    // The animation is stopped first, so that no tick adds a further step and the badge check
    // below applies to a still frame.
    if (isPlaying_) stopAnimation();
    const auto count = static_cast<std::int64_t>(dtgs_.size());
    moveSliderTo(currentDtg_ + 1 < count ? currentDtg_ + 1 : 0);
    hideOrShowWeather();
}

void OVMapViewController::backButtonPressed() {
    if (dtgs_.empty()) return;
    if (isPlaying_) stopAnimation();
    const auto count = static_cast<std::int64_t>(dtgs_.size());
    // Going back from frame 0 leads to the last one. The value -1, no frame chosen, is below 1 too
    // and ends there as well.
    moveSliderTo(currentDtg_ < 1 ? count - 1 : currentDtg_ - 1);
    hideOrShowWeather();
}

// ---- The player controls on a tap -----------------------------------------------------------

void OVMapViewController::handleSingleTapAtPoint(MapScrollView&, const pf::Point&) {
    if (!controlsView_->isHidden()) {
        // The fade holds only the view, and weakly, so it needs nothing from the screen once it is
        // under way.
        std::weak_ptr<pf::ui::View> weak = controlsView_;
        pf::ui::View::animateWithDuration(
            kControlsFadeDuration, [weak] { if (auto v = weak.lock()) v->setAlpha(0); },
            [weak](bool) {
                if (auto v = weak.lock()) {
                    // The view is hidden only after the fade has ended. The opacity then returns
                    // to 1, so that it is not left transparent for code that merely unhides it.
                    v->setHidden(true);
                    v->setAlpha(1);
                }
            });
        return;
    }
    // Hiding is possible at any time, but showing needs a group and a parameter whose frame list
    // has arrived, since the controls have nothing to drive before that.
    if (!currentGroup_ || !currentParameterID_) return;
    // The opacity is set to 0 before the view is unhidden; otherwise it would flash up in full
    // before the fade begins.
    controlsView_->setAlpha(0);
    controlsView_->setHidden(false);
    std::weak_ptr<pf::ui::View> weak = controlsView_;
    pf::ui::View::animateWithDuration(kControlsFadeDuration, [weak] { if (auto v = weak.lock()) v->setAlpha(1); });
}

}  // namespace app
