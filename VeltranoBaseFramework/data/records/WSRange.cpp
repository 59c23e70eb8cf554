/*
 * Builds a stored interval's one-line text from its raw values.
 */
#include "VeltranoBaseFramework/data/records/WSRange.h"

namespace vbase {

std::string WSRange::description() const {
    return value(WeatherKeys::date).description() + " " + value(WeatherKeys::insertDtg).description();
}

}  // namespace vbase
