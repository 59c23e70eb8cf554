#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Date.h"

namespace vbase {
class ImageList;
class LocationResult;
class SQLiteConnection;
}  // namespace vbase

namespace app {

// The legacy radar and satellite picture lists read from the mapping database, and the rule that
// decides when new lists are due. `lastPicUpdate` counts from the platform's reference date
// (2001), while the pictures' times in the database count from 1970.
class PictureLists {
public:
    static constexpr const char* kRadarType = "radar";
    static constexpr const char* kSatelliteType = "satellit";
    // No new request within this long of the last one, however empty the lists.
    static constexpr double kMinimumRequestInterval = 60;
    // A list whose newest picture was stored longer ago than this is stale.
    static constexpr double kMaximumInsertAge = 900;

    // The satellite list of the region around the location when it has coordinates, else the
    // list of the country; the pictures oldest first.
    static std::shared_ptr<vbase::ImageList> list(std::int64_t countryId, const std::string& type,
                                                  const vbase::LocationResult* location, vbase::SQLiteConnection* db);

    // Whether new lists should be requested now: never within 60 s of the last request; then when
    // either list is empty or its newest picture was stored more than 900 s ago.
    bool isRequestDue(pf::Date now, const vbase::ImageList& radar, const vbase::ImageList& satellite) const;
    void markRequested(pf::Date now) { lastPicUpdate_ = now.timeIntervalSinceReferenceDate(); }
    // The next check may request at once.
    void reset() { lastPicUpdate_ = 0; }
    double lastPicUpdate() const { return lastPicUpdate_; }

private:
    static bool isStale(pf::Date now, const vbase::ImageList& list);

    double lastPicUpdate_ = 0;
};

}  // namespace app
