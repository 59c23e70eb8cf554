/*
 * Keeps a picture request's load flags in step when a download fails or its picture is dropped,
 * and bounds its opacity reading.
 */
#include "VeltranoBaseFramework/maps/KEImageDescriptor.h"

#include <algorithm>

#include "platform/foundation/Format.h"

namespace vbase {

void KEImageDescriptor::setDownloadFailedCount(std::int32_t count) {
    downloadFailedCount_ = count;
    isLoading_ = false;
    needDownload_ = true;
}

float KEImageDescriptor::opacity() {
    if (opacity_ < 0.1f) opacity_ = 1.0f;
    return std::min(opacity_, 1.0f);
}

void KEImageDescriptor::purgeImage() {
    // With no picture held the flags stay as they are, so a purge during a first load does not end
    // it.
    if (image_) {
        isLoading_ = false;
        needDownload_ = false;
    }
    image_.reset();
}

std::string KEImageDescriptor::description() const {
    return pf::format("%@ name: %@ row:%ld col:%ld zoom:%ld filename:%@ pressurelevel:%d", pf::Object::description(),
                      name_, row_, col_, zoomLevel_, filename_, pressureLevel_);
}

}  // namespace vbase
