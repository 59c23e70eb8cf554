/*
 * Builds a ProjectorConf for a region from a property list in a bundle. initWithRegion() checks
 * the name, finds and reads the file and passes its contents to fromValue(), which feeds each
 * entry through setField(). Failure to get a usable list ends in a null pointer, whereas a bad
 * single entry is logged and the rest still loads.
 */
#include "Veltrano/maps/player/ProjectorConf.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "Veltrano/shell/analytics/CrashReportLog.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/PropertyList.h"

namespace app {
namespace {

// A whole number of a property list, saturated to 32 bits; a real is cut towards zero.
std::int32_t wholeNumber(double value) {
    // Converting NaN to an integer is undefined and clamp() would let it through; infinities
    // become 0 here as well and are not saturated.
    if (!std::isfinite(value)) return 0;
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    // The clamp must come before the cast, which is undefined out of range: 3e9 becomes
    // 2147483647, and -2.7 becomes -2.
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), low, high));
}

// Looks the key up, case included, in two tables of member pointers. Returns false for an unknown
// key and then leaves conf untouched; a new field needs a row here to be loaded.
bool setField(ProjectorConf& conf, const std::string& key, double value) {
    struct Whole {
        const char* name;
        std::int32_t ProjectorConf::*field;
    };
    struct Real {
        const char* name;
        double ProjectorConf::*field;
    };
    static constexpr Whole wholes[] = {{"PType", &ProjectorConf::PType},
                                       {"documentWidth", &ProjectorConf::documentWidth},
                                       {"documentHeight", &ProjectorConf::documentHeight}};
    static constexpr Real reals[] = {{"standardParallel1", &ProjectorConf::standardParallel1},
                                     {"standardParallel2", &ProjectorConf::standardParallel2},
                                     {"latitudeAngle", &ProjectorConf::latitudeAngle},
                                     {"longitudeAngle", &ProjectorConf::longitudeAngle},
                                     {"rotationAngle", &ProjectorConf::rotationAngle},
                                     {"xTranslation", &ProjectorConf::xTranslation},
                                     {"yTranslation", &ProjectorConf::yTranslation},
                                     {"xscale", &ProjectorConf::xscale},
                                     {"yscale", &ProjectorConf::yscale}};
    for (const Whole& whole : wholes) {
        // The comma operator makes this store the value first and then return true.
        if (key == whole.name) return conf.*whole.field = wholeNumber(value), true;
    }
    for (const Real& real : reals) {
        if (key == real.name) return conf.*real.field = std::isfinite(value) ? value : 0, true;
    }
    return false;
}

}  // namespace

bool ProjectorConf::isRegionName(const std::string& region) {
    // The test for empty is needed because all_of() is true of an empty range. Dots and slashes
    // fail, so "../x" is refused.
    return !region.empty() && std::all_of(region.begin(), region.end(), [](char c) {
        // The cast matters: isalnum() is undefined for negative values, which a plain char may
        // hold.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

std::shared_ptr<ProjectorConf> ProjectorConf::initWithRegion(const std::string& region) {
    return initWithRegion(region, pf::Bundle::forDeliverable("Veltrano"));
}

std::shared_ptr<ProjectorConf> ProjectorConf::initWithRegion(const std::string& region, const pf::Bundle& bundle) {
    // The region comes from feeds and the mapping database: it may only name a file, never a path.
    if (!isRegionName(region)) {
        crashReportLog("no projection for the region name \"" + region + "\"");
        return nullptr;
    }
    const auto file = bundle.pathForResource(pf::format(kFileFormat, region), "plist");
    // A region without a file is no error worth a log entry; the caller just gets null.
    if (!file) return nullptr;
    pf::Error error;
    const auto list = pf::PropertyList::readFile(*file, &error);
    if (!list) {
        crashReportLog("projection list unreadable: " + file->filename().string() + ": " + error.localizedDescription());
        return nullptr;
    }
    return fromValue(*list);
}

std::shared_ptr<ProjectorConf> ProjectorConf::fromValue(const pf::Value& list) {
    const pf::Dictionary* entries = list.dictionary();
    // A list whose root is not a dictionary gives null, while an empty dictionary gives a
    // configuration with its defaults.
    if (!entries) return nullptr;
    auto conf = std::make_shared<ProjectorConf>();
    for (const auto& [key, value] : *entries) {
        const std::optional<double> number = value.numberValue();
        if (!number) {
            // One call does two jobs: it sets a known field to 0 and tells by its result whether
            // the key is known at all.
            if (setField(*conf, key, 0)) crashReportLog("projection field " + key + " is no number; taken as 0");
            else crashReportLog("projection list: unknown key " + key + " passed over");
            continue;
        }
        if (!setField(*conf, key, *number)) crashReportLog("projection list: unknown key " + key + " passed over");
    }
    return conf;
}

}  // namespace app
