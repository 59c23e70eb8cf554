#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace tools {

// The gzip-compressed grid tiles the feed server has answered, each made on its first request
// and kept for the server's life; safe from the server's threads.
class GridTileCache {
public:
    // The tile as "<n>.plist.gz" holds it; none for a number outside 0..31.
    std::shared_ptr<const std::string> gzippedTile(int number);

private:
    std::mutex mutex_;
    std::map<int, std::shared_ptr<const std::string>> tiles_;
};

}  // namespace tools
