#pragma once

#include <optional>
#include <string>

#include "platform/location/Geocoder.h"

namespace pf {

// A geocoder whose answer a test or host sets beforehand: one placemark, an error, an empty
// list, or a placemark without locality. Each lookup answers once, on the main queue and never
// before returning, also when the geocoder itself is gone by then.
class ScriptedGeocoder {
public:
    enum class Answer { placemark, error, empty, noLocality };

    explicit ScriptedGeocoder(Answer answer = Answer::placemark, Placemark placemark = {})
        : answer_(answer), placemark_(std::move(placemark)) {}

    void setAnswer(Answer answer) { answer_ = answer; }
    void setPlacemark(Placemark placemark) { placemark_ = std::move(placemark); }
    int lookups() const { return lookups_; }

    void reverseGeocodeLocation(const Location& location, Geocoder::Completion completion);

private:
    Answer answer_;
    Placemark placemark_;
    int lookups_ = 0;
};

}  // namespace pf
