#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace pf {

// gzip and zlib streams on zlib. Empty input gives empty output both ways.
class Gzip {
public:
    static constexpr const char* kErrorDomain = "GzipErrorDomain";
    enum ErrorCode : std::int64_t {
        kCorruptStream = 1,    // not a zlib or gzip stream, or damaged
        kTruncatedStream = 2,  // the stream ends before its end marker
        kTooLarge = 3,         // the output would pass the size cap
        kZlibFailure = 4,      // zlib could not be set up (memory)
    };
    // A guard against decompression bombs from outside input.
    static constexpr std::size_t kDefaultMaximumInflatedSize = 64u << 20;

    // Decompresses a gzip or zlib stream (the header is detected); concatenated gzip members
    // are joined; bytes after the last member that do not start another are ignored.
    // None, with `error` set, for damaged or truncated data or when the output passes `maximumSize`.
    static std::optional<Data> inflate(const Data& input, Error* error = nullptr,
                                       std::size_t maximumSize = kDefaultMaximumInflatedSize);

    // Compresses into a gzip stream at the default level.
    static std::optional<Data> deflate(const Data& input, Error* error = nullptr);
};

}  // namespace pf
