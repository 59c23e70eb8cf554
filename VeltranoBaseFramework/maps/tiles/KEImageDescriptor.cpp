/*
 * Implements the descriptor operations that change several fields together or apply a rule to a
 * value. Each holds a descriptor lock for its whole step, so another thread can't see it half
 * done. The mutex isn't recursive, so the bodies use fields_ directly: calling a getter such as
 * image() under the lock would deadlock.
 */
#include "VeltranoBaseFramework/maps/tiles/KEImageDescriptor.h"

#include <algorithm>

#include "platform/foundation/Format.h"

namespace vbase {

KEImageDescriptor::KEImageDescriptor(const KEImageDescriptor& other) : pf::Object(other) {
    // Only the source needs locking, since no other thread can know the object under construction
    // yet.
    std::lock_guard lock(other.mutex_);
    fields_ = other.fields_;
}

KEImageDescriptor& KEImageDescriptor::operator=(const KEImageDescriptor& other) {
    if (this == &other) return *this;
    // Takes both locks without a fixed order of its own, so a = b and b = a on two threads can't
    // block each other. The self check above keeps one mutex from being locked twice.
    std::scoped_lock lock(mutex_, other.mutex_);
    fields_ = other.fields_;
    return *this;
}

void KEImageDescriptor::setDownloadFailedCount(std::int32_t count) {
    std::lock_guard lock(mutex_);
    fields_.downloadFailedCount = count;
    fields_.isLoading = false;
    fields_.needDownload = true;
}

void KEImageDescriptor::addFailedDownload() {
    std::lock_guard lock(mutex_);
    fields_.downloadFailedCount += 1;
    fields_.isLoading = false;
    fields_.needDownload = true;
}

float KEImageDescriptor::opacity() {
    std::lock_guard lock(mutex_);
    // A stored 0.05 becomes 1.0 for good, while a stored 1.7 stays as it is and only reads as 1.0.
    if (fields_.opacity < 0.1f) fields_.opacity = 1.0f;
    return std::min(fields_.opacity, 1.0f);
}

void KEImageDescriptor::setResult(std::shared_ptr<pf::Image> image, std::optional<pf::Data> imageData) {
    std::lock_guard lock(mutex_);
    fields_.image = std::move(image);
    fields_.imageData = std::move(imageData);
}

bool KEImageDescriptor::hasResult() const {
    std::lock_guard lock(mutex_);
    return fields_.image || fields_.imageData;
}

void KEImageDescriptor::purgeImage() {
    std::lock_guard lock(mutex_);
    // The flags change only if a picture was there, so purging a descriptor still waiting for its
    // download doesn't cancel that. A kept body stays, and hasResult() can remain true.
    if (fields_.image) {
        fields_.isLoading = false;
        fields_.needDownload = false;
    }
    fields_.image.reset();
}

std::string KEImageDescriptor::description() const {
    std::lock_guard lock(mutex_);
    return pf::format("%@ name: %@ row:%ld col:%ld zoom:%ld filename:%@ pressurelevel:%d", pf::Object::description(),
                      fields_.name, fields_.row, fields_.col, fields_.zoomLevel, fields_.filename,
                      fields_.pressureLevel);
}

}  // namespace vbase
