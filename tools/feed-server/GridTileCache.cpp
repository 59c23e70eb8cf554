/*
 * Builds and compresses a tile on its first request, then hands out the same shared string.
 */
#include "tools/feed-server/GridTileCache.h"

#include "platform/foundation/Gzip.h"
#include "platform/foundation/Log.h"
#include "tools/feed-server/GridTileGenerator.h"

namespace tools {

std::shared_ptr<const std::string> GridTileCache::gzippedTile(int number) {
    if (number < 0 || number >= GridTileGenerator::kTileCount) return nullptr;
    // Held through generation too, so simultaneous first requests build a tile once, while
    // requests for other tiles wait.
    std::lock_guard lock(mutex_);
    if (auto found = tiles_.find(number); found != tiles_.end()) return found->second;
    pf::Error error;
    std::optional<pf::Data> compressed = pf::Gzip::deflate(GridTileGenerator::tile(number), &error);
    if (!compressed) {
        pf::Log::write("feed server: grid tile " + std::to_string(number) + " failed: " + error.description());
        // Nothing is stored on failure, so the next request tries again.
        return nullptr;
    }
    auto tile = std::make_shared<const std::string>(compressed->begin(), compressed->end());
    tiles_.emplace(number, tile);
    return tile;
}

}  // namespace tools
