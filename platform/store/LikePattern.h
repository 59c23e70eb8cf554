#pragma once

#include <string>
#include <string_view>

struct sqlite3;

namespace pf {

// A like[cd] pattern: "?" matches one character, "*" any run of characters, a backslash makes
// the character after it (a wildcard, or itself) match as written, and letters match whatever
// their case and accents ("zurich" matches "Zürich"). SQLite's own LIKE folds ASCII
// only, so the store registers this matcher as an SQL function and predicates evaluate the same
// matcher in memory; fetches give one answer either way.
class LikePattern {
public:
    // The SQL function's name; its arguments are (value, pattern).
    static constexpr const char* kSQLFunctionName = "pf_like_cd";

    explicit LikePattern(std::string_view pattern);

    bool matches(std::string_view text) const;

    // `literal` with its wildcards and backslashes escaped: a pattern matching exactly that text.
    static std::string escaped(std::string_view literal);

    // Decomposes, drops the combining marks, then folds case (ICU), as UTF-32.
    static std::u32string fold(std::string_view text);

    // Adds the SQL function to a connection; SQLite's result code.
    static int registerSQLFunction(sqlite3* db);

private:
    std::u32string pattern_;
};

}  // namespace pf
