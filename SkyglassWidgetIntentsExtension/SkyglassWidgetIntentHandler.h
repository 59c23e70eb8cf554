#pragma once

#include <functional>

#include "SkyglassWidgetExtension/presentation/intent/SearchLocationIntentHandling.h"
#include "platform/foundation/Object.h"
#include "platform/location/Geocoder.h"

namespace intents {

// Resolves and handles the widget's location intent while the user edits a widget. Holds nothing
// that changes, so the host may call it on any thread; every completion is called exactly once.
class SkyglassWidgetIntentHandler : public virtual pf::Object, public widget::SearchLocationIntentHandling {
public:
    // Reverse geocoding; the answer comes on the geocoder's thread, never before the call returns.
    using ReverseGeocode = std::function<void(const pf::Location&, pf::Geocoder::Completion)>;

    // A new platform geocoder for every lookup.
    static ReverseGeocode platformGeocoder();

    explicit SkyglassWidgetIntentHandler(ReverseGeocode geocode = platformGeocoder());

    // Following the device needs no place; a chosen place is taken as it is; otherwise the
    // device's newest fix is reverse-geocoded. A place that cannot be found asks the user for one.
    void resolveLocation(const widget::SearchLocationIntent& intent,
                         std::function<void(pf::PlacemarkResolutionResult)> completion) override;
    // Absent counts as false.
    void resolveFollowmylocation(const widget::SearchLocationIntent& intent,
                                 std::function<void(pf::BooleanResolutionResult)> completion) override;
    // Both always succeed, with no user activity.
    bool handle(const widget::SearchLocationIntent& intent,
                std::function<void(widget::SearchLocationIntentResponse)> completion) override;
    bool confirm(const widget::SearchLocationIntent& intent,
                 std::function<void(widget::SearchLocationIntentResponse)> completion) override;

private:
    const ReverseGeocode geocode_;
};

}  // namespace intents
