#include "VeltranoBaseFramework/data/extensions/DataCompression.h"

#include "platform/foundation/Gzip.h"

namespace vbase {

// The data comes from servers, so inflating keeps the platform's cap against decompression bombs.
std::optional<pf::Data> gzipInflate(const pf::Data& data) { return pf::Gzip::inflate(data); }

std::optional<pf::Data> gzipDeflate(const pf::Data& data) { return pf::Gzip::deflate(data); }

}  // namespace vbase
