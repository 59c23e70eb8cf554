#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace pf {
class Bundle;
}

namespace app {

// The projection of the player's pictures of one region, read from the application's
// "projector_<region>.plist": one dictionary whose keys are the field names below, each with a
// number. A missing field stays 0. Made once per region change and not changed afterwards.
struct ProjectorConf {
    static constexpr const char* kFileFormat = "projector_%@";

    std::int32_t PType = 0;
    std::int32_t documentWidth = 0;
    std::int32_t documentHeight = 0;
    double standardParallel1 = 0;
    double standardParallel2 = 0;
    double latitudeAngle = 0;
    double longitudeAngle = 0;
    double rotationAngle = 0;
    double xTranslation = 0;
    double yTranslation = 0;
    double xscale = 0;
    double yscale = 0;

    // None when the region is no plain name (letters, digits, "-" and "_"), the file is missing
    // or it holds no dictionary. Values of the wrong type leave their field 0, unknown keys are
    // passed over; both are logged.
    static std::shared_ptr<ProjectorConf> initWithRegion(const std::string& region);
    static std::shared_ptr<ProjectorConf> initWithRegion(const std::string& region, const pf::Bundle& bundle);
    // The same from a property list's value (none unless a dictionary).
    static std::shared_ptr<ProjectorConf> fromValue(const pf::Value& list);
    // The plain names a region may have.
    static bool isRegionName(const std::string& region);
};

}  // namespace app
