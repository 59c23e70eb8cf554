// What the map screen lays over the weather layer: city labels, the weather badges of tapped
// cities, the layer's legend, the own position, the parallax motion and the action popover.

#include <algorithm>
#include <cmath>
#include <exception>

#include "Veltrano/favourites/LocationManager.h"
#include "Veltrano/maps/badges/OVMapWeatherDetailView.h"
#include "Veltrano/maps/screen/OVMapViewController.h"
#include "Veltrano/maps/screen/MapScreens.h"
#include "Veltrano/maps/tiled/MapScrollView.h"
#include "Veltrano/shell/interface/OVActivityViewController.h"
#include "Veltrano/shell/analytics/AnalyticsEvents.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "VeltranoBaseFramework/data/location/OVLocationIDService.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoBaseFramework/maps/menu/BoundingRect.h"
#include "VeltranoBaseFramework/maps/menu/MapArea.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/pictures/OVMapCityAnnotation.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/location/Location.h"
#include "platform/net/URLSession.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/presentation/PopoverPresentationController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/view/MotionEffect.h"
#include "platform/ui/view/Screen.h"

namespace app {

using Cities = MapCityMarkers::Cities;

namespace {

constexpr const char* kParallaxKey = "parallax";

bool analyticsOn() { return AnalyticsGate::isOpen(); }

}  // namespace

std::string OVMapViewController::legendAddressForScale(std::string address, double scale) {
    const auto png = address.find(".png");
    if (scale > 1 && png != std::string::npos) address = address.substr(0, png) + "@2x.png";
    return address;
}

namespace {

// The prefix test is case sensitive and looks at nothing but the scheme, so a file path or a bare
// host name fails it.
bool isWebAddress(const std::string& address) {
    return address.starts_with("http://") || address.starts_with("https://");
}

}  // namespace

// ---- Which cities lie in a rectangle --------------------------------------------------------

Cities OVMapViewController::citiesInRect(const Cities& cities, const vbase::MapRect& rect,
                                         std::optional<std::int64_t> maximumLevel) {
    // The origin is the north-west corner and the height is negative, as
    // refreshCityLabelsForRegion builds it: latitude 60 with height -10 gives north 60 and south
    // 50. The edges are narrowed to float because the city coordinates are read as float, so both
    // sides of the comparison have the same precision.
    const float west = static_cast<float>(rect.origin.x);
    const float east = static_cast<float>(rect.origin.x + rect.width);
    const float north = static_cast<float>(rect.origin.y);
    const float south = static_cast<float>(rect.origin.y + rect.height);
    Cities inside;
    for (const auto& city : cities) {
        // Empty entries and cities lacking either coordinate are passed over, since the reads
        // below dereference both.
        if (!city || !city->longitude() || !city->latitude()) continue;
        // Without a maximum level this test drops out and cities of all levels stay in. With one,
        // a city whose level equals the maximum is still kept.
        if (maximumLevel && city->level() > *maximumLevel) continue;
        const float lon = city->longitude()->floatValue();
        const float lat = city->latitude()->floatValue();
        // The comparisons are strict: a city exactly on an edge is outside, and a rectangle of
        // zero width or height holds no city.
        if (west < lon && lon < east && south < lat && lat < north) inside.push_back(city);
    }
    return inside;
}

// Filters in the background; the result reaches the screen on the main queue, if it still exists.
void OVMapViewController::filterCities(const vbase::MapRect& rect, std::optional<std::int64_t> maximumLevel,
                                       std::function<void(OVMapViewController&, Cities)> then) {
    // The worker holds the screen weakly, so a long filter run does not keep a closed screen
    // alive. It gets its own copy of the cities_ handle and reads nothing from the screen object
    // itself.
    std::weak_ptr<OVMapViewController> weak = self();
    pf::DispatchQueue::global().async([weak, all = cities_, rect, maximumLevel, then = std::move(then)]() mutable {
        Cities found = citiesInRect(*all, rect, maximumLevel);
        // The found cities and the callback are moved on, not copied, which is why both lambdas
        // are mutable. The weak pointer is locked only here on the main queue, where the callback
        // may touch views.
        pf::DispatchQueue::main().async([weak, found = std::move(found), then = std::move(then)]() mutable {
            if (auto screen = weak.lock()) then(*screen, std::move(found));
        });
    });
}

// ---- Labels on and off ----------------------------------------------------------------------

void OVMapViewController::citiesButtonPressed() {
    citiesButton_->setSelected(!citiesButton_->isSelected());
    // The new state is stored before any filtering starts, so the choice is kept even if the
    // result is dropped later.
    pf::UserDefaults::standardUserDefaults().setBool(citiesButton_->isSelected(), kShowLocationsKey);
    if (citiesButton_->isSelected()) {
        // The rectangle is read now, at the press, and no maximum level is passed. The answer
        // arrives later on the main queue, so the callback has to look at the button again.
        filterCities(scrollView_->currentBounds(), std::nullopt, [](OVMapViewController& screen, Cities found) {
            // Switched off again while the filter ran: nothing to show.
            if (!screen.citiesButton_->isSelected()) return;
            // weatherCities_ is read on delivery, not at the press, so a badge tapped on or off
            // while the filter ran is taken into account.
            screen.scrollView_->addLocations(found, screen.weatherCities_);
        });
    } else {
        // Switching off needs no filter and acts at once. Both lists are passed as absent, unlike
        // the far-off frames in refreshCityLabels, which pass labels but no badge list.
        scrollView_->addLocations(std::nullopt, std::nullopt);
    }
    if (analyticsOn()) AnalyticsWrapper::sendEventWithCategory(analytics::CategoryMaps, analytics::maps::SwitchOverlay, "", 0);
}

// ---- Labels after the visible rectangle changed ---------------------------------------------

void OVMapViewController::refreshCityLabels(const vbase::MapRect& bounds) {
    // The frames as they are now: a later list must not decide what this rectangle shows.
    const std::vector<pf::Date> frames = dtgs_;
    // The index is captured together with the copied frames, because it means something only in
    // that list. After a layer change the same number could point to another time.
    const std::int64_t index = currentDtg_;
    std::weak_ptr<OVMapViewController> weak = self();
    // The search captures its rectangle and the cities handle by value, so it can run without the
    // screen. All levels are let in here.
    auto find = [all = cities_, bounds] { return citiesInRect(*all, bounds, std::nullopt); };
    panFilter_.request(std::move(find), [weak, frames, index](Cities found) {
        auto screen = weak.lock();
        // Both conditions may have changed since the request: the screen can be closed or the
        // labels switched off, and then the result is dropped.
        if (!screen || !screen->citiesButton_->isSelected()) return;
        if (screen->currentParameterDesc_) {
            // An index of -1 means that no frame has been chosen yet. Nothing is called in that
            // case, so the labels stay as they were until didFinishProductionDownloadWithDicts
            // asks again.
            if (index < 0 || static_cast<std::size_t>(index) >= frames.size()) return;
            // The distance is absolute, so a frame in the past and one equally far ahead are
            // treated alike.
            const double distance = std::fabs(frames[static_cast<std::size_t>(index)].timeIntervalSince1970() -
                                              pf::Date::now().timeIntervalSince1970());
            // Badges show present weather, so they accompany the labels only for a frame less than
            // kWeatherBadgeWindow from now. For other frames the badge list is left out while the
            // labels still appear.
            if (distance < kWeatherBadgeWindow) screen->scrollView_->addLocations(found, screen->weatherCities_);
            else screen->scrollView_->addLocations(found, std::nullopt);
            return;
        }
        // With no layer chosen there is no frame to compare with the present, so the badges are
        // shown together with the labels.
        screen->scrollView_->addLocations(found, screen->weatherCities_);
        if (screen->weatherCities_.empty()) return;
        try {
            // Without a layer the time label has no frame to name, so it takes the date of the
            // first observation for the city added last. presentWeatherForLocation appends to
            // weatherCities_, which makes back() the latest tapped one.
            const auto newest =
                vbase::WeatherService::sharedManager().weatherLastObsForLocation(screen->weatherCities_.back(), true);
            if (!newest.empty() && newest.front() && newest.front()->date()) screen->showFrameTime(*newest.front()->date());
        } catch (const std::exception& error) {
            // The labels are already placed at this point, so a failing lookup costs only the time
            // text, which keeps its former value.
            pf::Log::write(std::string("map labels: no observation time: ") + error.what());
        }
    });
}

// ---- Labels after a region choice -----------------------------------------------------------

void OVMapViewController::refreshCityLabelsForRegion() {
    // The region stays unset when the first layer has no area, no list of rectangles, or a list
    // with only empty entries.
    std::optional<vbase::MapRect> region;
    const auto first = currentParameterDescArray_.empty() ? nullptr : currentParameterDescArray_.front();
    if (first && first->mapArea() && first->mapArea()->boundingRects()) {
        // The limits start inverted, so the first rectangle replaces each of them. Rectangles of 5
        // to 15 east, 55 to 47 north and of 10 to 20 east, 50 to 45 north give west 5, east 20,
        // north 55 and south 45.
        double west = 180, east = -180, north = -90, south = 90;
        bool any = false;
        for (const auto& rect : *first->mapArea()->boundingRects()) {
            if (!rect) continue;
            any = true;
            west = std::min(west, rect->longitude1());
            east = std::max(east, rect->longitude2());
            north = std::max(north, rect->latitude1());
            south = std::min(south, rect->latitude2());
        }
        // The height is south minus north and thus negative, the form citiesInRect expects. The
        // limits of the example above become origin (5, 55), width 15 and height -10. Without a
        // single usable rectangle the inverted start values must not get out, hence the flag.
        if (any) region = vbase::MapRect{{west, north}, east - west, south - north};
    }
    // The lambda captures nothing and gets the screen as an argument, so it serves both the direct
    // call below and the delayed delivery through filterCities.
    auto apply = [](OVMapViewController& screen, Cities found) {
        if (!screen.citiesButton_->isSelected()) return;
        if (!screen.currentParameterDesc_) return screen.scrollView_->addLocations(found, screen.weatherCities_);
        // The first frame takes the badges away.
        if (screen.currentDtg_ < 1 || !screen.frameOnScreen()) return screen.scrollView_->removeWeatherLocations();
        // A frame far from now that is not the first one leaves labels and badges as they are.
        if (screen.frameNearNow(screen.currentDtg_)) screen.scrollView_->addLocations(found, screen.weatherCities_);
    };
    // With no region there is nothing to filter: the same rules run at once on an empty list.
    if (!region) return apply(*this, {});
    // The current resolution serves as the maximum level, so cities with a higher level are left
    // out until the map is zoomed in further.
    filterCities(*region, scrollView_->resolution(), apply);
}

// ---- A weather badge ------------------------------------------------------------------------

void OVMapViewController::presentWeatherForLocation(MapScrollView&, const std::shared_ptr<vbase::Location>& location,
                                                    pf::ui::View& marker) {
    // Only city annotations can carry a badge. A tap on another kind of location does nothing.
    auto city = std::dynamic_pointer_cast<vbase::OVMapCityAnnotation>(location);
    if (!city) return;
    // 1. A second tap takes the badge away.
    for (const auto& subview : marker.subviews()) {
        auto badge = std::dynamic_pointer_cast<OVMapWeatherDetailView>(subview);
        // A badge whose symbol is hidden does not count as shown, so such a tap goes on to add a
        // badge instead of removing one.
        if (!badge || badge->symbol().isHidden()) continue;
        badge->removeFromSuperview();
        // The city leaves the list along with its view; otherwise the next refresh would bring the
        // badge back. The return right after also ends the loop over subviews that the removal has
        // just changed.
        std::erase_if(weatherCities_, [&](const auto& kept) { return kept && MapCityMarkers::sameCity(*kept, *city); });
        return;
    }
    // 2.
    if (!city->uid() && city->latitude() && city->longitude()) {
        // The weather is looked up by location id. A city without one gets it from its coordinates
        // and keeps it, so a later tap skips this search. Results below 1 mean no match and are
        // not stored.
        const std::int64_t found =
            lbsService_->findLocationIdForLat(city->latitude()->floatValue(), city->longitude()->floatValue());
        if (found >= 1) city->setUid(vbase::Number(found));
    }
    // 3.
    if (!city->uid() || city->uid()->integerValue() < 1) return;
    // 4.
    scrollView_->cities().addWeatherLocation(city, marker, 0);
    // The new badge covers what the labels were placed around: they are placed again, around it.
    scrollView_->removeLabels();
    // The duration of 0 places the labels without a fade, in the same step in which the old ones
    // were removed.
    scrollView_->displayLabelsAnimateDuration(0);
    // weatherCities_ outlives the badge views: frames far from now take the badges off the map but
    // leave the list alone. The tapped city may therefore be listed already, and a second entry is
    // avoided.
    const bool listed = std::any_of(weatherCities_.begin(), weatherCities_.end(),
                                    [&](const auto& kept) { return kept && MapCityMarkers::sameCity(*kept, *city); });
    if (!listed) weatherCities_.push_back(city);
}

// ---- Legend ---------------------------------------------------------------------------------

void OVMapViewController::legendButtonPressed() {
    // The visibility is flipped first because the fetch returns at once for a hidden legend.
    // Closing the legend therefore loads nothing, while opening it asks for the current layer's
    // picture.
    legendView_->setHidden(!legendView_->isHidden());
    fetchLegendForParameterDescriptor(currentParameterDesc_);
}

// While the legend is hidden this has no effect; the picture is then fetched when the user opens
// it.
void OVMapViewController::showLegendFor(const std::shared_ptr<vbase::MapParameterDescriptor>& layer) {
    fetchLegendForParameterDescriptor(layer);
}

// The address comes with the menu from outside: only web addresses are read, with a time limit.
void OVMapViewController::fetchLegendForParameterDescriptor(const std::shared_ptr<vbase::MapParameterDescriptor>& layer) {
    if (legendView_->isHidden() || !layer || !layer->legend()) return;
    // The scale is capped at 2 because "@2x" is the largest variant asked for. A screen of scale 3
    // loads that one, and the picture is marked with scale 2 below.
    const double scale = std::min(pf::ui::Screen::mainScreen().scale(), 2.0);
    const std::string address = legendAddressForScale(*layer->legend(), scale);
    if (!isWebAddress(address)) {
        pf::Log::write("legend address is no web address; no legend: " + address);
        // The picture of the previous layer must not stay beside a layer it does not belong to.
        legendView_->setImage(nullptr);
        return;
    }
    std::weak_ptr<OVMapViewController> weak = self();
    // The request is synchronous and blocks its thread until the answer or the timeout, so it runs
    // away from the main queue.
    pf::DispatchQueue::global().async([weak, layer, address, scale] {
        std::shared_ptr<pf::Image> picture;
        try {
            const pf::URLRequest request(address, pf::URLRequestCachePolicy::UseProtocolCachePolicy, kLegendTimeout);
            const pf::URLTransferResult result = pf::URLSession::shared().sendSynchronous(request);
            // An answer without a response object passes if there was no error; with one, the
            // status must be below 400. So 200 goes on to decoding, while 404 leaves the picture
            // empty.
            const bool ok = !result.error && (!result.response || result.response->statusCode() < 400);
            if (ok) {
                if (auto decoded = pf::Image::decode(result.data)) {
                    picture = std::make_shared<pf::Image>(std::move(*decoded));
                    picture->setScale(scale);
                }
            }
        } catch (const std::exception& error) {
            pf::Log::write(std::string("legend not read: ") + error.what());
        }
        // This step runs after a failure too. The picture is then null, and setting it clears an
        // older legend.
        pf::DispatchQueue::main().async([weak, layer, picture] {
            auto screen = weak.lock();
            // A legend that comes after its layer left the screen is not shown.
            if (!screen || !screen->layerDisplayed(layer)) return;
            screen->legendView_->setImage(picture);
        });
    });
}

// The layers of a group of type 2 are shown together and take turns as the current one, frame by
// frame: each stays in play while it is among the displayed ones.
bool OVMapViewController::layerDisplayed(const std::shared_ptr<vbase::MapParameterDescriptor>& layer) const {
    if (!layer || !currentParameterDesc_) return false;
    // Layers are compared as objects, not by their id, so a descriptor created anew for the same
    // parameter does not count as displayed.
    return std::any_of(currentDisplayParameters_.begin(), currentDisplayParameters_.end(),
                       [&](const pf::Dictionary& entry) { return displayedLayer(entry) == layer; });
}

// ---- Own position ---------------------------------------------------------------------------

void OVMapViewController::locateMePressed(pf::ui::Button* sender) {
    // A caller without a button acts on the screen's own one.
    pf::ui::Button& button = sender ? *sender : *locateMeButton_;
    button.setSelected(!button.isSelected());
    if (button.isSelected()) {
        // The button is switched back off if location services are disabled. If they are on but no
        // position is known yet, it stays selected, and the next fix delivered to
        // didUpdateLocation moves the map.
        if (!LocationManager::locationServicesEnabled()) {
            LocationManager::showNoLocationServicesMessageIn(*this);
            button.setSelected(false);
        } else if (auto own = LocationManager::shared().currentLocation()) {
            showNewLocation({own->coordinate().longitude, own->coordinate().latitude});
        }
    }
    if (analyticsOn()) AnalyticsWrapper::sendEventWithCategory(analytics::CategoryMaps, analytics::maps::LocateMe, "", 0);
    pf::AnalyticsSink::shared().logEvent(analytics::MapsTabLocateMeTapped);
}

void OVMapViewController::didUpdateLocation(const pf::Notification& notification) {
    const auto found = notification.userInfo.find(LocationManager::kNewLocationKey);
    auto fix = found == notification.userInfo.end() ? nullptr : found->second.objectAs<pf::Location>();
    if (!fix) {
        // A failed fix is reported only while the user waits for a position. Deselecting the
        // button also keeps the message from returning with each further failure.
        if (!locateMeButton_->isSelected()) return;
        locateMeButton_->setSelected(false);
        LocationManager::showLocationErrorMessageIn(*this);
        return;
    }
    showNewLocation({fix->coordinate().longitude, fix->coordinate().latitude});
}

// Takes x as longitude and y as latitude, the order both callers use. The position is passed to
// the map each time, but the map moves there only while the button is selected.
void OVMapViewController::showNewLocation(const pf::Point& position) {
    scrollView_->setCurrentLocation(position);
    if (!locateMeButton_->isSelected()) return;
    auto area = std::make_shared<vbase::MapArea>();
    area->setName(std::string("custom"));
    std::optional<vbase::MenuNumber> maxZoom = vbase::MenuNumber::fromValue(pf::Value(kMaximumResolution));
    std::optional<vbase::MenuNumber> minZoom = vbase::MenuNumber::fromValue(pf::Value(kMinimumResolution));
    // The limits of the first displayed layer replace the general ones as a pair, even where the
    // layer leaves one unset.
    if (!currentDisplayParameters_.empty()) {
        const auto layer = displayedLayer(currentDisplayParameters_.front());
        if (layer && layer->mapArea()) {
            maxZoom = layer->mapArea()->maxZoom();
            minZoom = layer->mapArea()->minZoom();
        }
    }
    area->setMaxZoom(maxZoom);
    area->setMinZoom(minZoom);
    auto corner = std::make_shared<vbase::BoundingRect>();
    // Both corners are the same point. The area has no extent and only names the centre, while the
    // zoom limits set above bound how close the map may go.
    corner->setLongitude1(position.x);
    corner->setLatitude1(position.y);
    corner->setLongitude2(position.x);
    corner->setLatitude2(position.y);
    area->setBoundingRects(std::make_shared<vbase::BoundingRects>(vbase::BoundingRects{corner}));
    scrollView_->setVisibleArea(area, true, true);
}

// ---- Parallax -------------------------------------------------------------------------------

void OVMapViewController::applyParallax() {
    // The stored setting is compared with the effects actually present on the view, so repeated
    // calls change nothing and the frame is not enlarged twice.
    const bool on = pf::UserDefaults::standardUserDefaults().boolForKey(kParallaxKey);
    const bool moving = !scrollView_->motionEffects().empty();
    if (on && !moving) {
        const pf::Rect frame = scrollView_->frame();
        // The view grows by the outset on all four sides, so shifting it with the tilt does not
        // bare its edges. The content inset is set along with it.
        scrollView_->setFrame({frame.x - kParallaxOutset, frame.y - kParallaxOutset, frame.width + 2 * kParallaxOutset,
                               frame.height + 2 * kParallaxOutset});
        scrollView_->setContentInset({kParallaxInset, kParallaxInset, kParallaxInset, kParallaxInset});
        using Effect = pf::ui::InterpolatingMotionEffect;
        auto horizontal = std::make_shared<Effect>("center.x", Effect::Type::TiltAlongHorizontalAxis);
        auto vertical = std::make_shared<Effect>("center.y", Effect::Type::TiltAlongVerticalAxis);
        for (const auto& effect : {horizontal, vertical}) {
            // The minimum is positive and the maximum negative, so the map moves against the tilt.
            effect->setMinimumRelativeValue(kParallaxRelativeValue);
            effect->setMaximumRelativeValue(-kParallaxRelativeValue);
        }
        auto group = std::make_shared<pf::ui::MotionEffectGroup>();
        group->setMotionEffects({horizontal, vertical});
        scrollView_->addMotionEffect(group);
    } else if (!on && moving) {
        const pf::Rect frame = scrollView_->frame();
        // Undoes the enlargement above exactly. Both branches must use the same outset, or the
        // frame would drift with each change of the setting.
        scrollView_->setFrame({frame.x + kParallaxOutset, frame.y + kParallaxOutset, frame.width - 2 * kParallaxOutset,
                               frame.height - 2 * kParallaxOutset});
        scrollView_->setContentInset({});
        // The loop runs over a copy, because each removal changes the view's own list.
        const auto effects = scrollView_->motionEffects();
        for (const auto& effect : effects) scrollView_->removeMotionEffect(effect.get());
    }
}

// ---- Action popover -------------------------------------------------------------------------

void OVMapViewController::actionButtonPressed() {
    auto popover = pf::ui::Storyboard::named(MapScreens::kStoryboard)
                       ->instantiateViewControllerWithIdentifier(OVActivityViewController::kSceneIdentifier);
    if (!popover) return;
    popover->setModalPresentationStyle(ModalPresentationStyle::Popover);
    if (auto activity = std::dynamic_pointer_cast<OVActivityViewController>(popover)) {
        // Asking for the view makes the controller load it; the button used next belongs to that
        // view.
        activity->view();
        // The popover's button keeps this handler, so a strong pointer would let the popover hold
        // the screen.
        std::weak_ptr<OVMapViewController> weak = self();
        activity->actionButton()->addTarget(pf::ui::Control::TouchUpInside,
                                            [weak](pf::ui::Control&, const pf::ui::Event*) {
                                                if (auto screen = weak.lock()) screen->openInGlobora();
                                            });
    }
    // Source view, rectangle and delegate have to be set before presenting, since the popover
    // needs an anchor to point at. The popover is its own delegate if it implements that
    // interface.
    if (auto* presentation = popover->popoverPresentationController()) {
        presentation->setBackgroundColor(pf::Color::colorWithWhite(0));
        presentation->setSourceView(globoraButton_);
        presentation->setSourceRect(globoraButton_->bounds());
        if (auto delegate = std::dynamic_pointer_cast<pf::ui::PopoverPresentationControllerDelegate>(popover))
            presentation->setDelegate(delegate);
    }
    presentViewController(popover, true);
}

}  // namespace app
