#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/store/FetchRequest.h"
#include "platform/store/FetchSQL.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/StoreSchema.h"

namespace testsupport {

// How SQLite plans, on the store file at `path`, the fetch the store runs for a template of
// `model`: one line per step ("SEARCH WSHour USING INDEX …" or "SCAN WSHour").
inline std::string queryPlan(const std::filesystem::path& path, const pf::ManagedObjectModel& model, const char* name,
                             const pf::Dictionary& variables) {
    const pf::StoreSchema schema(model);
    const auto request = model.fetchRequestFromTemplate(name, variables);
    if (!request) throw std::invalid_argument(std::string("no template ") + name);
    const pf::FetchSQL sql(schema, model.requireEntity(request->entityName()), *request);
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The store may still be writing on its own queue.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* statement = nullptr;
    std::string plan;
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql.select()).c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        plan = std::string("cannot plan: ") + sqlite3_errmsg(db);
    }
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        plan += reinterpret_cast<const char*>(sqlite3_column_text(statement, 3));
        plan += "\n";
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return plan;
}

}  // namespace testsupport
