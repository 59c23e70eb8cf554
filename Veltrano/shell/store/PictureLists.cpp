/*
 * Reads a picture list from the mapping database, sorts it by picture time and tells when a fresh
 * one is due. The request rule puts a minimum pause before a staleness test on both lists. It only
 * answers: the caller records a request through markRequested, or the pause never starts.
 */
#include "Veltrano/shell/store/PictureLists.h"

#include <algorithm>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/maps/legacy/ImageDescriptor.h"
#include "VeltranoBaseFramework/maps/legacy/ImageList.h"

namespace app {

std::shared_ptr<vbase::ImageList> PictureLists::list(std::int64_t countryId, const std::string& type,
                                                     const vbase::LocationResult* location,
                                                     vbase::SQLiteConnection* db) {
    // Radar goes by country even when a location is given; the satellite type needs both
    // coordinates, else it falls back to the country too.
    const bool aroundPoint = type == kSatelliteType && location && location->longitude() && location->latitude();
    auto images = aroundPoint ? vbase::ImageList::withLongitude(location->longitude()->doubleValue(),
                                                                location->latitude()->doubleValue(), type, db)
                              : vbase::ImageList::withCountryId(countryId, type, db);
    auto pictures = images->images();
    // Stable, so pictures of equal time keep the order in which they were read.
    std::stable_sort(pictures.begin(), pictures.end(), [](const auto& a, const auto& b) {
        return a->compareDTG(*b) == std::partial_ordering::less;
    });
    images->setImages(std::move(pictures));
    return images;
}

bool PictureLists::isStale(pf::Date now, const vbase::ImageList& list) {
    const auto& pictures = list.images();
    if (pictures.empty()) return true;
    // Searched rather than taken from the end, so the answer does not depend on list() having
    // sorted.
    const auto newest = std::max_element(pictures.begin(), pictures.end(), [](const auto& a, const auto& b) {
        return a->compareDTG(*b) == std::partial_ordering::less;
    });
    // The newest picture is chosen by its own time, but its age counts from when it was stored.
    // Stored 900 s ago is still fresh, 901 s is stale, and no storing time counts as stale.
    const auto inserted = (*newest)->insertdtg();
    return !inserted || now.timeIntervalSinceDate(*inserted) > kMaximumInsertAge;
}

bool PictureLists::isRequestDue(pf::Date now, const vbase::ImageList& radar, const vbase::ImageList& satellite) const {
    // Exactly 60 s after the last request is still too early.
    if (now.timeIntervalSinceReferenceDate() - lastPicUpdate_ <= kMinimumRequestInterval) return false;
    return isStale(now, satellite) || isStale(now, radar);
}

}  // namespace app
