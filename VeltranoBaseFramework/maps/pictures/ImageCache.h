#pragma once

#include <memory>
#include <string>

#include "platform/graphics/MemoryCache.h"

namespace pf {
class Image;
}

namespace vbase {

// The process's one in-memory cache of pictures by key. The platform cache beneath it may drop
// pictures under memory pressure and empties itself when the application enters the background.
// Safe for use from any thread.
class ImageCache {
public:
    static ImageCache& sharedManager();

    std::shared_ptr<const pf::Image> imageForKey(const std::string& key) const;
    // No picture changes nothing: the key keeps what it had.
    void setImage(std::shared_ptr<const pf::Image> image, const std::string& key);
    void clearCache();

    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

private:
    ImageCache() = default;

    pf::MemoryCache<std::shared_ptr<const pf::Image>> cacheDict_;
};

}  // namespace vbase
