#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"

namespace pf {

// The store's error domain and codes. Errors from SQLite carry its result code under
// kSQLiteCodeKey and its message as the description.
class StoreError {
public:
    static constexpr const char* kDomain = "PFStoreErrorDomain";
    static constexpr const char* kSQLiteCodeKey = "SQLiteCode";
    static constexpr const char* kPathKey = "path";

    enum Code : std::int64_t {
        kOpenFailed = 1,         // the file is not a readable SQLite database
        kIncompatibleModel = 2,  // the file was made for another model (or by something else)
        kSQLFailed = 3,          // a statement failed; the transaction was rolled back
        kMergeConflict = 4,      // a saved object was changed or removed meanwhile
        kNoStore = 5,            // the context reaches no coordinator with a store
        kNeedsFileState = 6,     // a choice made in the file, asked of a context that shows other values
    };

    static Error make(Code code, std::string description);
    static Error fromSQLite(Code code, int sqliteCode, std::string_view message);
};

}  // namespace pf
