/*
 * Answers reverse geocoding with a result set beforehand. Each lookup is counted at once and takes
 * its answer and placemark at that moment, so later use of the setters does not alter it.
 */
#include "platform/location/ScriptedGeocoder.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/location/LocationError.h"

namespace pf {

void ScriptedGeocoder::reverseGeocodeLocation(const Location& location, Geocoder::Completion completion) {
    ++lookups_;
    // Everything the answer needs is copied, so that it does not depend on this object.
    Placemark placemark = placemark_;
    // Replaces the scripted location, so the placemark lies where the caller asked.
    placemark.location = location;
    const Answer answer = answer_;
    // Mutable because the case without a locality clears it in the block's own copy.
    DispatchQueue::main().async([answer, placemark, completion = std::move(completion)]() mutable {
        switch (answer) {
            case Answer::error:
                return completion({}, Error(LocationError::kDomain, LocationError::kGeocodeFoundNoResult));
            case Answer::empty:
                return completion({}, Error());
            case Answer::noLocality:
                placemark.locality.reset();
                return completion({placemark}, Error());
            case Answer::placemark:
                return completion({placemark}, Error());
        }
    });
}

}  // namespace pf
