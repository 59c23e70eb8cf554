/*
 * Holds pictures in memory under string keys for the whole process, weighing each by its byte
 * count when it is stored.
 */
#include "VeltranoBaseFramework/maps/pictures/ImageCache.h"

#include <utility>

#include "platform/graphics/Image.h"

namespace vbase {

ImageCache& ImageCache::sharedManager() {
    static ImageCache cache;
    return cache;
}

std::shared_ptr<const pf::Image> ImageCache::imageForKey(const std::string& key) const {
    return cacheDict_.object(key).value_or(nullptr);
}

void ImageCache::setImage(std::shared_ptr<const pf::Image> image, const std::string& key) {
    if (!image) return;
    // Read before the call below, which moves the pointer away.
    const std::size_t cost = image->bytes().size();
    cacheDict_.setObject(key, std::move(image), cost);
}

void ImageCache::clearCache() { cacheDict_.removeAllObjects(); }

}  // namespace vbase
