/*
 * Builds a plain forecast hour from a dictionary and makes its display texts, each formatted on
 * first reading and then served from its slot in texts_.
 */
#include "VeltranoBaseFramework/data/records/HourWrapper.h"

#include "VeltranoBaseFramework/data/units/WeatherValueTexts.h"

namespace vbase {
namespace {

// kSlots must stay last: it is the number of slots given to KeptTexts, which throws for a slot
// beyond it.
enum Slot : std::size_t { kTt, kPrrr, kRrr, kSun, kWindSpeed, kSlots };

}  // namespace

HourWrapper::HourWrapper(const pf::Dictionary& dict) : HourFields(dict, kKeys), texts_(kSlots) {}

std::string HourWrapper::formattedTt() const {
    return texts_.text(kTt, [this] { return WeatherValueTexts::temperature(tt()); });
}

std::string HourWrapper::formattedPrrr() const {
    return texts_.text(kPrrr, [this] { return WeatherValueTexts::percent(prrr()); });
}

std::string HourWrapper::formattedRrr() const {
    return texts_.text(kRrr, [this] { return WeatherValueTexts::precipitation(rrr()); });
}

std::string HourWrapper::formattedSun() const {
    return texts_.text(kSun, [this] { return WeatherValueTexts::sunMinutes(sun()); });
}

std::string HourWrapper::formattedSimpleWindSpeed() const {
    return texts_.text(kWindSpeed, [this] { return WeatherValueTexts::windSpeed(ff(), false); });
}

// Uses the constructor's own key list, so the result can build another HourWrapper.
pf::Dictionary HourWrapper::asDict() const { return valuesOf(kKeys); }

}  // namespace vbase
