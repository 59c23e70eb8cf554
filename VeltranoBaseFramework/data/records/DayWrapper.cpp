/*
 * Fills a plain forecast day from a dictionary through DayFields' key list.
 */
#include "VeltranoBaseFramework/data/records/DayWrapper.h"

namespace vbase {

DayWrapper::DayWrapper(const pf::Dictionary& dict) : DayFields(dict, kKeys) {}

}  // namespace vbase
