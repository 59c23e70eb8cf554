#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/meteodb/SQLiteStatement.h"

namespace vbase {

// The weather text of one row of the mapping database's t_list_mapping, found by language and
// day or night (id_map), cloud cover (n) and weather code (ww). The query is prepared once on
// the shared connection and only re-bound per call; a lock lets callers on any thread share it.
class WeatherTextQuery {
public:
    // The one query of the process.
    static WeatherTextQuery& shared();

    // The day id_map of a language code: "de" 2900, "en" 2910 … "ru" 2986; any other code gives
    // the English texts, an absent one the first of the table.
    static int languageBase(const std::optional<std::string>& language);

    // The row's text, the empty text when it has none, none without a row or a database.
    std::optional<std::string> text(int idMap, int n, int ww);

    // Finalises the prepared query; the next text prepares it again.
    void finalize();

    WeatherTextQuery() = default;
    WeatherTextQuery(const WeatherTextQuery&) = delete;
    WeatherTextQuery& operator=(const WeatherTextQuery&) = delete;

private:
    SQLiteStatement* statementLocked();

    std::mutex mutex_;
    std::optional<SQLiteStatement> mapping_statement_;
};

}  // namespace vbase
