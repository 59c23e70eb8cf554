/*
 * Answers the host's questions about the location intent through completions. The place is settled
 * in a fixed order: the follow flag, then a chosen place, then the device's last fix, which goes
 * through the injected geocoder. The first two and the missing fix are answered before the call
 * returns, the geocoded place later.
 */
#include "SkyglassWidgetIntentsExtension/SkyglassWidgetIntentHandler.h"

#include "SkyglassWidgetExtension/presentation/location/WidgetLocationManager.h"

namespace intents {

namespace {

// The user is asked to pick a place when the device's own cannot be found.
pf::PlacemarkResolutionResult placeNotFound() { return pf::PlacemarkResolutionResult::needsValue(); }

widget::SearchLocationIntentResponse handled() {
    return widget::SearchLocationIntentResponse(widget::SearchLocationIntentResponseCode::success, nullptr);
}

}  // namespace

// Wrapped as a function so that the constructor can be given another lookup in its place.
SkyglassWidgetIntentHandler::ReverseGeocode SkyglassWidgetIntentHandler::platformGeocoder() {
    return [](const pf::Location& location, pf::Geocoder::Completion completion) {
        pf::Geocoder().reverseGeocodeLocation(location, std::move(completion));
    };
}

SkyglassWidgetIntentHandler::SkyglassWidgetIntentHandler(ReverseGeocode geocode) : geocode_(std::move(geocode)) {}

void SkyglassWidgetIntentHandler::resolveLocation(const widget::SearchLocationIntent& intent,
                                                  std::function<void(pf::PlacemarkResolutionResult)> completion) {
    // The flag comes before the chosen place: an intent that has both is answered with
    // notRequired, and its place is not looked at.
    if (intent.followmylocation().value_or(false)) return completion(pf::PlacemarkResolutionResult::notRequired());
    if (auto chosen = intent.location()) return completion(pf::PlacemarkResolutionResult::success(std::move(*chosen)));

    // Made and dropped on the host's thread: it is only read here, and the device reaches it on
    // the main queue through a weak reference, so a worker may own it.
    const auto manager = widget::WidgetLocationManager::create();
    // This reads the fix the manager already has and does not wait for a new one, so without a fix
    // the user is asked at once.
    const auto fix = manager->locationManager()->location();
    if (!fix) return completion(placeNotFound());
    // The completion moves into the callback, which is the only one left to call it on this path.
    geocode_(*fix, [completion = std::move(completion)](std::vector<pf::Placemark> placemarks, pf::Error error) {
        // An error and an empty list end alike; this test must come first, since front() needs at
        // least one element.
        if (error || placemarks.empty()) return completion(placeNotFound());
        completion(pf::PlacemarkResolutionResult::success(std::move(placemarks.front())));
    });
}

void SkyglassWidgetIntentHandler::resolveFollowmylocation(const widget::SearchLocationIntent& intent,
                                                          std::function<void(pf::BooleanResolutionResult)> completion) {
    completion(pf::BooleanResolutionResult::success(intent.followmylocation().value_or(false)));
}

bool SkyglassWidgetIntentHandler::handle(const widget::SearchLocationIntent&,
                                         std::function<void(widget::SearchLocationIntentResponse)> completion) {
    completion(handled());
    return true;
}

bool SkyglassWidgetIntentHandler::confirm(const widget::SearchLocationIntent&,
                                          std::function<void(widget::SearchLocationIntentResponse)> completion) {
    completion(handled());
    return true;
}

}  // namespace intents
