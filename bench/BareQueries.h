/*
 * Reads a weather page's rows straight through SQLite. The constructor opens the database
 * read-only and prepares three statements, which each run binds, steps through and resets, so only
 * the first use pays for parsing the SQL. One connection and its statements belong to one object.
 */
#pragma once

// The weather page's reads as plain SQLite queries, the bare side of the screen benchmarks.

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace barequeries {

// The page's reads as plain queries: the newest observations, the outlook and the days.
class BareQueries {
public:
    explicit BareQueries(const std::filesystem::path& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db_, "SELECT * FROM WSObs WHERE uid = ? ORDER BY date DESC LIMIT 5", -1, &obs_, nullptr);
        sqlite3_prepare_v2(db_, "SELECT * FROM WSRange WHERE uid = ? AND date BETWEEN ? AND ? ORDER BY insertDtg DESC LIMIT 15", -1,
                           &ranges_, nullptr);
        sqlite3_prepare_v2(db_, "SELECT * FROM WSDay WHERE uid = ? AND date BETWEEN ? AND ? ORDER BY insertDtg DESC LIMIT 15", -1,
                           &days_, nullptr);
    }
    ~BareQueries() {
        // Statements go before the connection, since sqlite3_close refuses to close while one is
        // open; finalizing a null statement does nothing.
        for (sqlite3_stmt* statement : {obs_, ranges_, days_}) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }
    // A copy would finalize the same statements and close the same connection twice.
    BareQueries(const BareQueries&) = delete;
    BareQueries& operator=(const BareQueries&) = delete;

    // The texts of the rows read, as the bare drawing shows them.
    std::vector<std::string> run(std::int64_t uid, double now) {
        std::vector<std::string> texts;
        read(obs_, uid, std::nullopt, texts);
        // With now at 1000000 this spans 1000000 to 1064800, while the days below span 913600 to
        // 2296000, starting one day back.
        read(ranges_, uid, std::pair{now, now + 18 * 3600.0}, texts);
        read(days_, uid, std::pair{now - 86400, now + 15 * 86400.0}, texts);
        return texts;
    }

private:
    // `range` is absent for the observations, whose SQL has a single parameter; the other two also
    // need parameters 2 and 3.
    static void read(sqlite3_stmt* statement, std::int64_t uid, std::optional<std::pair<double, double>> range,
                     std::vector<std::string>& texts) {
        sqlite3_bind_int64(statement, 1, uid);
        if (range) {
            sqlite3_bind_double(statement, 2, range->first);
            sqlite3_bind_double(statement, 3, range->second);
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string line;
            for (int i = 0; i < std::min(6, sqlite3_column_count(statement)); ++i) {
                char number[32];
                // SQLite converts whatever the column holds: 12.6 is shown as "13 ", and NULL or
                // text without a leading number as "0 ".
                std::snprintf(number, sizeof number, "%.0f ", sqlite3_column_double(statement, i));
                line += number;
            }
            texts.push_back(std::move(line));
        }
        // A statement that has been stepped must be reset before the next run can bind new values
        // to it.
        sqlite3_reset(statement);
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* obs_ = nullptr;
    sqlite3_stmt* ranges_ = nullptr;
    sqlite3_stmt* days_ = nullptr;
};

}  // namespace barequeries
