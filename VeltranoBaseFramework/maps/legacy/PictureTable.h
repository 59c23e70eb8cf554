#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/meteodb/SQLiteStatement.h"
#include "platform/foundation/Date.h"

namespace vbase {

class ImageDescriptor;
class SQLiteConnection;

// The statements of the legacy picture lists on the mapping database: the rows of t_data_pics
// and the regions of t_list_country_to_region. Each is prepared once, on the connection of its
// first use, and kept until it is finalised; a call with another connection (another working
// copy) prepares it afresh there. The list lock keeps a list from being read while another is
// written; the row lock guards the shared insert statement.
class PictureTable {
public:
    static constexpr const char* kInsertStatement = "INSERT OR REPLACE into t_data_pics values(?,?,?,?,?,?,?)";
    static constexpr const char* kObservedStatement =
        "Select * from t_data_pics WHERE loadedWithCountry = ? and type = ? and dtg >= ? order by dtg desc limit ?";
    static constexpr const char* kForecastStatement =
        "Select * from t_data_pics WHERE loadedWithCountry = ? and type = ? and dtg >= ? order by dtg asc limit ?";
    static constexpr const char* kAreaStatement =
        "SELECT * FROM t_data_pics WHERE area = ? and type = ? and dtg >= ? order by dtg desc limit ?";
    static constexpr const char* kRegionStatement =
        "Select regionname from t_list_country_to_region where id_country = ?";

    using Pictures = std::vector<std::shared_ptr<ImageDescriptor>>;

    static PictureTable& shared();

    // Rows of one country: the forecast query (oldest first) or the observed one (newest first).
    Pictures selectCountry(const SQLiteConnection& db, std::int64_t country, const std::string& type,
                           pf::Date since, std::int64_t limit, bool forecast);
    // Rows of one area, newest first.
    Pictures selectArea(const SQLiteConnection& db, const std::string& area, const std::string& type,
                        pf::Date since, std::int64_t limit);
    // The region name of the country's last row; none when there is none or it is empty.
    std::optional<std::string> regionName(const SQLiteConnection& db, std::int64_t country);
    // Writes one row under the row lock; SQLite's answer to the step.
    int insert(const SQLiteConnection& db, const ImageDescriptor& picture, pf::Date insertTime);

    // SQLite found the working copy corrupt: ask for a fresh copy at the next start.
    static void requestFreshDatabase();

    // Held around a whole list write.
    std::unique_lock<std::mutex> lockLists() { return std::unique_lock(listMutex_); }

    // The three list queries and the region query; then the insert statement.
    void finalizeListStatements();
    void finalizeInsertStatement();

    PictureTable() = default;
    PictureTable(const PictureTable&) = delete;
    PictureTable& operator=(const PictureTable&) = delete;

private:
    // One kept statement and the lock of its use.
    struct Slot {
        const char* sql;
        std::mutex mutex;
        std::optional<SQLiteStatement> statement;
    };

    static SQLiteStatement* preparedLocked(Slot& slot, const SQLiteConnection& db);
    static void finalize(Slot& slot);
    Pictures readRows(Slot& slot, const SQLiteConnection& db, std::int64_t limit,
                      const std::function<bool(SQLiteStatement&)>& bindKey, pf::Date since);

    std::mutex listMutex_;
    Slot insert_{kInsertStatement, {}, {}};
    Slot observed_{kObservedStatement, {}, {}};
    Slot forecast_{kForecastStatement, {}, {}};
    Slot area_{kAreaStatement, {}, {}};
    Slot region_{kRegionStatement, {}, {}};
};

}  // namespace vbase
