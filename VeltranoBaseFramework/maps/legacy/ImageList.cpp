/*
 * Fills picture lists from the database and writes them back. The factories pick the query:
 * satellite pictures are selected by region name, other kinds by country, while withArea goes
 * straight to the area query. Each query appends the rows from PictureTable to images_, bounded by
 * a time window and a limit taken from the user settings. writeToDB stores the list in one
 * transaction under PictureTable's list lock, on the shared connection rather than one passed in.
 * The satellite regions sit in a process-wide cache with its own mutex.
 */
#include "VeltranoBaseFramework/maps/legacy/ImageList.h"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>

#include "VeltranoBaseFramework/data/meteodb/MeteoDB.h"
#include "VeltranoBaseFramework/data/meteodb/SQLiteConnection.h"
#include "VeltranoBaseFramework/maps/legacy/ImageDescriptor.h"
#include "VeltranoBaseFramework/maps/legacy/PictureTable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

namespace vbase {

namespace {

constexpr const char* kNumImgKey = "numImg";
constexpr const char* kNumProgImgKey = "numProgImg";

struct RegionRow {
    const char* name;
    double x, y, width, height;
};

// Longitude and latitude of the west and south edges, then the extent, in degrees.
constexpr RegionRow kSatelliteRegions[] = {
    {"au", 70, -50, 110, 60}, {"eu", -30, 36, 70, 45},  {"na", -170, 15, 130, 55},
    {"sa", -100, -60, 70, 75}, {"af", -30, -40, 100, 76}, {"as", 20, 0, 160, 70},
};

// The satellite regions, made on first use and forgotten by finalizeStatements.
struct RegionCache {
    std::mutex mutex;
    std::optional<std::vector<OVPath>> regions;
};

RegionCache& regionCache() {
    static RegionCache cache;
    return cache;
}

// Any kind that begins with "prog" counts, so "progradar" is a forecast while "precradar" is
// observed.
bool isForecastKind(const std::string& type) { return type.starts_with("prog"); }

// A failed commit that leaves the transaction open is rolled back, so the connection can go on.
bool needsRollback(int commitResult) {
    // The low byte is the primary SQLite code. An extended code such as SQLITE_IOERR_FSYNC, 1034,
    // gives 1034 & 0xff = 10, which is SQLITE_IOERR, so it takes the same branch.
    switch (commitResult & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_NOMEM:
        case SQLITE_INTERRUPT:
        case SQLITE_IOERR:
        case SQLITE_FULL:
            return true;
        default:
            return false;
    }
}

}  // namespace

ImageList::ImageList() : defaults_(&pf::UserDefaults::standardUserDefaults()) { images_.reserve(10); }

std::shared_ptr<ImageList> ImageList::withCountryId(std::int64_t countryId, std::string type, SQLiteConnection* db) {
    auto list = std::make_shared<ImageList>();
    list->type_ = type;
    if (type != kSatelliteKind) {
        list->queryTableWithCountryId(countryId, type, db);
        return list;
    }
    // Without a connection or a known region no query runs, and the caller gets an empty list, not
    // null.
    if (std::optional<std::string> region = list->regionForCountryId(countryId, db))
        list->queryTableWithArea(*region, type, db);
    return list;
}

std::shared_ptr<ImageList> ImageList::withLongitude(double longitude, double latitude, std::string type,
                                                    SQLiteConnection* db) {
    auto list = std::make_shared<ImageList>();
    list->type_ = type;
    if (type != kSatelliteKind) {
        list->queryTableWithCountryId(countryIDForLongitude(longitude, latitude, type), type, db);
        return list;
    }
    if (std::optional<std::string> region = regionForLongitude(longitude, latitude, type))
        list->queryTableWithArea(*region, type, db);
    return list;
}

std::shared_ptr<ImageList> ImageList::withArea(std::string area, std::string type, SQLiteConnection* db) {
    auto list = std::make_shared<ImageList>();
    list->type_ = type;
    // Of the three factories only this one records the area; the others leave area_ unset even
    // when they query by region.
    list->area_ = area;
    list->queryTableWithArea(area, type, db);
    return list;
}

// Returns a copy made under the lock, so a caller can go on reading its regions while
// finalizeStatements clears the cache.
std::vector<OVPath> ImageList::loadSatAreas() {
    RegionCache& cache = regionCache();
    std::lock_guard lock(cache.mutex);
    if (!cache.regions) {
        std::vector<OVPath> regions;
        for (const RegionRow& row : kSatelliteRegions) {
            OVPath region(row.x, row.y, row.width, row.height);
            region.setName(row.name);
            regions.push_back(std::move(region));
        }
        cache.regions = std::move(regions);
    }
    return *cache.regions;
}

std::optional<std::string> ImageList::regionForLongitude(double longitude, double latitude,
                                                         const std::string& /*type*/) {
    const MapPoint point{static_cast<float>(longitude), static_cast<float>(latitude)};
    // The rectangles overlap, so table order decides: longitude 30, latitude 50 lies in both "eu"
    // (-30 to 40, 36 to 81) and "as" (20 to 180, 0 to 70), and "eu" is returned because its row
    // comes first.
    for (const OVPath& region : loadSatAreas())
        if (region.contains(point)) return region.name();
    return std::nullopt;
}

std::int64_t ImageList::countryIDForLongitude(double /*longitude*/, double /*latitude*/, const std::string& /*type*/) {
    return kDefaultCountryID;
}

std::optional<std::size_t> ImageList::bestRegionForPoint(MapPoint /*point*/, const std::vector<OVPath>& regions) {
    if (regions.empty()) return std::nullopt;
    return 0;
}

void ImageList::finalizeStatements() {
    PictureTable::shared().finalizeListStatements();
    // The cache lock is taken only after PictureTable has returned, so it is not held during that
    // call. The next loadSatAreas builds the regions again.
    RegionCache& cache = regionCache();
    std::lock_guard lock(cache.mutex);
    cache.regions.reset();
}

std::optional<std::string> ImageList::regionForCountryId(std::int64_t countryId, SQLiteConnection* db) const {
    if (!db) return std::nullopt;
    return PictureTable::shared().regionName(*db, countryId);
}

std::int64_t ImageList::limitFor(const char* setting, std::int32_t interval) const {
    // The setting counts in steps of the interval: a setting of 4 with interval 5 passes on a
    // limit of 20.
    return interval * defaults_->integerForKey(setting);
}

void ImageList::queryTableWithCountryId(std::int64_t countryId, const std::string& type, SQLiteConnection* db) {
    queryTableWithCountryId(countryId, type, db, isForecastKind(type));
}

void ImageList::queryTableWithCountryId(std::int64_t countryId, const std::string& type, SQLiteConnection* db,
                                        bool forecast) {
    if (!db) return;
    const pf::Date now = pf::Date::now();
    // The list's own kind wins; the argument serves only while type_ is unset. The window and the
    // limit follow `forecast`, which the shorter overload derives from the argument.
    const std::string& kind = type_.value_or(type);
    PictureTable::Pictures rows =
        forecast ? PictureTable::shared().selectCountry(*db, countryId, kind, now.dateByAddingTimeInterval(-kForecastWindow),
                                                        limitFor(kNumProgImgKey, progImageInterval_), true)
                 : PictureTable::shared().selectCountry(*db, countryId, kind, now.dateByAddingTimeInterval(-kObservedWindow),
                                                        limitFor(kNumImgKey, imageInterval_), false);
    // Existing entries stay, so running a query twice can list the same picture twice.
    images_.insert(images_.end(), rows.begin(), rows.end());
}

void ImageList::queryTableWithArea(const std::string& area, const std::string& type, SQLiteConnection* db) {
    if (!db) return;
    // Area queries have no forecast branch: they use the five-day window and the numImg limit
    // whatever the type.
    const pf::Date since = pf::Date::now().dateByAddingTimeInterval(-kObservedWindow);
    PictureTable::Pictures rows =
        PictureTable::shared().selectArea(*db, area, type, since, limitFor(kNumImgKey, imageInterval_));
    images_.insert(images_.end(), rows.begin(), rows.end());
}

bool ImageList::writeToDB() {
    // Held until the method returns, so it spans BEGIN, the picture writes and the COMMIT or
    // ROLLBACK.
    std::unique_lock lock = PictureTable::shared().lockLists();
    const SQLiteConnection* db = MeteoDB::sharedManager().dbConnection();
    if (!db) return true;
    db->execute("BEGIN");
    for (const std::shared_ptr<ImageDescriptor>& picture : images_)
        if (!picture->writeToDB(db)) break;
    // A picture that fails only ends the loop, and COMMIT still runs: if the third of five fails,
    // the first two are kept and the last two are not tried.
    const int commit = db->execute("COMMIT");
    if (commit != SQLITE_OK)
        pf::Log::write("picture list not committed (" + std::to_string(commit) + "): " + db->errorMessage());
    if (needsRollback(commit)) db->execute("ROLLBACK");
    // Corruption is not among the codes of needsRollback; it leads to a request for a fresh
    // database instead. The mask lets extended corruption codes match as well.
    if ((commit & 0xff) == SQLITE_CORRUPT) PictureTable::requestFreshDatabase();
    return true;
}

bool ImageList::containsDTG(pf::Date dtg) const {
    return std::any_of(images_.begin(), images_.end(),
                       [dtg](const std::shared_ptr<ImageDescriptor>& picture) { return picture->dtg() == dtg; });
}

std::string ImageList::description() const {
    pf::Array pictures;
    for (const std::shared_ptr<ImageDescriptor>& picture : images_) pictures.emplace_back(picture);
    return pf::Value(std::move(pictures)).description();
}

}  // namespace vbase
