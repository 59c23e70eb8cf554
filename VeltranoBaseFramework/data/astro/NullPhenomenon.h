#pragma once

#include <string>

#include "platform/foundation/Exception.h"

namespace vbase {

// Raised by the sun times for a day on which the sun neither rises nor sets. Every caller
// catches it and turns it into its own answer (daylight or not, all or no sunshine, an error).
class NullPhenomenon : public pf::Exception {
public:
    static constexpr const char* kName = "NullPhenomenon";
    // The sun stays above the horizon all day.
    static constexpr const char* kReasonPolarDay = "sun";
    // The sun stays below it.
    static constexpr const char* kReasonPolarNight = "nosun";

    explicit NullPhenomenon(std::string reason) : pf::Exception(kName, std::move(reason)) {}

    bool isPolarDay() const { return reason() == kReasonPolarDay; }
};

}  // namespace vbase
