/*
 * Builds the store's Error values, either from a plain description or from SQLite's message with
 * its result code kept beside it in the info.
 */
#include "platform/store/StoreError.h"

namespace pf {

Error StoreError::make(Code code, std::string description) {
    return Error::withDescription(kDomain, code, std::move(description));
}

Error StoreError::fromSQLite(Code code, int sqliteCode, std::string_view message) {
    Dictionary info{{Error::kLocalizedDescriptionKey, Value(std::string(message))},
                    {kSQLiteCodeKey, Value(sqliteCode)}};
    return Error(kDomain, code, std::move(info));
}

}  // namespace pf
