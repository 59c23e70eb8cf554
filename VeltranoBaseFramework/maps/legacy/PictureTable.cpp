/*
 * Reads and writes picture rows and looks up region names through five kept SQLite statements, one
 * per slot. A call locks its slot, fetches the statement through preparedLocked, binds, steps, and
 * lets a ResetOnExit guard make it ready for the next call. The list queries share readRows and
 * differ only in slot and in how their first two parameters are bound. Lists take listMutex_
 * before the slot's mutex, while inserts and region lookups take the slot's mutex alone. A thread
 * holding lockLists() can therefore insert, but would deadlock if it ran a list query.
 */
#include "VeltranoBaseFramework/maps/legacy/PictureTable.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

#include "VeltranoBaseFramework/data/meteodb/MeteoDB.h"
#include "VeltranoBaseFramework/data/meteodb/SQLiteConnection.h"
#include "VeltranoBaseFramework/maps/legacy/ImageDescriptor.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

namespace vbase {

namespace {

// Pictures of the satellite regions are shared by every country that shows them.
constexpr std::array<std::string_view, 6> kSatelliteAreas = {"eu", "na", "sa", "af", "as", "au"};

// The comparison is exact and case-sensitive: "eu" matches, "EU" does not.
bool isSatelliteArea(std::string_view area) {
    for (std::string_view satellite : kSatelliteAreas)
        if (area == satellite) return true;
    return false;
}

// Columns in table order.
enum Column { kDtg, kArea, kType, kBaseUrl, kName, kCountry, kInsertDtg };

// SQL NULL becomes an empty optional instead of a date built from 0, mirroring bindOptionalDate on
// the writing side.
std::optional<pf::Date> dateColumn(const SQLiteStatement& statement, int column) {
    if (statement.isNull(column)) return std::nullopt;
    return pf::Date(statement.columnDouble(column));
}

// The list queries use "select *", so the Column values must follow the table's column order; a
// column inserted in the middle would shift every field after it. NULL texts are read as empty
// strings.
std::shared_ptr<ImageDescriptor> pictureFromRow(const SQLiteStatement& row) {
    auto picture = std::make_shared<ImageDescriptor>();
    picture->setDtg(dateColumn(row, kDtg));
    picture->setArea(row.columnText(kArea).value_or(""));
    picture->setImgtype(row.columnText(kType).value_or(""));
    picture->setBaseUrl(row.columnText(kBaseUrl).value_or(""));
    picture->setName(row.columnText(kName).value_or(""));
    picture->setLoadedWith(row.columnInt64(kCountry));
    picture->setInsertdtg(dateColumn(row, kInsertDtg));
    return picture;
}

// Building the initializer list runs every bind before this check, so a failed one does not stop
// those after it.
bool allSucceeded(std::initializer_list<int> results) {
    return std::all_of(results.begin(), results.end(), [](int result) { return result == SQLITE_OK; });
}

// A row stored with a NULL dtg is not found by the list queries, because "dtg >= ?" is never true
// for NULL.
int bindOptionalDate(SQLiteStatement& statement, int index, const std::optional<pf::Date>& date) {
    return date ? statement.bindDouble(index, date->timeIntervalSince1970()) : statement.bindNull(index);
}

}  // namespace

PictureTable& PictureTable::shared() {
    static PictureTable table;
    return table;
}

// Only sets the flag: the open connection and the kept statements are left as they are.
void PictureTable::requestFreshDatabase() {
    pf::Log::write("mapping database reported corrupt while writing pictures; it is copied afresh at the next start");
    pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
    defaults.setBool(true, MeteoDB::kDeleteDBKey);
    defaults.synchronize();
}

// The caller must hold slot.mutex, and may use the returned pointer only while holding it, since
// finalize or a call with another connection destroys the statement. When preparing fails the
// result is null and the slot stays empty, so the next call tries again.
SQLiteStatement* PictureTable::preparedLocked(Slot& slot, const SQLiteConnection& db) {
    if (slot.statement && !slot.statement->belongsTo(db)) slot.statement.reset();
    if (!slot.statement) slot.statement = SQLiteStatement::prepare(db, slot.sql);
    return slot.statement ? &*slot.statement : nullptr;
}

// Taking the slot's mutex waits for a running query or insert to finish. The slot remains usable:
// its next use prepares the statement again.
void PictureTable::finalize(Slot& slot) {
    std::lock_guard lock(slot.mutex);
    slot.statement.reset();
}

// Locks one slot after another and leaves listMutex_ alone, so it can be called while lockLists()
// is held. A query running in between can fill an already emptied slot again.
void PictureTable::finalizeListStatements() {
    finalize(observed_);
    finalize(forecast_);
    finalize(area_);
    finalize(region_);
}

void PictureTable::finalizeInsertStatement() { finalize(insert_); }

// The binder fills parameters 1 and 2; this method fills 3 with the earliest date and 4 with the
// limit. In SQLite a negative limit means no limit, and 0 gives no rows.
PictureTable::Pictures PictureTable::readRows(Slot& slot, const SQLiteConnection& db, std::int64_t limit,
                                              const std::function<bool(SQLiteStatement&)>& bindKey,
                                              pf::Date since) {
    std::lock_guard lists(listMutex_);
    std::lock_guard lock(slot.mutex);
    SQLiteStatement* statement = preparedLocked(slot, db);
    if (!statement) return {};
    // Declared after the locks, so it is destroyed before them and the reset happens while the
    // slot is still locked, on the early returns too.
    SQLiteStatement::ResetOnExit resetOnExit(*statement);
    // A failed bind gives an empty list, which the caller cannot tell from a query without
    // matches.
    if (!bindKey(*statement) || statement->bindDouble(3, since.timeIntervalSince1970()) != SQLITE_OK ||
        statement->bindInt64(4, limit) != SQLITE_OK)
        return {};
    Pictures pictures;
    int result = SQLITE_ROW;
    while ((result = statement->step()) == SQLITE_ROW) pictures.push_back(pictureFromRow(*statement));
    // An error part-way is logged, and the rows read before it are still returned.
    if (result != SQLITE_DONE) pf::Log::write("reading pictures failed: " + db.errorMessage());
    return pictures;
}

PictureTable::Pictures PictureTable::selectCountry(const SQLiteConnection& db, std::int64_t country,
                                                   const std::string& type, pf::Date since, std::int64_t limit,
                                                   bool forecast) {
    // Both statements take their parameters in the same order, so one binder serves them. The
    // limit cuts from opposite ends: with pictures at times 1, 2, 3 and 4, since 2 and limit 2,
    // the forecast query gives 2, 3 and the observed one 4, 3.
    return readRows(forecast ? forecast_ : observed_, db, limit,
                    [&](SQLiteStatement& statement) {
                        return statement.bindInt64(1, country) == SQLITE_OK &&
                               statement.bindText(2, type) == SQLITE_OK;
                    },
                    since);
}

// The country is not part of this query, so it also finds satellite pictures, which insert stores
// under country 0 and selectCountry does not return for any other country.
PictureTable::Pictures PictureTable::selectArea(const SQLiteConnection& db, const std::string& area,
                                                const std::string& type, pf::Date since, std::int64_t limit) {
    return readRows(area_, db, limit,
                    [&](SQLiteStatement& statement) {
                        return statement.bindText(1, area) == SQLITE_OK && statement.bindText(2, type) == SQLITE_OK;
                    },
                    since);
}

// Two threads may ask at once, so the statement has a lock of its own; the list lock is not
// taken, since a region lookup runs while a list is being filled.
std::optional<std::string> PictureTable::regionName(const SQLiteConnection& db, std::int64_t country) {
    std::lock_guard lock(region_.mutex);
    SQLiteStatement* statement = preparedLocked(region_, db);
    if (!statement) return std::nullopt;
    SQLiteStatement::ResetOnExit resetOnExit(*statement);
    if (statement->bindInt64(1, country) != SQLITE_OK) return std::nullopt;
    // Later rows overwrite earlier ones, so a NULL name in the last row gives no name even if an
    // earlier row had one. The query has no order clause, so which row comes last is up to SQLite.
    std::optional<std::string> name;
    while (statement->step() == SQLITE_ROW) name = statement->columnText(0);
    if (name && name->empty()) return std::nullopt;
    return name;
}

// Success is SQLITE_DONE, not SQLITE_OK. SQLITE_ERROR is also returned when preparing or binding
// fails, in which case nothing was stepped or logged here.
int PictureTable::insert(const SQLiteConnection& db, const ImageDescriptor& picture, pf::Date insertTime) {
    std::lock_guard lock(insert_.mutex);
    SQLiteStatement* statement = preparedLocked(insert_, db);
    if (!statement) return SQLITE_ERROR;
    SQLiteStatement::ResetOnExit resetOnExit(*statement);
    // A picture of area "eu" loaded with country 49 is stored with country 0, so the row does not
    // depend on which country loaded it.
    const std::int64_t country = isSatelliteArea(picture.area()) ? 0 : picture.loadedWith();
    // Column counts from 0 as SQLite's result columns do, but bind parameters count from 1, hence
    // the + 1: kDtg binds parameter 1 and kInsertDtg parameter 7, the last placeholder.
    const bool bound = allSucceeded({bindOptionalDate(*statement, kDtg + 1, picture.dtg()),
                                     statement->bindText(kArea + 1, picture.area()),
                                     statement->bindText(kType + 1, picture.imgtype()),
                                     statement->bindText(kBaseUrl + 1, picture.baseUrl()),
                                     statement->bindText(kName + 1, picture.name()),
                                     statement->bindInt64(kCountry + 1, country),
                                     statement->bindDouble(kInsertDtg + 1, insertTime.timeIntervalSince1970())});
    if (!bound) return SQLITE_ERROR;
    const int result = statement->step();
    if (result != SQLITE_DONE) pf::Log::write("writing a picture failed: " + db.errorMessage());
    return result;
}

}  // namespace vbase
