/*
 * Looks up weather texts through one kept statement, which is prepared on first use and prepared
 * again after finalize or a change of connection. A caller typically takes the day identifier from
 * languageBase and passes it to text. The mutex covers binding, stepping and reading as one unit,
 * since they share the statement's state.
 */
#include "VeltranoBaseFramework/data/meteodb/WeatherTextQuery.h"

#include <sqlite3.h>

#include <array>
#include <string_view>
#include <utility>

#include "VeltranoBaseFramework/data/meteodb/MeteoDB.h"
#include "VeltranoBaseFramework/data/meteodb/SQLiteConnection.h"

namespace vbase {

namespace {

constexpr const char* kMappingQuery = "SELECT * from t_list_mapping where id_map =? and n = ? and ww = ? limit 1";
// The weather text is the fourth column in table order.
constexpr int kTextColumn = 3;

// The first entry doubles as the answer for an absent language, so the order matters.
constexpr std::array<std::pair<std::string_view, int>, 9> kLanguageBases = {{
    {"de", 2900},
    {"en", 2910},
    {"pl", 2920},
    {"nl", 2930},
    {"fr", 2940},
    {"es", 2950},
    {"sv", 2960},
    {"it", 2970},
    {"ru", 2986},
}};
constexpr int kEnglishBase = 2910;

}  // namespace

WeatherTextQuery& WeatherTextQuery::shared() {
    static WeatherTextQuery query;
    return query;
}

int WeatherTextQuery::languageBase(const std::optional<std::string>& language) {
    if (!language) return kLanguageBases.front().second;
    // The match is exact: "pl" gives 2920, while "pl-PL" or "PL" falls through to 2910.
    for (const auto& [code, base] : kLanguageBases)
        if (*language == code) return base;
    return kEnglishBase;
}

std::optional<std::string> WeatherTextQuery::text(int idMap, int n, int ww) {
    std::lock_guard lock(mutex_);
    SQLiteStatement* statement = statementLocked();
    if (!statement) return std::nullopt;
    // Declared after the lock, so the reset runs while the mutex is still held. SQLite refuses to
    // bind to a statement that was stepped and not reset, so each exit below has to pass through
    // it.
    SQLiteStatement::ResetOnExit resetOnExit(*statement);
    if (statement->bindInt64(1, idMap) != SQLITE_OK || statement->bindInt64(2, n) != SQLITE_OK ||
        statement->bindInt64(3, ww) != SQLITE_OK)
        return std::nullopt;
    if (statement->step() != SQLITE_ROW) return std::nullopt;
    return statement->columnText(kTextColumn).value_or("");
}

void WeatherTextQuery::finalize() {
    std::lock_guard lock(mutex_);
    mapping_statement_.reset();
}

// The caller must hold mutex_ for as long as it uses the returned pointer, because finalize
// destroys the statement. A failed prepare leaves nothing behind and is tried again on the next
// call.
SQLiteStatement* WeatherTextQuery::statementLocked() {
    SQLiteConnection* connection = MeteoDB::sharedManager().dbConnection();
    if (!connection) return nullptr;
    // A statement kept from another connection (another caches folder) is of no use here.
    if (mapping_statement_ && !mapping_statement_->belongsTo(*connection)) mapping_statement_.reset();
    if (!mapping_statement_) mapping_statement_ = SQLiteStatement::prepare(*connection, kMappingQuery);
    return mapping_statement_ ? &*mapping_statement_ : nullptr;
}

}  // namespace vbase
