#pragma once

#include <optional>

#include "platform/foundation/Value.h"

namespace vbase {

// gzip or zlib data (the header is detected) inflated; none for data that is not a complete
// stream, which callers treat like a missing file. Empty data gives empty data.
std::optional<pf::Data> gzipInflate(const pf::Data& data);
// A gzip stream at the default level; empty data gives empty data.
std::optional<pf::Data> gzipDeflate(const pf::Data& data);

}  // namespace vbase
