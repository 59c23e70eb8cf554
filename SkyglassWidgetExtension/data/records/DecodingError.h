#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/Error.h"

namespace widget {

// Why an answer did not decode: the key (or position) and what was wrong there.
class DecodingError {
public:
    static constexpr const char* kDomain = "widget.DecodingError";
    enum Code : std::int64_t { kKeyNotFound = 1, kValueNotFound = 2, kTypeMismatch = 3, kDataCorrupted = 4 };

    DecodingError() = delete;
    static pf::Error make(Code code, const std::string& where, const std::string& what) {
        return pf::Error::withDescription(kDomain, code, where.empty() ? what : where + ": " + what);
    }
};

}  // namespace widget
